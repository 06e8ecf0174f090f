import { describe, expect, it } from 'vitest';
import { addJalaliMonths, jalaliMonthName, jalaliParts, jalaliYearStart } from '$lib/format';
import { invoiceStatus, monthFigures, moreItemsText, partyCell, searchInvoices } from './salesList';

const row = (number: number, partyName: string | null, searchText: string) => ({ number, partyName, searchText });

describe('searchInvoices', () => {
  const rows = [
    row(12, 'علی رضایی', 'فیلتر روغن 12 ب 345 ایران 67'),
    row(112, null, 'روغن موتور'),
    row(7, 'کريم 12', 'لنت'),
    row(8, 'مینا', 'ضدیخ کد F120'),
    row(9, 'رضا', 'تعویض فیلتر هوا'),
  ];
  const numbers = (text: string) => searchInvoices(rows, text).map((r) => r.number);
  const cases = [
    { name: 'blank shows all', text: '  ', want: [12, 112, 7, 8, 9] },
    { name: '"12": the number exactly, and 12 inside party or search text', text: '12', want: [12, 7, 8] },
    { name: 'Persian digits find the same rows', text: '۱۲', want: [12, 7, 8] },
    { name: 'a number not equal is not a match by number', text: '11', want: [] },
    { name: '"ي" and "ك" find "ی" and "ک"', text: 'كريم', want: [7] },
    { name: 'a product title as one piece', text: 'فیلتر روغن', want: [12] },
    { name: 'words are not split', text: 'روغن فیلتر', want: [] },
    { name: 'by plate as the search text writes it', text: '345 ایران', want: [12] },
    { name: 'latin letters ignore case', text: 'f12', want: [8] },
  ];
  it.each(cases)('$name', ({ text, want }) => {
    expect(numbers(text)).toEqual(want);
  });
});

describe('invoiceStatus', () => {
  it.each([
    ['cancelled, even with credit', { status: 'cancelled', totalAmount: 500, paidAmount: 0 }, { text: 'باطل', tone: 'cancelled' }],
    ['300,000 unpaid', { status: 'active', totalAmount: 800_000, paidAmount: 500_000 }, { text: 'نسیه 300,000', tone: 'credit' }],
    ['paid in full', { status: 'active', totalAmount: 800_000, paidAmount: 800_000 }, { text: 'نقد', tone: 'cash' }],
    ['overpaid counts as cash', { status: 'active', totalAmount: 100, paidAmount: 150 }, { text: 'نقد', tone: 'cash' }],
  ] as const)('%s', (_name, input, want) => {
    expect(invoiceStatus(input)).toEqual(want);
  });
});

describe('the row texts', () => {
  it.each([
    [1, ''],
    [3, ''],
    [4, 'و 1 قلم دیگر'],
    [10, 'و 7 قلم دیگر'],
  ])('%i lines: %j', (count, want) => {
    expect(moreItemsText(count)).toBe(want);
  });
  it.each([
    ['علی', 'sale', 'علی'],
    [null, 'sale', 'گذری'],
    [null, 'purchase', '—'],
    ['  ', 'purchase', '—'],
  ] as const)('party %j on a %s: %s', (name, kind, want) => {
    expect(partyCell(name, kind)).toBe(want);
  });
});

describe('monthFigures', () => {
  it('counts only the chosen kind; credit is amount − paid', () => {
    const inv = (kind: 'sale' | 'purchase', totalAmount: number, paidAmount: number) => ({
      kind, at: 0, itemsAmount: totalAmount, discountAmount: 0, totalAmount, costAmount: 0, paidAmount,
    });
    const rows = [inv('sale', 1000, 1000), inv('sale', 800, 500), inv('purchase', 9999, 0)];
    expect(monthFigures(rows, 'sale')).toEqual({ count: 2, amount: 1800, paid: 1500, credit: 300 });
    expect(monthFigures(rows, 'purchase')).toEqual({ count: 1, amount: 9999, paid: 0, credit: 9999 });
  });
});

describe('month steps', () => {
  it('twelve steps back from Farvardin reach Farvardin of the year before', () => {
    const farvardin = jalaliYearStart(new Date(2024, 5, 1));
    let month = farvardin;
    for (let i = 0; i < 12; i++) month = addJalaliMonths(month, -1);
    expect(jalaliParts(month)).toEqual({ year: jalaliParts(farvardin).year - 1, month: 1, day: 1 });
    expect(jalaliMonthName(month)).toBe(jalaliMonthName(farvardin));
  });
});
