import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import { forgetProductPictures, productPictureAddress } from './productPictureCache';

afterEach(() => {
  forgetProductPictures();
  uninstallShell();
});

const jpeg = () => new Uint8Array([0xff, 0xd8, 0xff, 0xe0]).buffer;
const requests = (shell: ReturnType<typeof installFakeShell>) =>
  shell.calls.filter((call) => call.name === 'get_product_image').length;

describe('productPictureAddress', () => {
  it('fetches a product and version once, and a new version again, releasing the old copy', async () => {
    const shell = installFakeShell({ get_product_image: jpeg });
    const revoke = vi.spyOn(URL, 'revokeObjectURL');
    const first = await productPictureAddress(7, 100);
    expect(await productPictureAddress(7, 100)).toBe(first);
    expect(requests(shell)).toBe(1);

    const second = await productPictureAddress(7, 101);
    expect(second).not.toBe(first);
    expect(requests(shell)).toBe(2);
    await Promise.resolve();
    expect(revoke).toHaveBeenCalledWith(first);
    expect(revoke).not.toHaveBeenCalledWith(second);
  });

  it('asks again after a failed read', async () => {
    let fail = true;
    const shell = installFakeShell({
      get_product_image: () => {
        if (fail) throw 'این کالا تصویر ندارد';
        return jpeg();
      },
    });
    await expect(productPictureAddress(3, 5)).rejects.toBe('این کالا تصویر ندارد');
    fail = false;
    await expect(productPictureAddress(3, 5)).resolves.toMatch(/^blob:/);
    expect(requests(shell)).toBe(2);
  });
});
