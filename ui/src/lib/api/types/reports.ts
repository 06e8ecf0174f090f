// The rows the reports are worked out from.
import type { TransactionKind } from './books';
import type { InvoiceKind } from './invoices';
import type { Id, UnixSeconds } from './record';

export interface ReportInvoiceRow {
  kind: InvoiceKind;
  at: UnixSeconds;
  itemsAmount: number;
  discountAmount: number;
  totalAmount: number;
  costAmount: number;
  paidAmount: number;
}

export interface ReportMoneyRow {
  kind: TransactionKind;
  at: UnixSeconds;
  amount: number;
  categoryName: string | null;
  accountId: Id | null;
  toAccountId: Id | null;
}

export interface ReportProductRow {
  productId: Id | null;
  title: string;
  unit: string;
  quantity: number;
  amount: number;
  cost: number;
}

export interface ReportRows {
  invoices: ReportInvoiceRow[];
  money: ReportMoneyRow[];
  productSales: ReportProductRow[];
}
