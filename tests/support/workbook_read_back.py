"""Reads workbooks of the spreadsheet export back for the core's tests and prints a JSON list with one
object for each file named: "bad", the first entry whose CRC-32 fails in Python's zipfile (null when none); "sheets", each sheet in
the workbook's order with its name, whether its first row is frozen, its filter's range, the range of
its hidden filter name and its rows (the header first), each row its cells as [column letters, value].
With --libreoffice FOLDER first, LibreOffice (its profile and output under FOLDER) converts every sheet of
the files, all in one run, to CSV as a user's office program reads it: "libreoffice" maps each sheet's
name to its rows of cells as shown."""
import csv
import json
import os
import re
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
DOC_RELS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
# Every sheet (-1), comma separated, double quotes, UTF-8 (76), cells formatted as shown.
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"


def cell_value(cell):
    inline = cell.find(f"{MAIN}is/{MAIN}t")
    if inline is not None:
        return inline.text or ""
    value = cell.find(f"{MAIN}v")
    return value.text if value is not None else ""


def sheet_of(archive, name, path):
    root = ET.fromstring(archive.read(path))
    pane = root.find(f"{MAIN}sheetViews/{MAIN}sheetView/{MAIN}pane")
    frozen = pane is not None and pane.get("state") == "frozen" and pane.get("ySplit") == "1" \
        and pane.get("topLeftCell") == "A2"
    auto_filter = root.find(f"{MAIN}autoFilter")
    rows = []
    for row in root.iter(f"{MAIN}row"):
        number = row.get("r")
        cells = []
        for cell in row.findall(f"{MAIN}c"):
            letters, digits = re.fullmatch(r"([A-Z]+)(\d+)", cell.get("r")).groups()
            if digits != number:
                raise ValueError(f"{path}: cell {cell.get('r')} in row {number}")
            cells.append([letters, cell_value(cell)])
        rows.append({"r": int(number), "cells": cells})
    numbers = [row["r"] for row in rows]
    if numbers != list(range(1, len(rows) + 1)):
        raise ValueError(f"{path}: rows not numbered from 1 in order")
    return {"name": name, "frozen": frozen,
            "filter": auto_filter.get("ref") if auto_filter is not None else None,
            "rows": [row["cells"] for row in rows]}


def read_sheets(archive):
    workbook = ET.fromstring(archive.read("xl/workbook.xml"))
    rels = ET.fromstring(archive.read("xl/_rels/workbook.xml.rels"))
    targets = {rel.get("Id"): rel.get("Target") for rel in rels.iter(f"{RELS}Relationship")}
    filter_names = {int(d.get("localSheetId")): d.text for d in workbook.iter(f"{MAIN}definedName")
                    if d.get("name") == "_xlnm._FilterDatabase"}
    sheets = []
    for index, sheet in enumerate(workbook.iter(f"{MAIN}sheet")):
        read = sheet_of(archive, sheet.get("name"), "xl/" + targets[sheet.get(f"{DOC_RELS}id")])
        read["filter_name"] = filter_names.get(index)
        sheets.append(read)
    return sheets


def libreoffice_sheets(workbooks, folder, names):
    out = os.path.join(folder, "csv")
    profile = "file://" + os.path.join(os.path.abspath(folder), "profile")
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", CSV_FILTER,
                    "--outdir", out, *workbooks], check=True, capture_output=True, timeout=600)
    read = []
    for workbook, sheet_names in zip(workbooks, names):
        stem = os.path.splitext(os.path.basename(workbook))[0]
        sheets = {}
        for name in sheet_names:
            with open(os.path.join(out, f"{stem}-{name}.csv"), encoding="utf-8", newline="") as text:
                sheets[name] = list(csv.reader(text))
        read.append(sheets)
    return read


def main(arguments):
    folder = None
    if arguments[:1] == ["--libreoffice"]:
        folder, arguments = arguments[1], arguments[2:]
    reports = []
    for workbook in arguments:
        with zipfile.ZipFile(workbook) as archive:
            reports.append({"bad": archive.testzip(), "sheets": read_sheets(archive)})
    if folder:
        shown = libreoffice_sheets(arguments, folder, [[s["name"] for s in r["sheets"]] for r in reports])
        for report, sheets in zip(reports, shown):
            report["libreoffice"] = sheets
    json.dump(reports, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1:])
