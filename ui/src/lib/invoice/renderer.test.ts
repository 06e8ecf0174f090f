// The drawing input of a stored invoice: the seller from the business data or
// the settings store, the currency label and the sample shop's watermark. The
// canvas is stubbed, so a "raster" here is the laid-out page itself.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { TarvoData } from '$lib/api/types/settings';
import type { Page, TextOp } from './page';
import { invoiceOf } from './testInvoice';

const loadTarvoData = vi.fn<() => Promise<Partial<TarvoData>>>();
const sampleShopOpen = vi.fn<() => Promise<boolean>>();
const store = { tarvoName: { current: 'اتوسرویس من' }, currencyLabel: { current: 'تومان' } };
vi.mock('$lib/api/tarvoData', () => ({ loadTarvoData: () => loadTarvoData() }));
vi.mock('$lib/stores/settingsStore.svelte', () => ({ settingsStore: store }));
vi.mock('./sampleShop', () => ({ sampleShopOpen: () => sampleShopOpen() }));
vi.mock('./raster', () => ({
  loadDrawingFonts: () => Promise.resolve(),
  createMeasurer: () => (text: string, size: number) => Array.from(text).length * size * 0.5,
  rasterise: (page: Page) => page,
}));

const { drawInvoice } = await import('./renderer');

const texts = (page: Page) => page.ops.filter((op): op is TextOp => op.kind === 'text');

beforeEach(() => {
  loadTarvoData.mockReset();
  sampleShopOpen.mockReset().mockResolvedValue(false);
  store.currencyLabel.current = 'تومان';
});

describe('drawInvoice', () => {
  it.each([
    ['the business name trimmed', { tarvoName: '  تعمیرگاه رضا  ' }, 'تعمیرگاه رضا'],
    ['the settings name when the business name is blank', { tarvoName: '   ' }, 'اتوسرویس من'],
    ['the settings name when the business data cannot be read', null, 'اتوسرویس من'],
  ])('seller name: %s', async (_name, data, expected) => {
    if (data) loadTarvoData.mockResolvedValue(data);
    else loadTarvoData.mockRejectedValue('خطا');
    const [page] = (await drawInvoice(invoiceOf({ partyPhone: '' }), true)) as unknown as Page[];
    const header = texts(page).find((op) => op.size === 21 && op.x === 750);
    expect(header?.text).toBe(expected);
    // No phone, address or note in the business data: none of their lines.
    expect(texts(page).some((op) => op.text === 'تلفن:' || op.text === 'توضیحات فروشنده')).toBe(false);
  });

  it('carries the shop phone, address and note, the currency label and the sample watermark', async () => {
    loadTarvoData.mockResolvedValue({ tarvoName: 'تعمیرگاه', shopPhone: '021-5555', shopAddress: 'کرج', invoiceNote: 'ضمانت سه ماهه' });
    store.currencyLabel.current = 'ریال';
    sampleShopOpen.mockResolvedValue(true);
    const [page] = (await drawInvoice(invoiceOf({ partyPhone: '' }), false)) as unknown as Page[];
    const shown = texts(page).map((op) => op.text);
    for (const text of ['021-5555', 'کرج', 'ضمانت سه ماهه', 'مبلغها به ریال است', 'دو هزار ریال']) {
      expect(shown).toContain(text);
    }
    expect(page.ops[0]).toMatchObject({ kind: 'group', angle: -0.6 });
  });
});
