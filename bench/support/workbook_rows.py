"""Reads a workbook of the spreadsheet export back with Python's zipfile: every entry's CRC checked, and
each worksheet's data rows counted (streamed, never held whole) against the rows of the database's
tables. Prints one JSON object; "match" is true when every sheet has its table's rows."""
import json
import sqlite3
import sys
import zipfile

SHEET_TABLES = {  # worksheet number: the table whose rows it lists (the summary has 14 rows of its own)
    2: "invoices", 3: "invoice_items", 4: "transactions", 5: "cheques",
    6: "parties", 7: "products", 8: "accounts", 9: "stock_movements",
}
ROW = b"<row r=\""


def count_rows(archive, name):
    rows, tail = 0, b""
    with archive.open(name) as part:
        while chunk := part.read(1 << 20):
            data = tail + chunk
            rows += data.count(ROW)
            tail = data[-(len(ROW) - 1):]  # a mark cut between two chunks is counted once, in the next
    return rows - 1  # the header row


def main(workbook, database):
    with zipfile.ZipFile(workbook) as archive:
        bad = archive.testzip()
        sheets = {n: count_rows(archive, f"xl/worksheets/sheet{n}.xml") for n in range(1, 10)}
    conn = sqlite3.connect(f"file:{database}?mode=ro", uri=True)
    tables = {n: conn.execute(f"SELECT COUNT(*) FROM {t}").fetchone()[0] for n, t in SHEET_TABLES.items()}
    expected = {1: 14, **tables}
    print(json.dumps({"crc_ok": bad is None, "rows": sheets, "expected": expected,
                      "match": bad is None and sheets == expected}))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
