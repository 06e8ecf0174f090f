// @vitest-environment node
// The small shop's workbook read back by real tools: Python's zipfile checks the container and every CRC,
// and LibreOffice opens the file, writes each sheet as CSV and lays the sheets out right to left
// (tests/support/workbook-read-back.mjs). The core's test (tests/export_workbook_test.cpp) proves that the
// core writes this fixture byte for byte.
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { workbookSheetDirections, workbookSheets } from '../../../../tests/support/workbook-read-back.mjs';

const fixture = new URL('../../../../tests/fixtures/workbook/small-shop.xlsx', import.meta.url);

const folder = mkdtempSync(join(tmpdir(), 'kilomark-workbook-'));
const file = join(folder, 'shop.xlsx');

function run(program: string, args: string[]) {
  const result = spawnSync(program, args, { encoding: 'utf8', timeout: 170_000 });
  if (result.error) {
    throw new Error(`${program} could not run (${result.error.message}); scripts/install-deps.sh installs it`);
  }
  return result;
}

beforeAll(() => {
  copyFileSync(fixture, file);
});

afterAll(() => {
  rmSync(folder, { recursive: true, force: true });
});

describe('the workbook file', () => {
  it('is a ZIP that Python reads: 14 stored entries in order, valid CRCs, UTF-8 names, 1980-01-01', () => {
    const script = `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({"bad": z.testzip(), "entries": [
        [i.filename, i.compress_type, i.flag_bits, list(i.date_time), i.file_size == i.compress_size]
        for i in z.infolist()]}))`;
    const result = run('python3', ['-c', script, file]);
    expect(result.stderr).toBe('');
    const report = JSON.parse(result.stdout) as { bad: string | null; entries: [string, number, number, number[], boolean][] };
    expect(report.bad).toBeNull();
    expect(report.entries.map((entry) => entry[0])).toEqual([
      '[Content_Types].xml',
      '_rels/.rels',
      'xl/workbook.xml',
      'xl/_rels/workbook.xml.rels',
      'xl/styles.xml',
      ...Array.from({ length: 9 }, (_, i) => `xl/worksheets/sheet${i + 1}.xml`),
    ]);
    for (const [, method, flags, date, stored] of report.entries) {
      expect([method, flags, date, stored]).toEqual([0, 0x0800, [1980, 1, 1, 0, 0, 0], true]);
    }
  }, 60_000);

  it('opens in LibreOffice with nine sheets, their rows, and money that sums', () => {
    const { folder: out, sheet } = workbookSheets(file, folder);
    const rowCounts = {
      'خلاصه': 15,
      'فاکتورها': 5,
      'اقلام فاکتورها': 6,
      'دخل و خرج': 6,
      'چکها': 4,
      'طرفحسابها': 4,
      'کالاها': 4,
      'حسابها': 4,
      'گردش کالا': 5,
    };
    expect(readdirSync(out).sort()).toEqual(Object.keys(rowCounts).map((name) => `shop-${name}.csv`).sort());
    for (const [name, rows] of Object.entries(rowCounts)) expect(sheet(name), name).toHaveLength(rows);

    const lines = sheet('اقلام فاکتورها');
    expect(lines[1].slice(0, 7)).toEqual(['فاکتور فروش', '12', lines[1][2], 'آقای رضایی', '0012', 'فیلتر روغن', '1.5']);
    expect(lines[1][9]).toBe('375,000'); // a number with the money style
    expect(lines[2][5]).toBe('دستمزد\tتعمیر\nموتور');
    const amount = (text: string) => Number(text.replaceAll(',', ''));
    expect(lines.slice(1).reduce((total, row) => total + amount(row[9]), 0)).toBe(1_940_000);

    const invoices = sheet('فاکتورها');
    expect(invoices[1][11]).toBe(' a<b & c ');
    expect(invoices.slice(1).reduce((total, row) => total + amount(row[8]), 0)).toBe(700_000);
    expect(sheet('خلاصه')[14]).toEqual(['هزینههای پرداختنشده', '1,200,000']);
    expect(sheet('چکها')[0][0]).toBe('نوع');
    expect(sheet('چکها')[1].slice(0, 2)).toEqual(['دریافتی', '00451']);
  }, 180_000);

  it('lays out nine sheets from right to left in LibreOffice', () => {
    expect(workbookSheetDirections(file, folder)).toEqual(
      ['خلاصه', 'فاکتورها', 'اقلام فاکتورها', 'دخل و خرج', 'چکها', 'طرفحسابها', 'کالاها', 'حسابها', 'گردش کالا'].map(
        (name) => ({ name, rightToLeft: true }),
      ),
    );
  }, 180_000);
});
