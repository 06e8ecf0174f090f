// What the money page derives from one month's rows: the unpaid and paid lists and the four cards.
import { aggregateReport, emptyTotals, type ReportBucket } from '$lib/books/reportTotals';
import type { Transaction } from '$lib/api/types/books';
import type { ReportMoneyRow } from '$lib/api/types/reports';

export type RowFilter = 'all' | 'expense' | 'income' | 'party' | 'transfer';

/** One bucket over all time, so every row of the reply counts. */
const ALL_TIME: ReportBucket[] = [{ start: 0, end: Number.MAX_SAFE_INTEGER, label: '' }];

/** The month's rows entered ahead and not yet paid, oldest first. */
export function unpaidRows(rows: readonly Transaction[]): Transaction[] {
  return rows.filter((row) => !row.paid).sort((a, b) => a.at - b.at);
}

/** The month's paid rows in the core's order (newest first), kept by the row-kind filter. */
export function paidRows(rows: readonly Transaction[], filter: RowFilter): Transaction[] {
  return rows.filter((row) => {
    if (!row.paid) return false;
    if (filter === 'all') return true;
    if (filter === 'party') return row.kind === 'receipt' || row.kind === 'payment';
    return row.kind === filter;
  });
}

export interface MonthCards {
  moneyIn: number;
  moneyOut: number;
  expenses: number;
  unpaid: number;
}

/** The cards count paid rows through the report's money rows; the unpaid card counts the unpaid rows. */
export function monthCards(money: readonly ReportMoneyRow[], unpaid: readonly Transaction[]): MonthCards {
  const [totals] = aggregateReport({ invoices: [], money: [...money], productSales: [] }, ALL_TIME);
  const { moneyIn, moneyOut, expenses } = totals ?? emptyTotals();
  return { moneyIn, moneyOut, expenses, unpaid: unpaid.reduce((sum, row) => sum + row.amount, 0) };
}

/** Rows written by an invoice's payment or a cheque's clearing change only through them. */
export function isEditable(row: Transaction): boolean {
  return row.invoiceId == null && row.chequeId == null;
}
