// The core's answers and the notifications the invoice form meets, as mocks a test sets per case:
//   vi.mock('$lib/api/shopCommands', () => import('../../test/invoiceCore').then((fake) => fake.invoiceCommands));
//   vi.mock('$lib/components/toast', () => import('../../test/invoiceCore').then((fake) => fake.toastModule));
// `resetInvoiceCore()` before each case: no open invoice, and keeping or deleting one succeeds.
import { vi } from 'vitest';
import type { InvoiceDetail, InvoiceDraft, InvoiceDraftInput, InvoiceInput } from '$lib/api/types/invoices';

export const core = {
  getInvoiceDraft: vi.fn<(vehicleId: number) => Promise<InvoiceDraft | null>>(),
  saveInvoiceDraft: vi.fn<(input: InvoiceDraftInput) => Promise<null>>(),
  deleteInvoiceDraft: vi.fn<(vehicleId: number) => Promise<null>>(),
  saveInvoice: vi.fn<(input: InvoiceInput) => Promise<number>>(),
  getInvoice: vi.fn<(id: number) => Promise<InvoiceDetail>>(),
};
export const toasts = { error: vi.fn(), success: vi.fn() };

export const invoiceCommands = {
  getInvoiceDraft: (id: number) => core.getInvoiceDraft(id),
  saveInvoiceDraft: (input: InvoiceDraftInput) => core.saveInvoiceDraft(input),
  deleteInvoiceDraft: (id: number) => core.deleteInvoiceDraft(id),
  saveInvoice: (input: InvoiceInput) => core.saveInvoice(input),
  getInvoice: (id: number) => core.getInvoice(id),
};
export const toastModule = {
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
};

export function resetInvoiceCore(): void {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
  core.getInvoiceDraft.mockResolvedValue(null);
  core.saveInvoiceDraft.mockResolvedValue(null);
  core.deleteInvoiceDraft.mockResolvedValue(null);
}
