// Sale and purchase invoices: what the form sends, the lists and one invoice in full, and the drafts.
import type { Id, ReplyOf, UnixSeconds } from './record';

export type InvoiceKind = 'sale' | 'purchase';
export type InvoiceStatus = 'active' | 'cancelled';

export interface InvoiceItemInput {
  /** Null for a line typed by hand. */
  productId: Id | null;
  title?: string;
  quantity: number;
  unitPrice: number;
  nextOdometer?: number | null;
  deduction?: number;
}

export interface InvoicePaymentInput {
  accountId: Id;
  amount: number;
}

export interface InvoiceInput {
  kind: InvoiceKind;
  partyId?: Id | null;
  at: UnixSeconds;
  items: InvoiceItemInput[];
  discountAmount?: number;
  payments?: InvoicePaymentInput[];
  note?: string;
  vehicleId?: Id | null;
  odometer?: number | null;
}

export interface InvoiceListRow {
  id: Id;
  kind: InvoiceKind;
  number: number;
  at: UnixSeconds;
  partyId: Id | null;
  partyName: string | null;
  itemsAmount: number;
  discountAmount: number;
  totalAmount: number;
  paidAmount: number;
  status: InvoiceStatus;
  note: string;
  itemCount: number;
  summary: string;
  searchText: string;
  vehicleId: Id | null;
  vehiclePlate: string | null;
  vehicleModel: string | null;
  odometer: number | null;
}

export interface InvoiceLine {
  id: Id;
  productId: Id | null;
  code: string;
  title: string;
  unit: string;
  quantity: number;
  unitPrice: number;
  /** Net of the deduction. */
  totalAmount: number;
  nextOdometer: number | null;
  deduction: number;
}

export interface InvoicePayment {
  id: Id;
  accountId: Id;
  accountName: string;
  amount: number;
}

export interface InvoiceDetail extends InvoiceListRow {
  partyPhone: string;
  partyAddress: string;
  items: InvoiceLine[];
  payments: InvoicePayment[];
}

export interface InvoiceDraftInput {
  vehicleId: Id;
  partyId?: Id | null;
  /** The invoice form's own JSON text. */
  data: string;
  itemCount: number;
  totalAmount: number;
  summary?: string;
  // Filled in replies only; ignored on save.
  updatedAt?: UnixSeconds;
  plate?: string;
  model?: string;
  partyName?: string | null;
}

export type InvoiceDraft = ReplyOf<InvoiceDraftInput>;
