import { describe, expect, it } from 'vitest';
import { exportSheets } from './exportSheets';
import { exportFileName } from './exportWorkbook';
import { workbookXml } from './packageParts';
import { cellXml, worksheetXml, type Sheet } from './sheet';
import { cleanSheetNames } from './sheetNames';
import { NOON, testContext, testDocument } from './testDocument';
import { columnLetters, escapeXml } from './xmlText';

const sheets = exportSheets(testDocument, testContext);
const sheetNamed = (name: string) => sheets.find((sheet) => sheet.name === name)!;

/** The cell elements of a worksheet part by reference. */
function cellsOf(xml: string): Map<string, string> {
  const cells = new Map<string, string>();
  for (const match of xml.matchAll(/<c r="([A-Z]+\d+)"[^>]*?(?:\/>|>.*?<\/c>)/gs)) cells.set(match[1], match[0]);
  return cells;
}

describe('cells', () => {
  const lines = cellsOf(worksheetXml(sheetNamed('اقلام فاکتورها')));
  const invoices = cellsOf(worksheetXml(sheetNamed('فاکتورها')));

  it.each([
    ['a code with leading zeros stays inline text', lines.get('E2'), '<c r="E2" t="inlineStr"><is><t>0012</t></is></c>'],
    ['an invoice number is a number cell', lines.get('B2'), '<c r="B2"><v>12</v></c>'],
    ['a quantity in thousandths is written in units', lines.get('G2'), '<c r="G2"><v>1.5</v></c>'],
    ['money carries style 2', lines.get('J2'), '<c r="J2" s="2"><v>375000</v></c>'],
    ['a cancelled invoice owes nothing', invoices.get('I4'), '<c r="I4" s="2"><v>0</v></c>'],
    ['an active invoice owes total minus paid', invoices.get('I2'), '<c r="I2" s="2"><v>300000</v></c>'],
    ['a walk-in sale names the passing customer', invoices.get('D3'), '<c r="D3" t="inlineStr"><is><t>مشتری گذری</t></is></c>'],
    ['a cancelled invoice is marked void', invoices.get('J4'), '<c r="J4" t="inlineStr"><is><t>باطل</t></is></c>'],
    ['headers are bold inline text and never preserved', invoices.get('A1'), '<c r="A1" s="1" t="inlineStr"><is><t>نوع</t></is></c>'],
  ])('%s', (_name, cell, want) => {
    expect(cell).toBe(want);
  });

  it('writes no cell for an empty value', () => {
    expect(lines.has('D4')).toBe(false); // a walk-in line has no party
    expect(lines.has('E3')).toBe(false); // a hand-typed line has no code
    expect(invoices.has('K2')).toBe(false); // an active invoice has no cancel date
    expect(cellXml('A2', null, 'money')).toBe('');
    expect(cellXml('A2', '', 'text')).toBe('');
  });

  it('writes a number in a text column as its text, and a text in a money column as text', () => {
    expect(cellXml('A2', 12, 'text')).toBe('<c r="A2" t="inlineStr"><is><t>12</t></is></c>');
    expect(cellXml('A2', 12, undefined)).toBe('<c r="A2" t="inlineStr"><is><t>12</t></is></c>');
    expect(cellXml('B2', 'تومان', 'money')).toBe('<c r="B2" t="inlineStr"><is><t>تومان</t></is></c>');
    expect(cellXml('B2', -0.25, 'number')).toBe('<c r="B2"><v>-0.25</v></c>');
  });

  it('keeps blanks and escapes markup in texts, and drops control characters but not tab or line feed', () => {
    expect(invoices.get('L2')).toBe('<c r="L2" t="inlineStr"><is><t xml:space="preserve"> a&lt;b &amp; c </t></is></c>');
    expect(lines.get('F3')).toBe('<c r="F3" t="inlineStr"><is><t>دستمزد\tتعمیر\nموتور</t></is></c>');
  });

  it('labels a sale payment with its invoice and lists an inactive party as deleted', () => {
    const money = cellsOf(worksheetXml(sheetNamed('دخل و خرج')));
    expect(money.get('K2')).toContain('<t>فاکتور فروش 12</t>');
    expect(money.get('E6')).toContain('<t>خیر (یادآوری)</t>');
    const parties = cellsOf(worksheetXml(sheetNamed('طرفحسابها')));
    expect(parties.get('I4')).toContain('<t>حذف شده</t>');
    expect(parties.has('I2')).toBe(false);
  });

  it('leaves the stock columns of an untracked product empty and an unknown movement kind blank', () => {
    const products = cellsOf(worksheetXml(sheetNamed('کالاها')));
    expect(products.get('G2')).toBe('<c r="G2"><v>1.5</v></c>');
    expect(products.get('I2')).toBe('<c r="I2" s="2"><v>270000</v></c>');
    expect(products.get('I3')).toBe('<c r="I3" s="2"><v>0</v></c>'); // a stock below zero is worth nothing
    for (const column of ['G', 'H', 'I']) expect(products.has(`${column}4`)).toBe(false);
    const stock = cellsOf(worksheetXml(sheetNamed('گردش کالا')));
    expect(stock.get('E2')).toBe('<c r="E2"><v>-1.5</v></c>');
    expect(stock.has('D5')).toBe(false);
  });
});

describe('escapeXml', () => {
  it.each([
    ['markup characters', 'a<b & "c" > d', 'a&lt;b &amp; &quot;c&quot; &gt; d'],
    ['apostrophes stay', "it's", "it's"],
    ['forbidden controls vanish', 'a\u0000\u0001\u0008\u000B\u000C\u000E\u001F\uFFFE\uFFFFb', 'ab'],
    ['tab, line feed and carriage return stay', 'a\tb\nc\rd', 'a\tb\nc\rd'],
  ])('%s', (_name, input, want) => {
    expect(escapeXml(input)).toBe(want);
  });
});

describe('columnLetters', () => {
  it.each([
    [0, 'A'],
    [25, 'Z'],
    [26, 'AA'],
    [51, 'AZ'],
    [701, 'ZZ'],
    [702, 'AAA'],
  ])('column %i is %s', (index, want) => {
    expect(columnLetters(index)).toBe(want);
  });
});

describe('cleanSheetNames', () => {
  it.each([
    ['forbidden characters become blanks, then trimmed', ['a[b]c:d*e?f/g\\h'], ['a b c d e f g h']],
    ['apostrophes at either end go', ["''قیمت'ها''"], ["قیمت'ها"]],
    ['an empty result is Sheet', ['  ', "''", '[]'], ['Sheet', 'Sheet (2)', 'Sheet (3)']],
    ['duplicates ignore case', ['Sales', 'SALES', 'sales'], ['Sales', 'SALES (2)', 'sales (3)']],
    ['cut to 31 UTF-16 code units', ['x'.repeat(40)], ['x'.repeat(31)]],
    [
      'a long duplicate keeps 27 units before its number',
      ['y'.repeat(40), 'y'.repeat(35)],
      ['y'.repeat(31), `${'y'.repeat(27)} (2)`],
    ],
  ])('%s', (_name, names, want) => {
    expect(cleanSheetNames(names)).toEqual(want);
  });
});

describe('sheets', () => {
  it('are the nine, in order', () => {
    expect(sheets.map((sheet) => sheet.name)).toEqual([
      'خلاصه', 'فاکتورها', 'اقلام فاکتورها', 'دخل و خرج', 'چکها', 'طرفحسابها', 'کالاها', 'حسابها', 'گردش کالا',
    ]);
    for (const sheet of sheets) {
      for (const row of sheet.rows) expect(row).toHaveLength(sheet.columns.length);
    }
  });

  it('sum the shop in the summary', () => {
    expect(sheets[0].rows).toEqual([
      ['نام فروشگاه', 'اتوسرویس نمونه'],
      ['تاریخ خروجی', '1403/01/09 ' + new Intl.DateTimeFormat('en-GB', { hour: '2-digit', minute: '2-digit', hour12: false }).format(new Date(NOON * 1000))],
      ['واحد پول', 'تومان'],
      ['موجودی همه حسابها', 3_250_000],
      ['طلب از طرفحسابها', 300_000],
      ['بدهی به طرفحسابها', 450_000],
      ['ارزش موجودی کالا (به قیمت خرید)', 270_000],
      ['تعداد فاکتورهای فروش (معتبر)', 2],
      ['جمع فروش', 925_000],
      ['تعداد فاکتورهای خرید (معتبر)', 1],
      ['جمع خرید', 900_000],
      ['چکهای دریافتی در جریان', 0],
      ['چکهای پرداختی در جریان', 0],
      ['هزینههای پرداختنشده', 1_200_000],
    ]);
    const summary = cellsOf(worksheetXml(sheets[0]));
    expect(summary.get('B1')).toContain('<t>مقدار</t>');
    expect(summary.get('B9')).toBe('<c r="B9" s="2"><v>2</v></c>');
    expect(summary.get('B4')).toBe('<c r="B4" t="inlineStr"><is><t>تومان</t></is></c>');
  });

  it('give money headers the currency label', () => {
    expect(sheetNamed('حسابها').columns[3]).toEqual({ header: 'موجودی (تومان)', width: 17, format: 'money' });
  });
});

describe('worksheet and workbook parts', () => {
  const cheques = sheetNamed('چکها');

  it('give an empty sheet a one-row dimension and no filter', () => {
    const xml = worksheetXml(cheques);
    expect(xml).toContain('<dimension ref="A1:K1"/>');
    expect(xml).not.toContain('autoFilter');
    expect(xml.startsWith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet ')).toBe(true);
  });

  it('filter a sheet with rows over its used range', () => {
    const xml = worksheetXml(sheetNamed('فاکتورها'));
    expect(xml).toContain('<dimension ref="A1:L5"/>');
    expect(xml).toContain('<autoFilter ref="A1:L5"/></worksheet>');
    expect(xml).toContain('<sheetView rightToLeft="1" workbookViewId="0"><pane ySplit="1"');
  });

  it('number each filter name by the sheet position among all nine sheets', () => {
    const xml = workbookXml(sheets);
    const names = [...xml.matchAll(/<definedName [^>]*localSheetId="(\d+)"[^>]*>([^<]*)</g)].map((m) => [m[1], m[2]]);
    expect(names).toEqual([
      ['0', "'خلاصه'!$A$1:$B$15"],
      ['1', "'فاکتورها'!$A$1:$L$5"],
      ['2', "'اقلام فاکتورها'!$A$1:$L$6"],
      ['3', "'دخل و خرج'!$A$1:$M$6"],
      ['5', "'طرفحسابها'!$A$1:$I$4"],
      ['6', "'کالاها'!$A$1:$J$4"],
      ['7', "'حسابها'!$A$1:$F$4"],
      ['8', "'گردش کالا'!$A$1:$H$5"],
    ]);
    expect(xml).toContain('<sheet name="چکها" sheetId="5" r:id="rId5"/>');
  });

  it('double apostrophes in a filter name and write no defined names without rows', () => {
    const quoted: Sheet = { name: "Bob's & co", columns: [{ header: 'a', width: 5 }], rows: [['x']] };
    expect(workbookXml([quoted])).toContain(">'Bob''s &amp; co'!$A$1:$A$2</definedName>");
    expect(workbookXml([{ ...quoted, rows: [] }])).not.toContain('definedNames');
  });
});

describe('exportFileName', () => {
  it('joins the business name and the Jalali date with dashes', () => {
    expect(exportFileName('اتوسرویس', NOON)).toBe('اتوسرویس - 1403-01-09');
    expect(exportFileName('', NOON)).toBe(' - 1403-01-09');
  });
});
