// The export of all records (the spreadsheet's sheets), its formats and its progress.
import type { AccountKind, ChequeKind, ChequeStatus, TransactionKind } from './books';
import type { InvoiceKind, InvoiceStatus } from './invoices';
import type { PartyKind } from './parties';
import type { StockMovementKind } from './products';
import type { UnixSeconds } from './record';

export interface ExportAccountRow {
  name: string;
  kind: AccountKind;
  openingBalance: number;
  balance: number;
  note: string;
  active: boolean;
}

export interface ExportPartyRow {
  name: string;
  kind: PartyKind;
  phone: string;
  address: string;
  openingBalance: number;
  balance: number;
  note: string;
  active: boolean;
}

export interface ExportProductRow {
  code: string;
  name: string;
  unit: string;
  salePrice: number;
  buyPrice: number;
  trackStock: boolean;
  stock: number;
  lowStock: number;
  active: boolean;
}

export interface ExportInvoiceRow {
  kind: InvoiceKind;
  number: number;
  at: UnixSeconds;
  party: string | null;
  itemsAmount: number;
  discountAmount: number;
  totalAmount: number;
  paidAmount: number;
  status: InvoiceStatus;
  cancelledAt: UnixSeconds | null;
  note: string;
}

export interface ExportInvoiceLineRow {
  kind: InvoiceKind;
  number: number;
  at: UnixSeconds;
  status: InvoiceStatus;
  party: string | null;
  code: string;
  title: string;
  quantity: number;
  unit: string;
  unitPrice: number;
  totalAmount: number;
  unitCost: number;
}

export interface ExportMoneyRow {
  kind: TransactionKind;
  at: UnixSeconds;
  amount: number;
  paid: boolean;
  title: string;
  category: string | null;
  account: string | null;
  toAccount: string | null;
  party: string | null;
  invoiceKind: InvoiceKind | null;
  invoiceNumber: number | null;
  chequeNumber: string | null;
  note: string;
}

export interface ExportChequeRow {
  kind: ChequeKind;
  number: string;
  bank: string;
  party: string | null;
  category: string | null;
  amount: number;
  dueAt: UnixSeconds;
  status: ChequeStatus;
  settledAt: UnixSeconds | null;
  account: string | null;
  note: string;
}

export interface ExportStockRow {
  at: UnixSeconds;
  code: string;
  product: string;
  unit: string;
  kind: StockMovementKind;
  quantity: number;
  invoiceNumber: number | null;
  note: string;
}

export interface ExportDocument {
  accounts: ExportAccountRow[];
  parties: ExportPartyRow[];
  products: ExportProductRow[];
  invoices: ExportInvoiceRow[];
  invoiceLines: ExportInvoiceLineRow[];
  money: ExportMoneyRow[];
  cheques: ExportChequeRow[];
  stock: ExportStockRow[];
}

export type ExportFormat = 'xlsx' | 'pdf' | 'jpg';

/** The spreadsheet export while it runs: the sheet being written (null before the first) and its rows. */
export interface ExportProgress {
  running: boolean;
  sheet: string | null;
  done: number;
  total: number;
}
