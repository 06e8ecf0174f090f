import { afterEach, describe, expect, it } from 'vitest';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import { addReadyMadeProducts, newProductRecord, storeProduct } from './productSteps';
import { READY_MADE_PRODUCTS } from './readyMade';

afterEach(() => uninstallShell());

const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xe0]);

describe('storeProduct', () => {
  it('keeps the new id when the picture step fails, so saving again edits instead of adding', async () => {
    let pictureFails = true;
    const sentIds: (number | null)[] = [];
    const shell = installFakeShell({
      save_product: (args) => {
        const { id } = args.input as { id: number | null };
        sentIds.push(id);
        return id ?? 41;
      },
      set_product_image: () => {
        if (pictureFails) throw 'تصویر کالا بیش از اندازه بزرگ است';
        return 1700000000000;
      },
    });
    const record = { ...newProductRecord('  فیلتر هوا '), stock: 2500 };
    const picture = { kind: 'new' as const, bytes: JPEG, preview: 'blob:x' };

    await expect(storeProduct(record, picture)).rejects.toBe('تصویر کالا بیش از اندازه بزرگ است');
    expect(record.id).toBe(41);
    pictureFails = false;
    await storeProduct(record, picture);

    expect(sentIds).toEqual([null, 41]);
    const saves = shell.calls.filter((call) => call.name === 'save_product');
    expect(saves[0].args.input).toMatchObject({ name: 'فیلتر هوا', stock: 2500, trackStock: true, unit: 'عدد' });
    expect(shell.calls.at(-1)).toEqual({ name: 'set_product_image', args: { productId: 41, image: [0xff, 0xd8, 0xff, 0xe0] } });
  });

  it.each([
    { picture: { kind: 'keep' as const }, want: ['save_product'] },
    { picture: { kind: 'remove' as const }, want: ['save_product', 'delete_product_image'] },
  ])('with the choice $picture.kind sends $want', async ({ picture, want }) => {
    const shell = installFakeShell({ save_product: () => 9 });
    await storeProduct(newProductRecord(''), picture);
    expect(shell.calls.map((call) => call.name)).toEqual(want);
  });
});

describe('addReadyMadeProducts', () => {
  it('saves the seventeen items in order, one after another', async () => {
    let inFlight = 0;
    let most = 0;
    const shell = installFakeShell({
      save_product: async () => {
        most = Math.max(most, ++inFlight);
        await Promise.resolve();
        inFlight--;
        return 1;
      },
    });
    await addReadyMadeProducts();
    const names = shell.calls.map((call) => (call.args.input as { name: string }).name);
    expect(names).toEqual(READY_MADE_PRODUCTS.map((item) => item.name));
    expect(names).toHaveLength(17);
    expect(most).toBe(1);
    expect(shell.calls[0].args.input).toMatchObject({ code: '', trackStock: false, salePrice: 0, serviceIntervalKm: 5000 });
  });

  it('stops at the first refusal and passes its text on', async () => {
    let count = 0;
    const shell = installFakeShell({
      save_product: () => {
        if (++count === 3) throw 'ذخیره کالا ناموفق بود: disk I/O error';
        return count;
      },
    });
    await expect(addReadyMadeProducts()).rejects.toBe('ذخیره کالا ناموفق بود: disk I/O error');
    expect(shell.calls).toHaveLength(3);
  });
});
