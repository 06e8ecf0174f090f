// The invoices page's month: its range, its figures, the search over its rows
// and how each row's party, lines and status read.
import type { InvoiceKind, InvoiceListRow } from '$lib/api/types/invoices';
import type { UnixSeconds } from '$lib/api/types/record';
import type { ReportInvoiceRow } from '$lib/api/types/reports';
import { addJalaliMonths, formatAmount, latinDigits, normalizePersianText, toUnixSeconds } from '$lib/format';

/** The core's cap on one month's list. */
export const LIST_CAP = 2000;
export const SUMMARY_LINES = 3;

export function monthRange(month: Date): { from: UnixSeconds; to: UnixSeconds } {
  return { from: toUnixSeconds(month), to: toUnixSeconds(addJalaliMonths(month, 1)) };
}

export interface MonthFigures {
  count: number;
  amount: number;
  paid: number;
  credit: number;
}

/** From the report's invoice rows (every active invoice of the month, uncapped) of one kind. */
export function monthFigures(rows: readonly ReportInvoiceRow[], kind: InvoiceKind): MonthFigures {
  let count = 0;
  let amount = 0;
  let paid = 0;
  for (const row of rows) {
    if (row.kind !== kind) continue;
    count++;
    amount += row.totalAmount;
    paid += row.paidAmount;
  }
  return { count, amount, paid, credit: amount - paid };
}

const fold = (text: string) => normalizePersianText(text).toLowerCase();

/**
 * The rows for a search: all of them for a blank search; else those whose number
 * is the search exactly, or whose party name or search text holds it as one piece.
 */
export function searchInvoices<R extends Pick<InvoiceListRow, 'number' | 'partyName' | 'searchText'>>(
  rows: readonly R[],
  text: string,
): readonly R[] {
  const query = normalizePersianText(latinDigits(text)).trim().toLowerCase();
  if (query === '') return rows;
  return rows.filter(
    (row) =>
      String(row.number) === query ||
      fold(row.partyName ?? '').includes(query) ||
      fold(row.searchText ?? '').includes(query),
  );
}

export type StatusTone = 'cancelled' | 'credit' | 'cash';

export function invoiceStatus(row: Pick<InvoiceListRow, 'status' | 'totalAmount' | 'paidAmount'>): {
  text: string;
  tone: StatusTone;
} {
  if (row.status === 'cancelled') return { text: 'باطل', tone: 'cancelled' };
  const owed = row.totalAmount - row.paidAmount;
  if (owed > 0) return { text: `نسیه ${formatAmount(owed)}`, tone: 'credit' };
  return { text: 'نقد', tone: 'cash' };
}

/** "و <n> قلم دیگر" beyond the three lines the summary names, else empty. */
export const moreItemsText = (itemCount: number) =>
  itemCount > SUMMARY_LINES ? `و ${itemCount - SUMMARY_LINES} قلم دیگر` : '';

/** The party's name, or "گذری" on a sale and "—" on a purchase when there is none. */
export const partyCell = (partyName: string | null, kind: InvoiceKind) =>
  partyName?.trim() ? partyName : kind === 'sale' ? 'گذری' : '—';
