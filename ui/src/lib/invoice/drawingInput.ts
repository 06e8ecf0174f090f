import type { InvoiceDetail, InvoiceKind } from '$lib/api/types/invoices';

export interface Seller {
  name: string;
  phone: string;
  address: string;
  note: string;
}

/** Everything one invoice drawing needs. */
export interface DrawingInput {
  invoice: InvoiceDetail;
  seller: Seller;
  accent: string;
  /** "تومان" or "ریال". */
  currency: string;
  /** The sample shop is open: watermark and notice on every page. */
  sample: boolean;
}

export const ACCENT = '#7D611B';

export function kindTitle(kind: InvoiceKind): string {
  return kind === 'purchase' ? 'فاکتور خرید' : 'فاکتور فروش';
}
