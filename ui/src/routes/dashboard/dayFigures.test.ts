import { describe, expect, it } from 'vitest';
import { toUnixSeconds } from '$lib/format';
import { dayGauges, todayRange, todayTotals } from './dayFigures';

describe('todayRange', () => {
  it('ends at the next local midnight', () => {
    const start = toUnixSeconds(new Date(2024, 5, 10));
    expect(todayRange(start)).toEqual({ from: start, to: toUnixSeconds(new Date(2024, 5, 11)) });
  });
});

describe('todayTotals', () => {
  const range = { from: 1000, to: 1000 + 86400 };
  it('sums the day and leaves out rows outside it', () => {
    const totals = todayTotals(
      {
        invoices: [
          { kind: 'sale', at: 1000, itemsAmount: 500, discountAmount: 0, totalAmount: 500, costAmount: 100, paidAmount: 200 },
          { kind: 'sale', at: 1000 + 86400, itemsAmount: 9, discountAmount: 0, totalAmount: 9, costAmount: 0, paidAmount: 0 },
        ],
        money: [
          { kind: 'receipt', at: 2000, amount: 200, categoryName: null, accountId: 1, toAccountId: null },
          { kind: 'expense', at: 3000, amount: 50, categoryName: null, accountId: 1, toAccountId: null },
        ],
        productSales: [],
      },
      range,
    );
    expect(totals).toMatchObject({ saleCount: 1, sales: 500, salesOnCredit: 300, moneyIn: 200, moneyOut: 50 });
  });
  it('empty before the rows arrive', () => {
    expect(todayTotals(null, range).sales).toBe(0);
  });
});

describe('dayGauges', () => {
  it('25 vehicles visited today read 25 and draw beyond full', () => {
    const [visits, dues, registered] = dayGauges({ count: 27, visitedSince: 25 }, 3, 12);
    expect(visits).toEqual({ caption: 'پذیرش امروز', reading: '25', fraction: 1.25 });
    expect(dues).toEqual({ caption: 'وقت سرویس', reading: '3', fraction: 0.25 });
    expect(registered).toEqual({ caption: 'خودرو ثبتشده', reading: '27', fraction: 27 / 500 });
  });
  it.each([
    ['an empty shop', { count: 0, visitedSince: 0 }],
    ['counts not yet read', null],
  ])('%s reads 0 everywhere', (_, counts) => {
    expect(dayGauges(counts, 0, 0).map((g) => [g.reading, g.fraction])).toEqual([
      ['0', 0],
      ['0', 0],
      ['0', 0],
    ]);
  });
  it('the registered gauge is full from 500 vehicles', () => {
    expect(dayGauges({ count: 30_000, visitedSince: 0 }, 0, 0)[2]).toMatchObject({ reading: '30,000', fraction: 1 });
  });
});
