// The products page over a stand-in lookup cache: the figures, the filter, and the ready-made card, which
// waits for the product list to arrive and stops its run at the first refusal.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Product } from '$lib/api/types/products';
import { toast } from '$lib/components/toast';
import { lookupCache } from '$lib/stores/lookupCache.svelte';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import ProductsPage from './ProductsPage.svelte';
import { mountInBody, settle, unmountAll } from '../../test/mounted';
import { productRow } from '../../test/records';

afterEach(() => {
  unmountAll();
  uninstallShell();
  lookupCache.products.set([]);
  lookupCache.loadedLists.set([]);
});

function mountPage() {
  const { target } = mountInBody(ProductsPage);
  return target;
}

const product = (id: number, fields: Partial<Product>): Product =>
  productRow({ id, code: String(id), name: `کالا ${id}`, unit: 'عدد', trackStock: true, ...fields });

describe('ProductsPage', () => {
  it('offers the ready-made list only once an empty product list has arrived', () => {
    const page = mountPage();
    expect(page.querySelector('[data-ready-made]')).toBeNull();
    lookupCache.loadedLists.set(['products']);
    flushSync();
    expect(page.querySelector('[data-ready-made]')?.textContent).toContain('افزودن 17 قلم آماده');
    lookupCache.products.set([product(1, {})]);
    flushSync();
    expect(page.querySelector('[data-ready-made]')).toBeNull();
  });

  // Products that could not be read are never shown as none: no "no products yet", no ready-made offer, no
  // figures of 0.
  it('shows why the product list could not be read and points a damaged shop to the restore', async () => {
    const damaged = 'خواندن کالاها ناموفق بود: فایل پایگاه داده آسیب دیده است و خوانده نمیشود (database disk image is malformed)';
    installFakeShell({
      list_products: () => {
        throw damaged;
      },
    });
    await lookupCache.refreshLookupCache();
    const page = mountPage();
    flushSync();
    expect(page.querySelector('[role="alert"]')?.textContent).toContain(damaged);
    expect(page.querySelector('[data-damage-pointer]')?.textContent).toContain('بازیابی در صفحه تنظیمات');
    expect(page.querySelector('[data-product-empty]')).toBeNull();
    expect(page.querySelector('[data-ready-made]')).toBeNull();
    const figures = [...page.querySelectorAll('[data-figure]')].map((figure) => figure.textContent);
    expect(figures).toEqual(['…', '…', '…']);

    installFakeShell({ list_products: () => [] });
    await lookupCache.refreshLookupCache();
    flushSync();
    expect(page.querySelector('[role="alert"]')).toBeNull();
    expect(page.querySelector('[data-ready-made]')).not.toBeNull();
  });

  it('stops the ready-made run at the first refusal and shows its text', async () => {
    let saved = 0;
    installFakeShell({
      save_product: () => {
        if (++saved === 4) throw 'ذخیره کالا ناموفق بود: disk full';
        return saved;
      },
    });
    const error = vi.spyOn(toast, 'error');
    const success = vi.spyOn(toast, 'success');
    lookupCache.loadedLists.set(['products']);
    const page = mountPage();
    page.querySelector<HTMLButtonElement>('[data-ready-made] button')!.click();
    await settle();
    expect(saved).toBe(4);
    expect(error).toHaveBeenCalledWith('ذخیره کالا ناموفق بود: disk full');
    expect(success).not.toHaveBeenCalled();
  });

  it('shows the count, the stock value and the running-low count, and filters finished products', async () => {
    lookupCache.loadedLists.set(['products']);
    lookupCache.products.set([
      product(1, { stock: 2000, lowStock: 2000, buyPrice: 1000 }), // running low, worth 2,000
      product(2, { stock: -1000, buyPrice: 5000 }), // finished, counts as none
      product(3, { trackStock: false, stock: 0, buyPrice: 9000 }), // not counted, never finished
      product(4, { stock: 1500, buyPrice: 3000 }), // worth 4,500
    ]);
    const page = mountPage();
    const figure = (name: string) => page.querySelector(`[data-figure="${name}"]`)?.textContent;
    expect([figure('count'), figure('value'), figure('low')]).toEqual(['4', '6,500', '1']);

    const segment = [...page.querySelectorAll('button')].find((button) => button.textContent?.trim() === 'تمامشده')!;
    segment.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
    segment.click();
    await settle();
    const rows = [...page.querySelectorAll('[data-product-row]')].map((row) => row.getAttribute('data-product-row'));
    expect(rows).toEqual(['2']);
  });
});
