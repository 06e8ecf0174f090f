// The fixed Persian words for kinds and states, and the one-line description of a money row.
import type { ChequeStatus, Transaction, TransactionKind } from '$lib/api/types/books';
import type { InvoiceKind } from '$lib/api/types/invoices';
import type { StatementKind } from '$lib/api/types/parties';

export const transactionKindLabels: Record<TransactionKind, string> = {
  income: 'درآمد',
  expense: 'هزینه',
  transfer: 'انتقال',
  receipt: 'دریافت',
  payment: 'پرداخت',
};

export const invoiceKindLabels: Record<InvoiceKind, string> = {
  sale: 'فاکتور فروش',
  purchase: 'فاکتور خرید',
};

export const statementKindLabels: Record<StatementKind, string> = {
  opening: 'مانده اولیه',
  sale: 'فاکتور فروش',
  purchase: 'فاکتور خرید',
  receipt: 'دریافت',
  payment: 'پرداخت',
  cheque_received: 'چک دریافتی (در جریان)',
  cheque_issued: 'چک پرداختی (در جریان)',
};

export const chequeStatusLabels: Record<ChequeStatus, string> = {
  pending: 'در جریان',
  cleared: 'وصولشده',
  bounced: 'برگشتی',
};

/** بدهکار when the party owes the shop, بستانکار when the shop owes the party, else تسویه. */
export function balanceDirectionLabel(balance: number): string {
  if (balance > 0) return 'بدهکار';
  if (balance < 0) return 'بستانکار';
  return 'تسویه';
}

type DescribedRow = Pick<
  Transaction,
  'kind' | 'title' | 'invoiceNumber' | 'invoiceKind' | 'toAccountName' | 'partyName' | 'categoryName'
>;

/** The row's one-line description; the first rule that applies wins. */
export function describeTransaction(row: DescribedRow): string {
  if (row.invoiceNumber != null && row.invoiceKind) {
    return `${invoiceKindLabels[row.invoiceKind] ?? row.invoiceKind} شماره ${row.invoiceNumber}`;
  }
  if (row.title) return row.title;
  switch (row.kind) {
    case 'transfer':
      return `انتقال به ${row.toAccountName || 'حساب دیگر'}`;
    case 'receipt':
      return `دریافت از ${row.partyName || 'طرفحساب'}`;
    case 'payment':
      return `پرداخت به ${row.partyName || 'طرفحساب'}`;
  }
  return row.categoryName || transactionKindLabels[row.kind] || row.kind;
}
