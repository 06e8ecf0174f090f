import { afterEach, describe, expect, it } from 'vitest';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import { createSettingsStore } from '$lib/stores/settingsStore.svelte';
import { saveSetup } from './setupSteps';

afterEach(() => {
  uninstallShell();
  localStorage.clear();
});

// The window title follows the name; it is not a step of its own.
const steps = (calls: { name: string }[]) =>
  calls.map((c) => c.name).filter((name) => name !== 'set_window_title');

const values = { name: '', phone: '021', address: 'تهران', note: '', currency: 'rial' as const };

describe('saveSetup', () => {
  it('runs the steps in order; a blank name stores the default', async () => {
    const shell = installFakeShell({ set_tarvo_name: ({ name }) => name });
    await saveSetup(values, createSettingsStore());
    expect(steps(shell.calls)).toEqual([
      'set_tarvo_name',
      'set_invoice_details',
      'set_currency_unit',
      'finish_setup',
    ]);
    expect(shell.calls.find((c) => c.name === 'set_tarvo_name')?.args).toEqual({ name: 'کیلومارک' });
  });

  it('stops at the first failure and keeps the steps already done', async () => {
    const shell = installFakeShell({
      set_tarvo_name: ({ name }) => name,
      set_invoice_details: () => {
        throw 'تلفن بیش از حد طولانی است';
      },
    });
    const store = createSettingsStore();
    await expect(saveSetup({ ...values, name: 'اتوسرویس آوا' }, store)).rejects.toBe('تلفن بیش از حد طولانی است');
    expect(steps(shell.calls)).toEqual(['set_tarvo_name', 'set_invoice_details']);
    expect(store.tarvoName.current).toBe('اتوسرویس آوا');
    expect(store.currencyUnit.current).toBe('toman');
  });
});
