#!/usr/bin/env python3
"""Holds packaging/copyright (the package's machine-readable copyright file) to what is bundled into the
program, so that a part added later without its licence fails here.

What is bundled comes from the build itself:
- the npm packages whose files end up in the interface's build (ui/bundled-packages/*.json, written by
  the build, ui/bundledPackages.ts) and the interface's own production dependencies (ui/package.json);
- the header-only C++ libraries compiled into the program: every header the program's object files were
  compiled from (ninja's dependency log of the build folder) that comes from a Debian package shipping no
  library to link, so its code is in the program itself.
Each needs a Files paragraph that names it, whose License names the package's declared licence and
whose Copyright names every holder of the package's own licence file; every licence named needs its
text (a stand-alone License paragraph, or Debian's common licences). Libraries linked dynamically come
with their own Debian packages and need no paragraph.

Usage: check-copyright.py [--build <folder>] [--copyright <file>] [--leave-out <first line of a paragraph>]
--leave-out checks the file as if that paragraph were not in it: the test's proof that it sees a loss.
"""
import argparse
import fnmatch
import json
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# npm's licence names as the copyright format spells them.
DEP5_NAME = {"MIT": "Expat"}
# The program's own libraries: the object files of these targets make up the program.
PROGRAM_TARGETS = ("kilomark", "kilomark_core", "kilomark_updater", "kilomark_sqlite", "kilomark_files")
# Headers of the system's own interface, not a library's code: the C library's and the kernel's.
SYSTEM_INTERFACE = ("libc6-dev", "linux-libc-dev")
COMMON_LICENSES = pathlib.Path("/usr/share/common-licenses")


def paragraphs(text):
    """The file's paragraphs as (fields, order) with continuation lines joined by newlines."""
    found = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name.strip()] = value.strip()
            else:
                raise SystemExit(f"copyright: a line outside any field: {line!r}")
        found.append(fields)
    return found


def licence_names(expression):
    return [name.strip() for name in re.split(r"\s+(?:and|or)\s+|,", expression) if name.strip()]


def holders(licence_file):
    """The holders the package's own licence file names on its copyright lines."""
    names = []
    for line in licence_file.read_text(encoding="utf-8", errors="replace").splitlines():
        for found in re.finditer(r"Copyright\s*(?:\(c\)|©)?\s*((?:\d{4}\s*[-–,]?\s*)+(?:present)?)?\s*([^\n]+)", line):
            if not found.group(1) and not re.match(r"\s*Copyright\s*(\(c\)|©)", line):
                continue  # "copyright notice", "Copyright Holder": words, not a notice
            holder = re.split(r"[(<]|\s+Copyright\b|:$", found.group(2))[0]
            holder = holder.strip(" .,[]")
            if holder:
                names.append(holder)
    return names


def licence_file_of(package_folder):
    for candidate in sorted(package_folder.iterdir()):
        if re.match(r"(?i)^(licen[cs]e|copying|ofl)", candidate.name):
            return candidate
    return None


def normalised(text):
    return re.sub(r"\s+", " ", text).strip().lower()


def bundled_npm_packages(problems):
    lists = sorted((ROOT / "ui" / "bundled-packages").glob("*.json"))
    if not lists:
        problems.append("ui/bundled-packages/ holds no list: build the interface first (npm --prefix ui run build)")
        return {}
    packages = {}
    for listing in lists:
        for package in json.loads(listing.read_text()):
            packages[package["name"]] = package
    for name in json.loads((ROOT / "ui" / "package.json").read_text()).get("dependencies", {}):
        if name not in packages:
            manifest = json.loads((ROOT / "ui" / "node_modules" / name / "package.json").read_text())
            packages[name] = {"name": name, "version": manifest.get("version"), "license": manifest.get("license")}
    return packages


def compiled_headers(build, problems):
    """The system headers the program's object files were compiled from."""
    try:
        log = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        problems.append(f"the build's dependency log could not be read ({error}): build the program with ninja first")
        return set()
    headers = set()
    ours = False
    for line in log.splitlines():
        if line and not line.startswith(" "):
            ours = any(f"CMakeFiles/{target}.dir/" in line for target in PROGRAM_TARGETS)
        elif ours:
            # A compiler cache that rewrites paths relative to a base folder writes them relative to the build.
            path = os.path.normpath(os.path.join(os.path.abspath(build), line.strip()))
            if path.startswith("/usr/include/") and not path.startswith("/usr/include/c++/"):
                headers.add(path)
    if not headers:
        problems.append("the dependency log names no header of the program: build the program first")
    return headers


def header_only_packages(headers):
    """{Debian package: its headers} for the packages of these headers that ship no library to link."""
    owners = {}
    answer = subprocess.run(["dpkg", "-S", *sorted(headers)], capture_output=True, text=True).stdout
    for line in answer.splitlines():
        package, path = line.split(": ", 1)
        for name in package.split(", "):
            owners.setdefault(name.split(":")[0], set()).add(path)
    header_only = {}
    for package, paths in owners.items():
        if package in SYSTEM_INTERFACE:
            continue
        files = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True).stdout.splitlines()
        if not any(re.search(r"\.(so(\.\d+)*|a)$", file) for file in files):
            header_only[package] = paths
    return header_only


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--copyright", default=str(ROOT / "packaging" / "copyright"))
    parser.add_argument("--leave-out", action="append", default=[])
    args = parser.parse_args()
    problems = []

    text = pathlib.Path(args.copyright).read_text(encoding="utf-8")
    kept = [block for block in re.split(r"\n\s*\n", text) if block.strip().splitlines()[0] not in args.leave_out]
    if len(kept) + len(args.leave_out) != len(re.split(r"\n\s*\n", text)):
        raise SystemExit(f"copyright: no paragraph begins with each of {args.leave_out}")
    found = paragraphs("\n\n".join(kept))
    header, rest = found[0], found[1:]
    if header.get("Format") != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
        problems.append("the first paragraph does not name the machine-readable format")
    files = [p for p in rest if "Files" in p]
    texts = {p["License"].split("\n")[0]: p["License"] for p in rest if "Files" not in p and "License" in p}
    for paragraph in files:
        for field in ("Copyright", "License"):
            if not paragraph.get(field):
                problems.append(f"Files: {paragraph['Files']} has no {field}")
        expression = paragraph.get("License", "").split("\n")[0]
        for name in licence_names(expression):
            text = texts.get(name, paragraph.get("License") if "\n" in paragraph.get("License", "") else None)
            if name == "proprietary" and "\n" in paragraph.get("License", ""):
                continue
            if not text or ("\n" not in text and not (COMMON_LICENSES / name).exists()):
                problems.append(f"the licence {name} (Files: {paragraph['Files']}) has no text")
            elif "\n" not in text:
                problems.append(f"the licence {name} has no text; refer to {COMMON_LICENSES / name} in its paragraph")
    for name, text in texts.items():
        if "\n" not in text:
            problems.append(f"the stand-alone licence {name} has no text")

    def paragraph_for(path):
        """The most specific Files paragraph whose patterns match the path (the last one, as the format says)."""
        matching = [p for p in files if any(pattern != "*" and fnmatch.fnmatchcase(path, pattern)
                                            for pattern in p["Files"].split())]
        return matching[-1] if matching else None

    for name, package in sorted(bundled_npm_packages(problems).items()):
        folder = ROOT / "ui" / "node_modules" / name
        described = f"{name} {package['version']} ({package['license'] or 'no declared licence'})"
        paragraph = paragraph_for(f"ui/node_modules/{name}/package.json")
        if not paragraph:
            problems.append(f"{described} is bundled into the program, but no paragraph names ui/node_modules/{name}/*")
            continue
        declared = package["license"]
        if declared and DEP5_NAME.get(declared, declared) not in licence_names(paragraph["License"].split("\n")[0]):
            problems.append(f"{described}: its paragraph's License is {paragraph['License'].splitlines()[0]}")
        licence_file = licence_file_of(folder)
        if licence_file is None:
            problems.append(f"{described} carries no licence file to take its holders from")
            continue
        for holder in holders(licence_file):
            if normalised(holder) not in normalised(paragraph["Copyright"]):
                problems.append(f"{described}: its Copyright does not name {holder!r} ({licence_file.relative_to(ROOT)})")

    for package, paths in sorted(header_only_packages(compiled_headers(pathlib.Path(args.build), problems)).items()):
        unnamed = sorted(path for path in paths if not paragraph_for(path.lstrip("/")))
        if unnamed:
            problems.append(f"the program compiles in the header-only library of Debian's {package}, but no paragraph "
                            f"names {unnamed[0].lstrip('/')}" + (f" and {len(unnamed) - 1} more" if len(unnamed) > 1 else ""))

    if problems:
        print(f"{args.copyright} does not cover what the program bundles:", file=sys.stderr)
        for problem in problems:
            print("  " + problem, file=sys.stderr)
        return 1
    print(f"{args.copyright} covers every bundled part ({len(files)} Files paragraphs)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
