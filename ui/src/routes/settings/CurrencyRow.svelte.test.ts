// The currency choice changes only after the core stored it; any refusal puts the choice back.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { settingsStore } from '$lib/stores/settingsStore.svelte';
import { installFakeShell, uninstallShell, type Answer } from '../../test/fakeShell';
import CurrencyRow from './CurrencyRow.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('$lib/components/toast', () => ({ toast: toasts }));

afterEach(() => {
  unmountAll();
  uninstallShell();
  settingsStore.currencyUnit.set('toman');
  vi.clearAllMocks();
});

function showRow() {
  const { target } = mountInBody(CurrencyRow);
  const segment = (label: string) =>
    [...target.querySelectorAll('button')].find((button) => button.textContent?.trim() === label)!;
  return { segment };
}

const click = async (element: HTMLElement) => {
  element.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
  element.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, button: 0, pointerType: 'mouse' }));
  element.click();
  await settle();
};

interface Case {
  name: string;
  /** The core's answer to set_currency_unit; no shell at all when absent. */
  answer?: Answer;
  unit: 'toman' | 'rial';
  success: string | null;
  error: string | null;
}

const cases: Case[] = [
  {
    name: 'outside the shell the choice returns to the previous unit',
    unit: 'toman',
    success: null,
    error: 'واحد پول فقط در نسخه دسکتاپ ذخیره میشود',
  },
  {
    name: 'a refusal of the core returns the choice and shows its text',
    answer: () => {
      throw 'پایگاه داده قفل است';
    },
    unit: 'toman',
    success: null,
    error: 'پایگاه داده قفل است',
  },
  { name: 'a stored unit is chosen and named', answer: () => null, unit: 'rial', success: 'واحد پول «ریال» شد', error: null },
];

describe('CurrencyRow', () => {
  it.each(cases)('$name', async (row) => {
    if (row.answer) installFakeShell({ set_currency_unit: row.answer });
    const { segment } = showRow();
    await click(segment('ریال'));

    expect(settingsStore.currencyUnit.current).toBe(row.unit);
    const chosen = row.unit === 'rial' ? 'ریال' : 'تومان';
    expect(segment(chosen).getAttribute('data-state')).toBe('on');
    expect(toasts.success.mock.calls).toEqual(row.success ? [[row.success]] : []);
    expect(toasts.error.mock.calls).toEqual(row.error ? [[row.error]] : []);
  });
});
