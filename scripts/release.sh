#!/usr/bin/env bash
# Builds, signs and describes a release: ./scripts/release.sh <version> --key <minisign secret key> --url <base>
#   [--notes <text>] [--out <folder>]
# The version must be the project's (project(VERSION) in CMakeLists.txt). The key's password, when it has
# one, is read from KILOMARK_SIGNING_PASSWORD, else minisign asks for it. Writes into the folder (by default
# build/release/<version>): the program file kilomark-<version>, the Debian package
# kilomark-app_<version>_amd64.deb, the signature (.minisig) of each, with the trusted comment
# "kilomark <version>" the updater requires, and latest.json, the release description the updater reads,
# whose addresses are <base>/<file>. Upload the files to <base> and publish latest.json at the endpoint.
# The build must have been configured with the update address and public key (KILOMARK_UPDATE_ENDPOINT,
# KILOMARK_UPDATE_PUBKEY): a release without them could never update, so it is refused before building.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/package-settings.sh

usage() { echo "usage: $0 <version> --key <secret key file> --url <base address> [--notes <text>] [--out <folder>]" >&2; exit 2; }
[ $# -ge 1 ] || usage
version="$1"
shift
key="" base="" notes="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --key) key="${2:?}"; shift 2 ;;
    --url) base="${2:?}"; shift 2 ;;
    --notes) notes="${2?}"; shift 2 ;;
    --out) out="${2:?}"; shift 2 ;;
    *) usage ;;
  esac
done
[ -n "$key" ] && [ -n "$base" ] || usage
[ -f "$key" ] || { echo "release: no secret key at $key" >&2; exit 1; }
project_version=$(sed -n 's/^project(kilomark VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
  echo "release: the project's version is $project_version; set project(VERSION $version) in CMakeLists.txt first" >&2
  exit 1
fi
missing=$(missing_update_settings)
if [ -n "$missing" ]; then
  {
    echo "release: the build has no"
    sed 's/^/  /' <<<"$missing"
    echo "A program built so could never update. Configure them, then run this again:"
    echo "  cmake -S . -B build -DKILOMARK_UPDATE_ENDPOINT=https://<update server>/downloads/latest.json \\"
    echo "        -DKILOMARK_UPDATE_PUBKEY=\"\$(base64 -w0 kilomark.pub)\""
  } >&2
  exit 1
fi
out="${out:-build/release/$version}"
base="${base%/}"

deb=$(./scripts/package.sh)
mkdir -p "$out"
program="$out/kilomark-$version"
strip -o "$program" build/kilomark
cp "$deb" "$out/"
deb="$out/$(basename "$deb")"

sign() {
  if [ -n "${KILOMARK_SIGNING_PASSWORD:-}" ]; then
    printf '%s\n' "$KILOMARK_SIGNING_PASSWORD" | minisign -S -s "$key" -m "$1" -t "kilomark $version" >&2
  else
    minisign -S -s "$key" -m "$1" -t "kilomark $version" >&2
  fi
}
sign "$program"
sign "$deb"

python3 - "$out/latest.json" "$version" "$notes" "$base" "$program" "$deb" <<'PY'
import base64, datetime, json, os, sys
path, version, notes, base, program, deb = sys.argv[1:]
def package(file):
    with open(file + ".minisig", "rb") as signature:
        return {"url": base + "/" + os.path.basename(file), "signature": base64.b64encode(signature.read()).decode()}
description = {
    "version": version,
    "notes": notes,
    "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "platforms": {"linux-x86_64": dict(package(program), deb=package(deb))},
}
with open(path, "w", encoding="utf-8") as f:
    json.dump(description, f, ensure_ascii=False, indent=2)
    f.write("\n")
PY
ls -1 "$out"/*
