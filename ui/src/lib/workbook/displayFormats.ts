// Dates, quantities and labels as the rest of the interface shows them.
// TODO(vocab): replaced by the shared format helpers once they are merged.
import type { ChequeStatus, InvoiceKind, TransactionKind } from '$lib/api/types';

const dateFormat = new Intl.DateTimeFormat('fa-IR-u-ca-persian-nu-latn', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
});
const timeFormat = new Intl.DateTimeFormat('en-GB', { hour: '2-digit', minute: '2-digit', hour12: false });

export const formatDate = (seconds: number) => dateFormat.format(new Date(seconds * 1000));
export const formatTime = (seconds: number) => timeFormat.format(new Date(seconds * 1000));

export const QTY_SCALE = 1000;

/** round-half-up(quantity × unitPrice / 1000) without forming the product. */
export function multiplyThousandths(quantity: number, unitPrice: number): number {
  const q = Math.floor(quantity / QTY_SCALE);
  const r = quantity % QTY_SCALE;
  const h = Math.floor(unitPrice / QTY_SCALE);
  const l = unitPrice % QTY_SCALE;
  return q * unitPrice + r * h + Math.floor((r * l + 500) / QTY_SCALE);
}

export const transactionKindLabels: Record<TransactionKind, string> = {
  income: 'درآمد',
  expense: 'هزینه',
  transfer: 'انتقال',
  receipt: 'دریافت',
  payment: 'پرداخت',
};

export const invoiceKindLabels: Record<InvoiceKind, string> = { sale: 'فاکتور فروش', purchase: 'فاکتور خرید' };

export const chequeStatusLabels: Record<ChequeStatus, string> = {
  pending: 'در جریان',
  cleared: 'وصولشده',
  bounced: 'برگشتی',
};

export function balanceDirectionLabel(balance: number): string {
  if (balance > 0) return 'بدهکار';
  if (balance < 0) return 'بستانکار';
  return 'تسویه';
}
