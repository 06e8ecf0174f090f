// The account dialog mounted in a DOM with the core stubbed: the opening balance
// sent from amount, kind and direction; a refusal keeps the dialog open; a blank
// name is stopped by the form itself.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Account, AccountInput } from '$lib/api/types/books';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

const core = { saveAccount: vi.fn<(input: AccountInput) => Promise<number>>() };
const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({ saveAccount: (input: AccountInput) => core.saveAccount(input) }));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: AccountForm } = await import('./AccountForm.svelte');

const overdrawn: Account = { id: 3, name: 'بانک ملت', kind: 'bank', openingBalance: -2_000_000, note: 'جاری', balance: -2_000_000 };

beforeEach(() => {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
});
afterEach(unmountAll);

async function openForm(account: Account | null) {
  const onclose = vi.fn();
  mountInBody(AccountForm as never, { account, onclose });
  await settle();
  return onclose;
}

const segment = (text: string) =>
  [...document.querySelectorAll('[data-account-form] button')].find((b) => b.textContent!.trim() === text) as HTMLButtonElement;
const input = (id: string) => document.getElementById(id) as HTMLInputElement;
async function press(element: HTMLElement) {
  element.click();
  await settle();
}
async function type(field: HTMLInputElement, value: string) {
  field.value = value;
  field.dispatchEvent(new Event('input', { bubbles: true }));
  await settle();
}
async function submit() {
  (document.querySelector('[data-account-form]') as HTMLFormElement).requestSubmit();
  await settle();
}

describe('AccountForm', () => {
  it.each([
    { name: 'a new account is a bank account; بدهکار opens it below zero', account: null, press: ['بدهکار'], want: -2_000_000 },
    { name: 'a new bank account with money opens above zero', account: null, press: [], want: 2_000_000 },
    { name: 'an overdrawn bank account made cash opens above zero', account: overdrawn, press: ['نقد (صندوق)'], want: 2_000_000 },
    { name: 'an overdrawn bank account saved unchanged stays below zero', account: overdrawn, press: [], want: -2_000_000 },
  ])('$name', async ({ account, press: segments, want }) => {
    core.saveAccount.mockResolvedValue(3);
    const onclose = await openForm(account);
    expect(segment('بانک / کارت').getAttribute('data-state')).toBe('on');
    if (!account) {
      await type(input('account-name'), 'کارتخوان ملت');
      await type(input('account-opening'), '2000000');
    } else {
      expect(input('account-opening').value).toBe('2,000,000');
      expect(segment('بدهکار').getAttribute('data-state')).toBe('on');
    }
    for (const text of segments) await press(segment(text));
    await submit();
    expect(core.saveAccount).toHaveBeenCalledWith(expect.objectContaining({ id: account?.id ?? null, openingBalance: want }));
    expect(toasts.success).toHaveBeenCalledWith('حساب ذخیره شد');
    expect(onclose).toHaveBeenCalled();
  });

  it('hides the direction for a cash account', async () => {
    await openForm(null);
    await press(segment('نقد (صندوق)'));
    expect(segment('بدهکار')).toBeUndefined();
  });

  it('keeps the dialog open with the core text when the account is refused', async () => {
    core.saveAccount.mockRejectedValue('موجودی اولیه بیش از اندازه بزرگ است');
    const onclose = await openForm(overdrawn);
    await submit();
    expect(toasts.error).toHaveBeenCalledWith('موجودی اولیه بیش از اندازه بزرگ است');
    expect(onclose).not.toHaveBeenCalled();
    expect(document.querySelector('[data-account-form]')).not.toBeNull();
  });

  it('does not send an account without a name', async () => {
    await openForm(null);
    await submit();
    expect(core.saveAccount).not.toHaveBeenCalled();
    await type(input('account-name'), 'صندوق دوم');
    await submit();
    expect(core.saveAccount).toHaveBeenCalledTimes(1);
  });
});
