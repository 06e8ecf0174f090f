// Invoices for the drawing's unit tests.
import type { InvoiceDetail, InvoiceLine } from '$lib/api/types/invoices';
import type { DrawingInput } from './drawingInput';

export function line(n: number, extra: Partial<InvoiceLine> = {}): InvoiceLine {
  return {
    id: n,
    productId: n,
    code: `P${n}`,
    title: `کالا ${n}`,
    unit: 'عدد',
    quantity: 1000,
    unitPrice: 1000,
    totalAmount: 1000,
    nextOdometer: null,
    deduction: 0,
    ...extra,
  };
}

export function invoiceOf(extra: Partial<InvoiceDetail> = {}, lines = 2): InvoiceDetail {
  const items = Array.from({ length: lines }, (_, i) => line(i + 1));
  return {
    id: 1,
    kind: 'sale',
    number: 12,
    at: 1_700_000_000,
    partyId: 3,
    partyName: 'علی رضایی',
    partyPhone: '09120000000',
    partyAddress: 'تهران، خیابان آزادی',
    itemsAmount: 1000 * lines,
    discountAmount: 0,
    totalAmount: 1000 * lines,
    paidAmount: 500,
    status: 'active',
    note: '',
    itemCount: lines,
    summary: '',
    searchText: '',
    vehicleId: 4,
    vehiclePlate: '12ب345-67',
    vehicleModel: 'پژو 206',
    odometer: 120000,
    items,
    payments: [{ id: 1, accountId: 1, accountName: 'صندوق', amount: 500 }],
    ...extra,
  } as InvoiceDetail;
}

export function inputOf(extra: Partial<InvoiceDetail> = {}, lines = 2, more: Partial<DrawingInput> = {}): DrawingInput {
  return {
    invoice: invoiceOf(extra, lines),
    seller: { name: 'تعمیرگاه نمونه', phone: '021-555', address: 'تهران', note: 'گارانتی یک ماهه' },
    accent: '#7D611B',
    currency: 'تومان',
    sample: false,
    ...more,
  };
}
