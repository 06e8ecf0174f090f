import { describe, expect, it } from 'vitest';
import { addJalaliMonths, jalaliMonthLength, jalaliParts } from '$lib/format';
import type { ReportMoneyRow, ReportRows } from '$lib/api/types/reports';
import {
  aggregateReport,
  dayBuckets,
  emptyTotals,
  findBucket,
  sumByCategory,
  sumTotals,
  type ReportBucket,
} from './reportTotals';

const ALL_TIME: ReportBucket[] = [{ start: 0, end: 2 ** 53 - 1, label: '' }];

const money = (kind: ReportMoneyRow['kind'], amount: number, categoryName: string | null = null, at = 100) => ({
  kind,
  at,
  amount,
  categoryName,
  accountId: 1,
  toAccountId: kind === 'transfer' ? 2 : null,
});

const sale = (at: number, total: number, paid: number, cost = 0, discount = 0) => ({
  kind: 'sale' as const,
  at,
  itemsAmount: total + discount,
  discountAmount: discount,
  totalAmount: total,
  costAmount: cost,
  paidAmount: paid,
});

describe('aggregateReport', () => {
  it('sums one period of every kind of row', () => {
    const rows: ReportRows = {
      invoices: [
        sale(100, 1000, 600, 700),
        { kind: 'purchase', at: 100, itemsAmount: 500, discountAmount: 0, totalAmount: 500, costAmount: 0, paidAmount: 0 },
      ],
      money: [
        money('income', 200, 'اجرت'),
        money('expense', 300, '   '),
        money('transfer', 999),
        money('receipt', 600),
      ],
      productSales: [],
    };
    const [t] = aggregateReport(rows, ALL_TIME);
    expect(t).toEqual({
      saleCount: 1,
      sales: 1000,
      salesCost: 700,
      discount: 0,
      salesOnCredit: 400,
      purchaseCount: 1,
      purchases: 500,
      income: 200,
      expenses: 300,
      grossProfit: 300,
      netProfit: 200,
      moneyIn: 800,
      moneyOut: 300,
    });
    expect(sumByCategory(rows.money, 'expense')).toEqual([{ category: 'سایر', amount: 300, count: 1 }]);
  });

  it.each([
    { name: 'paid in full adds no credit', paid: 1000, credit: 0 },
    { name: 'paid in part adds the rest', paid: 250, credit: 750 },
    { name: 'paid more than its total lowers the credit', paid: 1200, credit: -200 },
  ])('sale: $name', ({ paid, credit }) => {
    const [t] = aggregateReport({ invoices: [sale(5, 1000, paid)], money: [], productSales: [] }, ALL_TIME);
    expect(t.salesOnCredit).toBe(credit);
  });

  it('puts each row in the bucket of its time; rows outside every bucket are dropped', () => {
    const buckets: ReportBucket[] = [
      { start: 0, end: 10, label: 'a' },
      { start: 10, end: 20, label: 'b' },
    ];
    const rows: ReportRows = {
      invoices: [sale(9, 1, 0), sale(10, 10, 0), sale(20, 100, 0), sale(-1, 1000, 0)],
      money: [money('payment', 5, null, 19), money('payment', 7, null, 25)],
      productSales: [],
    };
    const [a, b] = aggregateReport(rows, buckets);
    expect([a.sales, b.sales]).toEqual([1, 10]);
    expect([a.moneyOut, b.moneyOut]).toEqual([0, 5]);
  });

  it('transfers change neither money in nor money out', () => {
    const [t] = aggregateReport({ invoices: [], money: [money('transfer', 50)], productSales: [] }, ALL_TIME);
    expect(t).toEqual(emptyTotals());
  });
});

describe('sumTotals', () => {
  it('adds every field and finishes the profits', () => {
    const a = { ...emptyTotals(), sales: 100, salesCost: 40, income: 10, expenses: 5, saleCount: 1, grossProfit: 999 };
    const b = { ...emptyTotals(), sales: 50, salesCost: 20, moneyIn: 7, saleCount: 2 };
    const sum = sumTotals([a, b]);
    expect(sum).toMatchObject({ sales: 150, salesCost: 60, saleCount: 3, moneyIn: 7, grossProfit: 90, netProfit: 95 });
    expect(sumTotals([])).toEqual(emptyTotals());
  });
});

describe('findBucket', () => {
  const buckets: ReportBucket[] = [
    { start: 0, end: 10, label: '' },
    { start: 10, end: 20, label: '' },
    { start: 20, end: 30, label: '' },
  ];
  it.each([
    { t: 0, want: 0, name: 'the first second is inside' },
    { t: 9, want: 0, name: 'the last second of a bucket' },
    { t: 10, want: 1, name: "a bucket's end falls into the next" },
    { t: 29, want: 2, name: 'the last bucket' },
    { t: 30, want: -1, name: 'the end of the last bucket is outside' },
    { t: -1, want: -1, name: 'before the first bucket' },
  ])('$name', ({ t, want }) => {
    expect(findBucket(buckets, t)).toBe(want);
  });
  it('finds nothing in no buckets', () => {
    expect(findBucket([], 5)).toBe(-1);
  });
});

describe('dayBuckets', () => {
  // 1 Esfand 1403 (leap) is 2025-02-19; 1 Esfand 1402 is 2024-02-20.
  it.each([
    { name: 'Esfand of the leap year 1403', start: new Date(2025, 1, 19), days: 30 },
    { name: 'Esfand of 1402', start: new Date(2024, 1, 20), days: 29 },
  ])('$name has $days day buckets ending at 1 Farvardin', ({ start, days }) => {
    expect(jalaliParts(start)).toMatchObject({ month: 12, day: 1 });
    expect(jalaliMonthLength(start)).toBe(days);
    const buckets = dayBuckets(start, jalaliMonthLength(start), (d) => String(jalaliParts(d).day));
    expect(buckets).toHaveLength(days);
    expect(buckets[0].label).toBe('1');
    expect(buckets.at(-1)!.label).toBe(String(days));
    expect(buckets.at(-1)!.end).toBe(addJalaliMonths(start, 1).getTime() / 1000);
    for (let i = 1; i < buckets.length; i++) expect(buckets[i].start).toBe(buckets[i - 1].end);
  });

  it('starts at the local midnight of a day given at noon', () => {
    const [first] = dayBuckets(new Date(2025, 1, 19, 12), 1, () => '');
    expect(first.start).toBe(new Date(2025, 1, 19).getTime() / 1000);
    expect(first.end).toBe(new Date(2025, 1, 20).getTime() / 1000);
  });
});

describe('sumByCategory', () => {
  it('keys on the trimmed name, puts blank and missing names under سایر, largest first', () => {
    const rows = [
      money('expense', 100, 'اجاره'),
      money('expense', 50, ' قبض '),
      money('expense', 30, null),
      money('expense', 20, ''),
      money('expense', 50, 'قبض'),
      money('income', 900, 'اجاره'),
      money('expense', 100, 'حقوق'),
    ];
    expect(sumByCategory(rows, 'expense')).toEqual([
      { category: 'اجاره', amount: 100, count: 1 },
      { category: 'قبض', amount: 100, count: 2 },
      { category: 'حقوق', amount: 100, count: 1 },
      { category: 'سایر', amount: 50, count: 2 },
    ]);
    expect(sumByCategory(rows, 'income')).toEqual([{ category: 'اجاره', amount: 900, count: 1 }]);
  });
});
