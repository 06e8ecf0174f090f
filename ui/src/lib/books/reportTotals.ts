// Report figures summed on the page from one reply of get_report_rows. Shared
// by the reports page, the money page, the sales page and the dashboard.
import { addDays, toUnixSeconds } from '$lib/format';
import type { TransactionKind } from '$lib/api/types/books';
import type { UnixSeconds } from '$lib/api/types/record';
import type { ReportMoneyRow, ReportRows } from '$lib/api/types/reports';

/** A half-open range of Unix seconds [start, end) with the label it is drawn under. */
export interface ReportBucket {
  start: UnixSeconds;
  end: UnixSeconds;
  label: string;
}

export interface ReportTotals {
  saleCount: number;
  sales: number;
  salesCost: number;
  discount: number;
  salesOnCredit: number;
  purchaseCount: number;
  purchases: number;
  income: number;
  expenses: number;
  grossProfit: number;
  netProfit: number;
  moneyIn: number;
  moneyOut: number;
}

export interface CategorySum {
  category: string;
  amount: number;
  count: number;
}

/** The name a money row without a (non-blank) category is summed under. */
export const OTHER_CATEGORY = 'سایر';

const FIELDS: (keyof ReportTotals)[] = [
  'saleCount',
  'sales',
  'salesCost',
  'discount',
  'salesOnCredit',
  'purchaseCount',
  'purchases',
  'income',
  'expenses',
  'grossProfit',
  'netProfit',
  'moneyIn',
  'moneyOut',
];

export function emptyTotals(): ReportTotals {
  return {
    saleCount: 0,
    sales: 0,
    salesCost: 0,
    discount: 0,
    salesOnCredit: 0,
    purchaseCount: 0,
    purchases: 0,
    income: 0,
    expenses: 0,
    grossProfit: 0,
    netProfit: 0,
    moneyIn: 0,
    moneyOut: 0,
  };
}

/** Sets the two profits from the other figures; answers the same record. */
export function finishTotals(totals: ReportTotals): ReportTotals {
  totals.grossProfit = totals.sales - totals.salesCost;
  totals.netProfit = totals.grossProfit + totals.income - totals.expenses;
  return totals;
}

/** Field-by-field sum of several totals, finished. */
export function sumTotals(list: readonly ReportTotals[]): ReportTotals {
  const sum = emptyTotals();
  for (const totals of list) for (const field of FIELDS) sum[field] += totals[field];
  return finishTotals(sum);
}

/** Index of the bucket holding `t` (buckets sorted by start, half-open), or −1. */
export function findBucket(buckets: readonly ReportBucket[], t: UnixSeconds): number {
  let lo = 0;
  let hi = buckets.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (t < buckets[mid].start) hi = mid - 1;
    else if (t >= buckets[mid].end) lo = mid + 1;
    else return mid;
  }
  return -1;
}

/** One finished totals record per bucket; rows outside every bucket are ignored. */
export function aggregateReport(rows: ReportRows, buckets: readonly ReportBucket[]): ReportTotals[] {
  const totals = buckets.map(emptyTotals);
  for (const invoice of rows.invoices) {
    const index = findBucket(buckets, invoice.at);
    if (index < 0) continue;
    const bucket = totals[index];
    if (invoice.kind === 'sale') {
      bucket.saleCount += 1;
      bucket.sales += invoice.totalAmount;
      bucket.salesCost += invoice.costAmount;
      bucket.discount += invoice.discountAmount;
      bucket.salesOnCredit += invoice.totalAmount - invoice.paidAmount;
    } else {
      bucket.purchaseCount += 1;
      bucket.purchases += invoice.totalAmount;
    }
  }
  for (const row of rows.money) {
    const index = findBucket(buckets, row.at);
    if (index < 0) continue;
    const bucket = totals[index];
    switch (row.kind) {
      case 'income':
        bucket.income += row.amount;
        bucket.moneyIn += row.amount;
        break;
      case 'receipt':
        bucket.moneyIn += row.amount;
        break;
      case 'expense':
        bucket.expenses += row.amount;
        bucket.moneyOut += row.amount;
        break;
      case 'payment':
        bucket.moneyOut += row.amount;
        break;
      // Transfers move money between the shop's own accounts: counted nowhere.
    }
  }
  for (const bucket of totals) finishTotals(bucket);
  return totals;
}

/**
 * `count` calendar-day buckets from the local midnight of `start`'s day, so a
 * daylight-saving day is 23 or 25 hours long.
 */
export function dayBuckets(
  start: Date,
  count: number,
  label: (day: Date) => string,
): ReportBucket[] {
  const buckets: ReportBucket[] = [];
  let day = addDays(start, 0);
  for (let i = 0; i < count; i++) {
    const next = addDays(day, 1);
    buckets.push({ start: toUnixSeconds(day), end: toUnixSeconds(next), label: label(day) });
    day = next;
  }
  return buckets;
}

/** Sums of the rows of one kind per trimmed category name, largest first (ties keep first appearance). */
export function sumByCategory(rows: readonly ReportMoneyRow[], kind: TransactionKind): CategorySum[] {
  const sums = new Map<string, CategorySum>();
  for (const row of rows) {
    if (row.kind !== kind) continue;
    const category = row.categoryName?.trim() || OTHER_CATEGORY;
    const sum = sums.get(category);
    if (sum) {
      sum.amount += row.amount;
      sum.count += 1;
    } else {
      sums.set(category, { category, amount: row.amount, count: 1 });
    }
  }
  // Array.prototype.sort is stable, so equal amounts keep their first-seen order.
  return [...sums.values()].sort((a, b) => b.amount - a.amount);
}
