// The settle dialog mounted in a DOM: the account it proposes, the confirm
// button without accounts, and a failed confirm that keeps the dialog open.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Account } from '$lib/api/types/books';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: SettleDialog } = await import('./SettleDialog.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');

const account = (id: number, kind: Account['kind'], name: string): Account => ({ id, name, kind, openingBalance: 0, note: '', balance: 0 });

beforeEach(() => {
  for (const fn of Object.values(toasts)) fn.mockReset();
});
afterEach(unmountAll);

async function openDialog(preferBank: boolean, onconfirm: (accountId: number, at: number) => Promise<unknown>) {
  const onclose = vi.fn();
  mountInBody(SettleDialog as never, { title: 'وصول چک', accountLabel: 'به حساب', confirmLabel: 'ثبت وصول', preferBank, onconfirm, onclose });
  await settle();
  return onclose;
}
const confirmButton = () => [...document.querySelectorAll('button')].find((b) => b.textContent!.trim() === 'ثبت وصول') as HTMLButtonElement;
const chosenAccount = () => document.querySelector('[aria-label="به حساب"]')!.textContent!.trim();
async function submit() {
  document.querySelector('form')!.requestSubmit();
  await settle();
}

describe('SettleDialog', () => {
  it.each([
    { name: 'prefers the first bank account', accounts: [account(1, 'cash', 'صندوق'), account(2, 'bank', 'ملت'), account(3, 'bank', 'ملی')], preferBank: true, want: 'ملت' },
    { name: 'takes the first account without a bank account', accounts: [account(1, 'cash', 'صندوق'), account(4, 'cash', 'گاوصندوق')], preferBank: true, want: 'صندوق' },
    { name: 'takes the first account without preferBank', accounts: [account(1, 'cash', 'صندوق'), account(2, 'bank', 'ملت')], preferBank: false, want: 'صندوق' },
  ])('$name', async ({ accounts, preferBank, want }) => {
    lookupCache.accounts.set(accounts);
    await openDialog(preferBank, vi.fn());
    expect(chosenAccount()).toBe(want);
  });

  it('cannot confirm while there is no account', async () => {
    lookupCache.accounts.set([]);
    const onconfirm = vi.fn();
    await openDialog(false, onconfirm);
    expect(confirmButton().disabled).toBe(true);
    await submit();
    expect(onconfirm).not.toHaveBeenCalled();
  });

  it('stays open with the failure text, and closes once the confirm succeeds', async () => {
    lookupCache.accounts.set([account(1, 'cash', 'صندوق'), account(2, 'bank', 'ملت')]);
    const onconfirm = vi.fn().mockRejectedValueOnce('این چک در جریان نیست').mockResolvedValueOnce(null);
    const onclose = await openDialog(true, onconfirm);
    const before = Math.floor(Date.now() / 1000);

    await submit();
    expect(toasts.error).toHaveBeenCalledWith('این چک در جریان نیست');
    expect(onclose).not.toHaveBeenCalled();

    await submit();
    const [accountId, at] = onconfirm.mock.calls[1];
    // Today was chosen: the current time is sent.
    expect(accountId).toBe(2);
    expect(at).toBeGreaterThanOrEqual(before);
    expect(at).toBeLessThanOrEqual(Math.floor(Date.now() / 1000));
    expect(onclose).toHaveBeenCalled();
  });
});
