// The invoice viewer mounted in a DOM with the core, the paper actions and the
// confirmation stubbed: what it shows of an invoice, its buttons and failures.
import { mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { InvoiceDetail } from '$lib/api/types/invoices';
import { invoiceOf, line } from './testInvoice';
import { deferred } from '../../test/fakeShell';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

const getInvoice = vi.fn<(id: number) => Promise<InvoiceDetail>>();
const cancelInvoice = vi.fn<(id: number) => Promise<null>>();
const openFileDirectory = vi.fn<(path: string) => Promise<null>>();
const exportInvoice = vi.fn<(invoice: InvoiceDetail, format: string) => Promise<string | null>>();
const printInvoice = vi.fn<(invoice: InvoiceDetail) => Promise<void>>();
const confirm = vi.fn<(request: Record<string, unknown>) => Promise<boolean>>();
const toast = { error: vi.fn(), success: vi.fn(), warning: vi.fn(), action: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({
  getInvoice: (id: number) => getInvoice(id),
  cancelInvoice: (id: number) => cancelInvoice(id),
}));
vi.mock('$lib/api/appCommands', () => ({ openFileDirectory: (path: string) => openFileDirectory(path) }));
vi.mock('./exportInvoice', () => ({ exportInvoice: (i: InvoiceDetail, f: string) => exportInvoice(i, f) }));
vi.mock('./printInvoice', () => ({ printInvoice: (i: InvoiceDetail) => printInvoice(i) }));
vi.mock('$lib/components/confirmDialog.svelte', () => ({ confirm: (r: Record<string, unknown>) => confirm(r) }));
vi.mock('$lib/components/toast', () => ({ toast }));

const { default: InvoiceViewer } = await import('./InvoiceViewer.svelte');

beforeEach(() => {
  for (const mock of [getInvoice, cancelInvoice, openFileDirectory, exportInvoice, printInvoice, confirm, ...Object.values(toast)]) {
    mock.mockReset();
  }
});
afterEach(unmountAll);

async function openViewer(invoice: InvoiceDetail | Error) {
  if (invoice instanceof Error) getInvoice.mockRejectedValue(invoice.message);
  else getInvoice.mockResolvedValue(invoice);
  const onclose = vi.fn();
  mountInBody(InvoiceViewer as never, { id: 5, onclose });
  await settle();
  const viewer = () => document.getElementById('invoice-viewer');
  const button = (action: string) => viewer()?.querySelector<HTMLButtonElement>(`[data-action="${action}"]`) ?? null;
  return { onclose, viewer, button };
}

describe('InvoiceViewer', () => {
  it('shows the loading line until the invoice arrives, then its heading, vehicle, lines and totals', async () => {
    const pending = deferred<InvoiceDetail>();
    getInvoice.mockReturnValue(pending.promise);
    mountInBody(InvoiceViewer as never, { id: 5 });
    await settle();
    expect(getInvoice).toHaveBeenCalledWith(5);
    const viewer = document.getElementById('invoice-viewer')!;
    expect(viewer.textContent).toContain('در حال خواندن فاکتور…');
    expect(viewer.querySelector('.sr-only')!.textContent).toBe('فاکتور');

    const invoice = invoiceOf({ discountAmount: 200, itemsAmount: 2200, totalAmount: 2000, note: 'تحویل فردا' });
    invoice.items[1] = line(2, { deduction: 300, nextOdometer: 130000 });
    pending.resolve(invoice);
    await settle();
    const text = viewer.textContent!;
    expect(text).toContain('فاکتور فروش شماره 12');
    expect(text).toContain('علی رضایی');
    expect(text).toContain('· تحویل فردا');
    expect(text).toContain('پژو 206');
    expect(text).toContain('· کیلومتر 120,000');
    expect(Array.from(viewer.querySelectorAll('th'), (th) => th.textContent)).toEqual([
      'کد', 'شرح', 'تعداد / مقدار', 'قیمت واحد', 'مبلغ', 'کیلومتر بعدی',
    ]);
    expect(text).toContain('کسر 300');
    expect(text).toContain('130,000');
    expect(Array.from(viewer.querySelectorAll('dt'), (dt) => dt.textContent)).toEqual([
      'جمع اقلام', 'تخفیف', 'مبلغ نهایی', 'دریافت — صندوق', 'نسیه (به حساب مشتری)',
    ]);
    expect(viewer.textContent).not.toContain('باطل');
  });

  it.each([
    ['walk-in sale', { kind: 'sale', partyName: null }, 'مشتری گذری', 'دریافت — صندوق', 'نسیه (به حساب مشتری)'],
    ['purchase without supplier', { kind: 'purchase', partyName: null }, 'بدون تأمینکننده', 'پرداخت — صندوق', 'نسیه (بدهی به تأمینکننده)'],
  ] as const)('%s', async (_name, extra, party, payment, credit) => {
    const { viewer } = await openViewer(invoiceOf(extra as never));
    const text = viewer()!.textContent!;
    expect(text).toContain(` · ${party}`);
    expect(text).toContain(payment);
    expect(text).toContain(credit);
    // No next kilometre on any line: no column for it.
    expect(text).not.toContain('کیلومتر بعدی');
  });

  it('a cancelled invoice carries the badge, no credit row and no cancel button', async () => {
    const { viewer, button } = await openViewer(invoiceOf({ status: 'cancelled' }));
    expect(viewer()!.querySelector('header')!.textContent).toContain('باطل');
    expect(viewer()!.textContent).not.toContain('نسیه');
    expect(button('cancel')).toBeNull();
    expect(button('print')).not.toBeNull();
  });

  it('an invoice that cannot be read: error toast with the core text, viewer closed', async () => {
    const { onclose } = await openViewer(new Error('فاکتور پیدا نشد'));
    expect(toast.error).toHaveBeenCalledWith('فاکتور پیدا نشد');
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  it('while one paper action runs, all three are disabled and a second is ignored', async () => {
    const { button } = await openViewer(invoiceOf());
    const saving = deferred<string | null>();
    exportInvoice.mockReturnValue(saving.promise);
    button('pdf')!.click();
    await settle();
    expect(exportInvoice).toHaveBeenCalledWith(expect.objectContaining({ number: 12 }), 'pdf');
    expect(['print', 'pdf', 'jpg'].map((a) => button(a)!.disabled)).toEqual([true, true, true]);
    expect(button('pdf')!.getAttribute('aria-busy')).toBe('true');
    expect(button('jpg')!.getAttribute('aria-busy')).toBeNull();
    button('print')!.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await settle();
    expect(printInvoice).not.toHaveBeenCalled();
    saving.resolve(null);
    await settle();
    expect(['print', 'pdf', 'jpg'].map((a) => button(a)!.disabled)).toEqual([false, false, false]);
    // A cancelled save dialog shows nothing.
    expect(toast.action).not.toHaveBeenCalled();
    expect(toast.error).not.toHaveBeenCalled();
  });

  it('a saved file offers to show its folder; the folder failing is ignored', async () => {
    const { button } = await openViewer(invoiceOf());
    exportInvoice.mockResolvedValue('/home/a/f.jpg');
    openFileDirectory.mockRejectedValue('پوشه باز نشد');
    button('jpg')!.click();
    await settle();
    expect(exportInvoice.mock.calls[0][1]).toBe('jpg');
    expect(toast.action).toHaveBeenCalledWith('فاکتور ذخیره شد', 'نمایش در پوشه', expect.any(Function));
    toast.action.mock.calls[0][2]();
    await settle();
    expect(openFileDirectory).toHaveBeenCalledWith('/home/a/f.jpg');
    expect(toast.error).not.toHaveBeenCalled();
  });

  it.each([
    ['print', () => printInvoice.mockRejectedValue('ساخت تصویر فاکتور ناموفق بود'), 'ساخت تصویر فاکتور ناموفق بود'],
    ['pdf', () => exportInvoice.mockRejectedValue('ساخت تصویر فاکتور در این دستگاه ممکن نیست'), 'ساخت تصویر فاکتور در این دستگاه ممکن نیست'],
    ['jpg', () => exportInvoice.mockRejectedValue(new Error('حجم فایل بیش از حد است')), 'حجم فایل بیش از حد است'],
  ])('a failed %s shows its text and the viewer stays', async (action, arrange, message) => {
    const { button, onclose } = await openViewer(invoiceOf());
    arrange();
    button(action)!.click();
    await settle();
    expect(toast.error).toHaveBeenCalledWith(message);
    expect(onclose).not.toHaveBeenCalled();
    expect(button(action)!.disabled).toBe(false);
  });

  it.each([
    ['sale', 'فاکتور فروش شماره 12 باطل شود؟', 'کالاهای آن به موجودی برمیگردد و دریافتیهای آن از حسابها کم میشود. فاکتور با وضعیت «باطل» در فهرست میماند.'],
    ['purchase', 'فاکتور خرید شماره 12 باطل شود؟', 'کالاهای آن از موجودی کم میشود و پرداختیهای آن به حسابها برمیگردد. فاکتور با وضعیت «باطل» در فهرست میماند.'],
  ] as const)('cancelling a %s asks first, then cancels and closes', async (kind, title, description) => {
    const { button, onclose } = await openViewer(invoiceOf({ kind }));
    confirm.mockResolvedValueOnce(false);
    button('cancel')!.click();
    await settle();
    expect(confirm).toHaveBeenCalledWith(expect.objectContaining({ title, description, confirmLabel: 'ابطال فاکتور' }));
    expect(cancelInvoice).not.toHaveBeenCalled();

    confirm.mockResolvedValueOnce(true);
    cancelInvoice.mockResolvedValue(null);
    button('cancel')!.click();
    await settle();
    expect(cancelInvoice).toHaveBeenCalledWith(1);
    expect(toast.success).toHaveBeenCalledWith('فاکتور باطل شد');
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  it('a cancel the core refuses shows its text; the viewer stays with the invoice active', async () => {
    const { button, onclose } = await openViewer(invoiceOf({ kind: 'purchase' }));
    confirm.mockResolvedValue(true);
    cancelInvoice.mockRejectedValue('کالاهای این فاکتور دیگر در انبار نیست');
    button('cancel')!.click();
    await settle();
    expect(toast.error).toHaveBeenCalledWith('کالاهای این فاکتور دیگر در انبار نیست');
    expect(toast.success).not.toHaveBeenCalled();
    expect(onclose).not.toHaveBeenCalled();
    expect(button('cancel')!.disabled).toBe(false);
  });
});
