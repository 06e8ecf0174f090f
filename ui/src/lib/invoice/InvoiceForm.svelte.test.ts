// The invoice form mounted in a DOM with the core's answers stubbed: the
// default account, the product picker, an open invoice read back, the focus
// when opened for a vehicle, and closing that keeps the lines.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { InvoiceDetail } from '$lib/api/types/invoices';
import type { Product } from '$lib/api/types/products';
import { deferred } from '../../test/fakeShell';
import { core, resetInvoiceCore, toasts } from '../../test/invoiceCore';
import { invoiceOf } from './testInvoice';
import { mountInBody, settle, settleAfterFrame, unmountAll } from '../../test/mounted';

vi.mock('$lib/api/shopCommands', () => import('../../test/invoiceCore').then((fake) => fake.invoiceCommands));
vi.mock('$lib/components/toast', () => import('../../test/invoiceCore').then((fake) => fake.toastModule));

const { default: InvoiceForm } = await import('./InvoiceForm.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');
const { announceDataChanged, DATA_CHANGED_EVENT } = await import('$lib/api/invoke');

const product = (id: number, over: Partial<Product> = {}): Product => ({
  id, code: `P${id}`, name: `کالا ${id}`, unit: 'عدد', salePrice: 100000, buyPrice: 70000, trackStock: false,
  lowStock: 0, serviceIntervalKm: 0, serviceName: '', stock: 0, imageVersion: null, ...over,
});

beforeEach(() => {
  resetInvoiceCore();
  lookupCache.accounts.set([
    { id: 1, name: 'صندوق', kind: 'cash', openingBalance: 0, note: '', balance: 0 },
    { id: 2, name: 'بانک ملت', kind: 'bank', openingBalance: 0, note: '', balance: 0 },
  ]);
  lookupCache.products.set([
    product(7, { salePrice: 150000, trackStock: true, stock: 400 }),
    product(8, { code: 'OIL-5', serviceIntervalKm: 5000 }),
  ]);
  lookupCache.vehicles.set([
    { id: 1, plate: '12ب345-67', model: 'پژو', year: null, color: '', note: '', partyId: null, partyName: null, partyPhone: null,
      lastVisitAt: null, lastOdometer: 118000, visits: 0 },
  ]);
  lookupCache.parties.set([]);
});
afterEach(unmountAll);

async function openForm(props: Record<string, unknown>) {
  const onclose = vi.fn();
  mountInBody(InvoiceForm as never, { ...props, onclose });
  await settle();
  return onclose;
}

const form = () => document.querySelector('[data-invoice-form]') as HTMLElement;
const button = (text: string, root: ParentNode = document) =>
  [...root.querySelectorAll('button')].find((b) => b.textContent!.trim() === text) as HTMLButtonElement;
const field = (label: string) => document.querySelector(`input[aria-label="${label}"]`) as HTMLInputElement;
async function type(input: HTMLInputElement, text: string) {
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  await settle();
}
async function press(element: HTMLElement) {
  element.click();
  await settle();
}
/** Opens the product picker, types `code` into its search and presses Enter there; answers the search. */
async function enterInPicker(code: string) {
  await press(button('افزودن کالا'));
  const search = field('جستجوی کالا');
  await type(search, code);
  search.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  return search;
}
const problem = () => document.querySelector('[data-invoice-problem]')?.textContent ?? null;

describe('InvoiceForm', () => {
  it('the default account takes the whole total until another account is typed in', async () => {
    await openForm({ kind: 'sale' });
    await press(button('قلم دستی (بدون کالا)'));
    await type(field('شرح قلم'), 'اجرت');
    await type(field('قیمت واحد'), '2500000');
    expect([field('صندوق').value, field('بانک ملت').value]).toEqual(['2,500,000', '']);

    await type(field('بانک ملت'), '1000000');
    expect([field('صندوق').value, field('بانک ملت').value]).toEqual(['2,500,000', '1,000,000']);
    expect(problem()).toBe('مبلغ پرداختی بیشتر از مبلغ فاکتور است');

    // "کل مبلغ" makes that account the default again, and it follows the total.
    await press(button('کل مبلغ', field('بانک ملت').closest('div.flex')!));
    await type(field('قیمت واحد'), '3000000');
    expect([field('صندوق').value, field('بانک ملت').value]).toEqual(['', '3,000,000']);

    await press(button('همه نسیه (بدون دریافت)'));
    expect([field('صندوق').value, field('بانک ملت').value]).toEqual(['', '']);
    expect(problem()).toBe('برای فروش نسیه، مشتری را انتخاب کنید');
  });

  it('picks up to the stock left, and picking again takes the product out', async () => {
    await openForm({ kind: 'sale' });
    await press(button('افزودن کالا'));
    const card = () => document.querySelector('[data-product-card="7"]') as HTMLButtonElement;
    await press(card());
    expect(document.querySelectorAll('[data-invoice-line]')).toHaveLength(1);
    expect(card().getAttribute('aria-pressed')).toBe('true');
    const quantity = document.querySelector('[data-invoice-line] td:nth-child(2) input') as HTMLInputElement;
    expect(quantity.value).toBe('0.4');
    await press(card());
    expect(document.querySelectorAll('[data-invoice-line]')).toHaveLength(0);
    expect(card().getAttribute('aria-pressed')).toBe('false');
  });

  it('Enter on an exact code adds the product once and never removes it', async () => {
    await openForm({ kind: 'sale' });
    await press(button('افزودن کالا'));
    const search = field('جستجوی کالا');
    for (let round = 0; round < 2; round++) {
      search.value = ' oil-5 ';
      search.dispatchEvent(new Event('input', { bubbles: true }));
      search.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
      await settle();
      expect(search.value).toBe('');
      expect(document.querySelectorAll('[data-invoice-line]')).toHaveLength(1);
    }
  });

  it('a key typed right after Enter starts the next search: kept in the field and followed by the cards', async () => {
    const cards = () => [...document.querySelectorAll<HTMLElement>('[data-product-card]')].map((card) => card.dataset.productCard);
    // When the key comes: in the same task as Enter, once Enter's update has run, or after the next frame.
    const gaps: [string, () => Promise<void>][] = [
      ['at once', async () => {}],
      ['before the frame', () => settle()],
      ['after the frame', () => settleAfterFrame()],
    ];
    for (const [when, gap] of gaps) {
      await openForm({ kind: 'sale' });
      const search = await enterInPicker('oil-5');
      await gap();
      search.value += 'p';
      search.dispatchEvent(new Event('input', { bubbles: true }));
      await settleAfterFrame();
      await settleAfterFrame();
      expect(document.querySelectorAll('[data-invoice-line]'), when).toHaveLength(1);
      expect(search.value, when).toBe('p');
      expect(document.activeElement, when).toBe(search);
      expect(cards(), when).toEqual(['7']);
      unmountAll();
    }
  });

  it('after Enter the grid comes back to the whole list in its order, the picked card marked', async () => {
    await openForm({ kind: 'sale' });
    const cards = () => [...document.querySelectorAll<HTMLElement>('[data-product-card]')].map((card) => [card.dataset.productCard, card.getAttribute('aria-pressed')]);
    const search = await enterInPicker('oil-5');
    await settle();
    // The line is drawn and the field empty; then the grid holds the whole list again.
    expect(document.querySelectorAll('[data-invoice-line]')).toHaveLength(1);
    expect(search.value).toBe('');
    await settleAfterFrame();
    expect(cards()).toEqual([['7', 'false'], ['8', 'true']]);
    expect(document.activeElement).toBe(search);
  });

  it('a sale product price is fixed text; a purchase line starts editable at the buy price', async () => {
    for (const [kind, editable, price] of [['sale', false, '100,000'], ['purchase', true, '70,000']] as const) {
      await openForm({ kind });
      await press(button('افزودن کالا'));
      await press(document.querySelector('[data-product-card="8"]') as HTMLButtonElement);
      const cell = document.querySelector('[data-invoice-line] td:nth-child(3)')!;
      expect(cell.querySelector('input') !== null, kind).toBe(editable);
      expect(editable ? cell.querySelector('input')!.value : cell.textContent).toContain(price);
      unmountAll();
    }
  });

  it('opened for a vehicle: focus on its odometer; its open invoice comes back with current prices', async () => {
    core.getInvoiceDraft.mockResolvedValue({
      vehicleId: 1, partyId: null, itemCount: 2, totalAmount: 0, summary: '', updatedAt: 0, plate: '', model: '', partyName: null,
      data: JSON.stringify({
        odometer: 120000,
        note: 'صدای ترمز',
        lines: [
          { productId: 7, title: 'نام قدیمی', quantity: 2500, unitPrice: 1, deduction: 0, nextTyped: null },
          { productId: 99, title: 'کالای حذف شده', quantity: 1000, unitPrice: 5, deduction: 0, nextTyped: null },
          { productId: null, title: 'اجرت', quantity: 1000, unitPrice: 50000, deduction: 20000, nextTyped: 130000 },
        ],
      }),
    });
    await openForm({ kind: 'sale', vehicleId: 1 });
    expect(document.activeElement?.id).toBe('invoice-odometer');
    expect(core.getInvoiceDraft).toHaveBeenCalledWith(1);
    const rows = [...document.querySelectorAll('[data-invoice-line]')];
    expect(rows).toHaveLength(2);
    expect(rows[0].textContent).toContain('کالا 7');
    expect(rows[0].textContent).toContain('150,000');
    expect((rows[0].querySelector('td:nth-child(2) input') as HTMLInputElement).value).toBe('2.5');
    expect(document.querySelector('[data-deduction-row]')).not.toBeNull();
    expect((document.getElementById('invoice-odometer') as HTMLInputElement).value).toBe('120,000');
    expect((document.getElementById('invoice-note') as HTMLInputElement).value).toBe('صدای ترمز');
  });

  it('closing keeps the lines as the open invoice; a refused save keeps the form open and deletes nothing', async () => {
    core.getInvoiceDraft.mockResolvedValueOnce(null);
    const onclose = await openForm({ kind: 'sale', vehicleId: 1 });
    await press(button('قلم دستی (بدون کالا)'));
    await type(field('شرح قلم'), 'اجرت');
    const close = button('بستن (فاکتور باز بماند)');
    expect(close).toBeDefined();

    core.saveInvoiceDraft.mockRejectedValueOnce(new Error('ذخیره فاکتور باز ناموفق بود'));
    await press(close);
    expect(toasts.error).toHaveBeenCalledWith('ذخیره فاکتور باز ناموفق بود');
    expect(onclose).not.toHaveBeenCalled();
    expect(core.deleteInvoiceDraft).not.toHaveBeenCalled();
    expect(form()).not.toBeNull();

    await press(button('بستن (فاکتور باز بماند)'));
    expect(core.saveInvoiceDraft).toHaveBeenLastCalledWith(expect.objectContaining({ vehicleId: 1, itemCount: 1, summary: 'اجرت' }));
    expect(toasts.success).toHaveBeenCalledWith('فاکتور باز این خودرو نگه داشته شد');
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  it("a sale's data-changed event waits for its viewer to draw the invoice; a refused save holds nothing", async () => {
    let changes = 0;
    const count = () => changes++;
    window.addEventListener(DATA_CHANGED_EVENT, count);
    try {
      await openForm({ kind: 'sale' });
      await press(button('قلم دستی (بدون کالا)'));
      await type(field('شرح قلم'), 'اجرت');
      await type(field('قیمت واحد'), '2500000');
      const save = () => [...document.querySelectorAll('button')].find((b) => b.textContent!.includes('ثبت فروش'))!;

      // Refused: nothing is held, and a change elsewhere is told at once.
      core.saveInvoice.mockRejectedValueOnce('دیسک پر است');
      await press(save());
      announceDataChanged();
      expect(changes).toBe(1);

      // Saved (the core's reply raises the event): held while the viewer reads and draws the invoice.
      core.saveInvoice.mockImplementationOnce(async () => (announceDataChanged(), 9));
      const invoice = deferred<InvoiceDetail>();
      core.getInvoice.mockReturnValue(invoice.promise);
      await press(save());
      expect(document.getElementById('invoice-viewer')).not.toBeNull();
      expect(changes, 'held while the viewer opens').toBe(1);
      invoice.resolve(invoiceOf({ id: 9 }));
      await settle();
      await vi.waitFor(() => expect(changes, 'told once the invoice is drawn').toBe(2));
    } finally {
      window.removeEventListener(DATA_CHANGED_EVENT, count);
    }
  });

  it('while closing keeps the lines, the sale cannot be saved as well', async () => {
    const onclose = await openForm({ kind: 'sale', vehicleId: 1 });
    await press(button('قلم دستی (بدون کالا)'));
    await type(field('شرح قلم'), 'اجرت');
    await type(document.getElementById('invoice-odometer') as HTMLInputElement, '120000');
    let keep!: (value: null) => void;
    core.saveInvoiceDraft.mockReturnValueOnce(new Promise((done) => (keep = done)));
    await press(button('بستن (فاکتور باز بماند)'));
    const save = [...document.querySelectorAll('button')].find((b) => b.textContent!.includes('ثبت فروش'))!;
    expect(save.disabled).toBe(true);
    save.click();
    await settle();
    expect(core.saveInvoice).not.toHaveBeenCalled();
    keep(null);
    await settle();
    expect(onclose).toHaveBeenCalledTimes(1);
  });
});
