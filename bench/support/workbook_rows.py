"""Reads a workbook of the spreadsheet export back with Python's zipfile: every entry's CRC checked, and
each worksheet's data rows counted (streamed, never held whole); a list's rows across its sheets (the
first named after the list, the further ones with their number, "اقلام فاکتورها (2)") are held against
the rows of its table in the database. Prints one JSON object; "match" is true when every list has its
table's rows and no sheet passes the format's 1,048,576 rows."""
import json
import re
import sqlite3
import sys
import zipfile
import xml.etree.ElementTree as ET

LIST_TABLES = {  # the sheet named after each list: the table whose rows it lists (the summary has 14 rows)
    "فاکتورها": "invoices", "اقلام فاکتورها": "invoice_items", "دخل و خرج": "transactions", "چکها": "cheques",
    "طرفحسابها": "parties", "کالاها": "products", "حسابها": "accounts", "گردش کالا": "stock_movements",
}
SUMMARY = "خلاصه"
SHEET_ROW_LIMIT = 1_048_576
ROW = b"<row r=\""
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
DOC_RELS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"


def count_rows(archive, name):
    rows, tail = 0, b""
    with archive.open(name) as part:
        while chunk := part.read(1 << 20):
            data = tail + chunk
            rows += data.count(ROW)
            tail = data[-(len(ROW) - 1):]  # a mark cut between two chunks is counted once, in the next
    return rows - 1  # the header row


def sheets_of(archive):
    """Each sheet's name and part, in the workbook's order."""
    workbook = ET.fromstring(archive.read("xl/workbook.xml"))
    rels = ET.fromstring(archive.read("xl/_rels/workbook.xml.rels"))
    targets = {rel.get("Id"): rel.get("Target") for rel in rels.iter(f"{RELS}Relationship")}
    return [(s.get("name"), "xl/" + targets[s.get(f"{DOC_RELS}id")]) for s in workbook.iter(f"{MAIN}sheet")]


def main(workbook, database):
    with zipfile.ZipFile(workbook) as archive:
        bad = archive.testzip()
        sheets = {name: count_rows(archive, part) for name, part in sheets_of(archive)}
    lists = {}
    for name, rows in sheets.items():
        base = re.sub(r" \(\d+\)$", "", name)
        lists[base] = lists.get(base, 0) + rows
    conn = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
    expected = {SUMMARY: 14, **{name: conn.execute(f"SELECT COUNT(*) FROM {table}").fetchone()[0]
                                 for name, table in LIST_TABLES.items()}}
    within = all(rows + 1 <= SHEET_ROW_LIMIT for rows in sheets.values())
    print(json.dumps({"crc_ok": bad is None, "sheets": sheets, "rows": lists, "expected": expected,
                      "within_sheet_limit": within,
                      "match": bad is None and lists == expected and within}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
