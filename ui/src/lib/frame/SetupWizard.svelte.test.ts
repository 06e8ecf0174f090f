// The first-run setup dialog in a DOM: when it opens, what it fills in, and how a refused step leaves it.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { clearTarvoDataCache } from '$lib/api';
import { installFakeShell, uninstallShell, type Answer } from '../../test/fakeShell';
import SetupWizard from './SetupWizard.svelte';
import { mountInBody, settleAfterTimer, unmountAll } from '../../test/mounted';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));

afterEach(() => {
  unmountAll();
  uninstallShell();
  clearTarvoDataCache();
  localStorage.clear();
  vi.clearAllMocks();
});

// Three timer turns, as this dialog's tests have always waited.
const settle = () => settleAfterTimer(3);

const stored = {
  tarvoName: 'کیلومارک',
  shopPhone: '021 555',
  shopAddress: '',
  invoiceNote: 'گارانتی یک ماه',
  currencyUnit: 'rial',
  setupDone: false,
};

async function showWizard(data: Partial<typeof stored>, answers: Record<string, Answer> = {}) {
  const shell = installFakeShell({ get_tarvo_data: () => ({ ...stored, ...data }), ...answers });
  mountInBody(SetupWizard);
  await settle();
  const field = (id: string) => document.querySelector<HTMLInputElement>(`#${id}`);
  return { shell, field, form: () => document.querySelector<HTMLFormElement>('[data-setup-wizard]') };
}

describe('SetupWizard', () => {
  it.each([
    { name: 'a shop set up already', data: { setupDone: true } },
    { name: 'business data that cannot be read', data: {}, fail: true },
  ])('stays closed for $name', async ({ data, fail }) => {
    const answers: Record<string, Answer> = fail ? { get_tarvo_data: () => { throw 'خطا'; } } : {};
    const wizard = await showWizard(data, answers);
    expect(wizard.form()).toBeNull();
  });

  it('shows the default name as an empty field with the default as its hint, and the stored values', async () => {
    const wizard = await showWizard({});
    expect(wizard.field('setup-name')?.value).toBe('');
    expect(wizard.field('setup-name')?.placeholder).toBe('کیلومارک');
    expect(wizard.field('setup-phone')?.value).toBe('021 555');
    expect(wizard.field('setup-note')?.value).toBe('گارانتی یک ماه');
    expect(document.querySelector('[data-state="on"]')?.textContent?.trim()).toBe('ریال');
  });

  it('stays open with the typed values and the core text when a step is refused', async () => {
    const wizard = await showWizard(
      { tarvoName: 'اتوسرویس آوا' },
      {
        set_tarvo_name: ({ name }) => name,
        set_invoice_details: () => {
          throw 'نشانی بیش از حد طولانی است';
        },
      },
    );
    wizard.form()!.requestSubmit();
    await settle();
    expect(toasts.error).toHaveBeenCalledWith('نشانی بیش از حد طولانی است');
    expect(toasts.success).not.toHaveBeenCalled();
    expect(wizard.field('setup-name')?.value).toBe('اتوسرویس آوا');
    expect(wizard.shell.calls.some((c) => c.name === 'finish_setup')).toBe(false);
  });

  it('saves in order, then closes with its message', async () => {
    const wizard = await showWizard({}, { set_tarvo_name: ({ name }) => name });
    wizard.form()!.requestSubmit();
    await settle();
    expect(toasts.success).toHaveBeenCalledWith('تنظیمات اولیه ذخیره شد');
    expect(wizard.form()).toBeNull();
    const steps = wizard.shell.calls.map((c) => c.name).filter((n) => !['get_tarvo_data', 'set_window_title'].includes(n));
    expect(steps).toEqual(['set_tarvo_name', 'set_invoice_details', 'set_currency_unit', 'finish_setup']);
  });
});
