// The product form mounted with a stand-in shell and picture shrinker: preview addresses are released
// whatever happens to the choice, a refused picture keeps the choice, and a retry after a refusal edits
// the product the first attempt stored.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProductInput } from '$lib/api/types/products';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import { toast } from '$lib/components/toast';
import ProductForm from './ProductForm.svelte';
import { newProductRecord } from './productSteps';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

const resize = vi.hoisted(() => ({ next: [] as Promise<Uint8Array>[] }));
vi.mock('$lib/products', async (load) => ({
  ...(await load<typeof import('$lib/products')>()),
  resizeProductPicture: () => resize.next.shift()!,
}));

let created: string[];
let revoked: string[];

beforeEach(() => {
  created = [];
  revoked = [];
  resize.next = [];
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => {
    const address = `blob:preview-${created.length}`;
    created.push(address);
    return address;
  });
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((address) => void revoked.push(address));
});

afterEach(() => {
  unmountAll();
  uninstallShell();
});

function mountForm(product: ProductInput) {
  const onclose = vi.fn();
  const { remove: close } = mountInBody(ProductForm, { product, onclose });
  const fileInput = document.querySelector<HTMLInputElement>('input[aria-label="فایل تصویر کالا"]')!;
  return {
    onclose,
    close,
    async choose(bytes: Promise<Uint8Array>) {
      resize.next.push(bytes);
      Object.defineProperty(fileInput, 'files', { value: [new Blob([new Uint8Array([1])])], configurable: true });
      fileInput.dispatchEvent(new Event('change', { bubbles: true }));
      await settle();
    },
    button: (text: string) =>
      [...document.querySelectorAll('button')].find((button) => button.textContent?.trim() === text),
    async submit() {
      document.querySelector('form#product-form')!.dispatchEvent(new Event('submit', { cancelable: true }));
      await settle();
    },
  };
}

const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xd9]);

describe('ProductForm picture choice', () => {
  it('releases a replaced preview, and the last one when the form closes', async () => {
    const form = mountForm(newProductRecord(''));
    await form.choose(Promise.resolve(JPEG));
    await form.choose(Promise.resolve(JPEG));
    expect(created).toEqual(['blob:preview-0', 'blob:preview-1']);
    expect(revoked).toEqual(['blob:preview-0']);
    form.close();
    expect(revoked).toEqual(['blob:preview-0', 'blob:preview-1']);
  });

  it('makes no preview for a picture shrunk after the form has closed', async () => {
    const form = mountForm(newProductRecord(''));
    const late = deferred<Uint8Array>();
    await form.choose(late.promise);
    form.close();
    late.resolve(JPEG);
    await settle();
    expect(created.filter((address) => !revoked.includes(address))).toEqual([]);
  });

  it('keeps the choice when a picture cannot be read, and shows the message', async () => {
    const error = vi.spyOn(toast, 'error');
    const form = mountForm(newProductRecord(''));
    await form.choose(Promise.resolve(JPEG));
    await form.choose(Promise.reject('این فایل تصویر نیست یا خوانده نمیشود'));
    expect(error).toHaveBeenCalledWith('این فایل تصویر نیست یا خوانده نمیشود');
    expect(document.querySelector('[data-picture-preview]')?.getAttribute('src')).toBe('blob:preview-0');
    expect(revoked).toEqual([]);
  });
});

describe('ProductForm saving', () => {
  it('stays open on a refused picture and saves the same product again on retry', async () => {
    let pictureFails = true;
    const saved: unknown[] = []; // as sent: the form goes on changing its record
    const shell = installFakeShell({
      save_product: (args) => {
        const input = args.input as { id: number | null; name: string };
        saved.push({ id: input.id, name: input.name });
        return input.id ?? 41;
      },
      set_product_image: () => {
        if (pictureFails) throw 'تصویر کالا بیش از اندازه بزرگ است';
        return 7;
      },
    });
    const error = vi.spyOn(toast, 'error');
    const form = mountForm(newProductRecord('فیلتر'));
    await form.choose(Promise.resolve(JPEG));

    await form.submit();
    expect(error).toHaveBeenCalledWith('تصویر کالا بیش از اندازه بزرگ است');
    expect(form.onclose).not.toHaveBeenCalled();

    pictureFails = false;
    await form.submit();
    expect(form.onclose).toHaveBeenCalledOnce();
    expect(saved).toEqual([
      { id: null, name: 'فیلتر' },
      { id: 41, name: 'فیلتر' },
    ]);
    expect(shell.calls.filter((call) => call.name === 'set_product_image').map((call) => call.args.productId)).toEqual([41, 41]);
  });
});
