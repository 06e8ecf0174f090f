// The shop details: filled from the business data, saved name first and then the invoice details; a
// refusal is shown and a name already saved stays saved.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { clearTarvoDataCache } from '$lib/api/tarvoData';
import { settingsStore } from '$lib/stores/settingsStore.svelte';
import { installFakeShell, uninstallShell, type Answer } from '../../test/fakeShell';
import ShopDetailsForm from './ShopDetailsForm.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));

afterEach(() => {
  unmountAll();
  uninstallShell();
  clearTarvoDataCache();
  vi.clearAllMocks();
});

const STORED = { tarvoName: 'اتوسرویس نمونه', currencyUnit: 'toman', shopPhone: '021 555', shopAddress: null, invoiceNote: 'ممنون' };

async function showForm() {
  const { target } = mountInBody(ShopDetailsForm);
  await settle();
  const field = (id: string) => target.querySelector<HTMLInputElement | HTMLTextAreaElement>(`#${id}`)!;
  const type = (id: string, value: string) => {
    field(id).value = value;
    field(id).dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
  };
  const submit = async () => {
    target.querySelector('form')!.requestSubmit();
    await settle();
  };
  return { field, type, submit };
}

describe('ShopDetailsForm', () => {
  it('fills phone, address and note from the business data, missing ones empty', async () => {
    installFakeShell({ get_tarvo_data: () => STORED });
    const form = await showForm();
    expect(['settings-shop-phone', 'settings-shop-address', 'settings-shop-note'].map((id) => form.field(id).value)).toEqual(
      ['021 555', '', 'ممنون'],
    );
  });

  it.each<{ name: string; answers: Record<string, Answer>; sent: string[]; shownName: string; success: boolean; error: string | null }>([
    {
      name: 'saves the name, then the details; the field takes the stored name',
      answers: { set_tarvo_name: () => 'اتوسرویس امید' },
      sent: ['set_tarvo_name', 'set_invoice_details'],
      shownName: 'اتوسرویس امید',
      success: true,
      error: null,
    },
    {
      name: 'a refused name sends no details',
      answers: {
        set_tarvo_name: () => {
          throw 'نام فروشگاه طولانی است';
        },
      },
      sent: ['set_tarvo_name'],
      shownName: '  اتوسرویس امید ',
      success: false,
      error: 'نام فروشگاه طولانی است',
    },
    {
      name: 'refused details keep the saved name',
      answers: {
        set_tarvo_name: () => 'اتوسرویس امید',
        set_invoice_details: () => {
          throw 'نشانی طولانی است';
        },
      },
      sent: ['set_tarvo_name', 'set_invoice_details'],
      shownName: 'اتوسرویس امید',
      success: false,
      error: 'نشانی طولانی است',
    },
  ])('$name', async (row) => {
    const shell = installFakeShell({ get_tarvo_data: () => STORED, ...row.answers });
    const form = await showForm();
    form.type('settings-shop-name', '  اتوسرویس امید ');
    form.type('settings-shop-address', 'تهران، خیابان آزادی');
    await form.submit();

    const sent = shell.calls.map((call) => call.name).filter((name) => name.startsWith('set_') && name !== 'set_window_title');
    expect(sent).toEqual(row.sent);
    if (row.sent.includes('set_invoice_details')) {
      expect(shell.calls.find((call) => call.name === 'set_invoice_details')?.args).toEqual({
        phone: '021 555',
        address: 'تهران، خیابان آزادی',
        note: 'ممنون',
      });
    }
    expect(form.field('settings-shop-name').value).toBe(row.shownName);
    if (row.sent.length > 1) expect(settingsStore.tarvoName.current).toBe('اتوسرویس امید');
    expect(toasts.success.mock.calls).toEqual(row.success ? [['مشخصات فروشگاه ذخیره شد']] : []);
    expect(toasts.error.mock.calls).toEqual(row.error ? [[row.error]] : []);
  });

  it('outside the desktop shell only explains', async () => {
    const form = await showForm();
    await form.submit();
    expect(toasts.error).toHaveBeenCalledWith('مشخصات فروشگاه فقط در نسخه دسکتاپ ذخیره میشود');
  });
});
