// The money row form mounted in a DOM with the core's answers stubbed: an expense
// dated ahead goes unpaid without an account, a new category is made once even
// when the row is refused, and a monthly series reports the core's count.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CategoryInput, Transaction, TransactionInput } from '$lib/api/types/books';
import type { UnixSeconds } from '$lib/api/types/record';
import { addDays, addJalaliMonths, jalaliMonthName, jalaliParts, noonOf, toUnixSeconds } from '$lib/format';
import { bodyText as text, mountInBody, settle, unmountAll } from '../../test/mounted';

const core = {
  saveTransaction: vi.fn<(input: TransactionInput) => Promise<number>>(),
  saveCategory: vi.fn<(input: CategoryInput) => Promise<number>>(),
  addMonthlyExpenses: vi.fn<(input: TransactionInput, dates: UnixSeconds[]) => Promise<number>>(),
};
const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({
  saveTransaction: (input: TransactionInput) => core.saveTransaction(input),
  saveCategory: (input: CategoryInput) => core.saveCategory(input),
  addMonthlyExpenses: (input: TransactionInput, dates: UnixSeconds[]) => core.addMonthlyExpenses(input, dates),
}));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: TransactionForm } = await import('./TransactionForm.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');

const expense = (over: Partial<Transaction> = {}): Transaction => ({
  id: 40, kind: 'expense', at: toUnixSeconds(new Date()), amount: 900000, accountId: 2, toAccountId: null,
  categoryId: null, partyId: null, title: 'قبض برق', note: '', paid: true, seriesId: null, invoiceId: null,
  invoiceNumber: null, invoiceKind: null, chequeId: null, accountName: 'بانک ملت', toAccountName: null,
  categoryName: null, partyName: null, ...over,
});

beforeEach(() => {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
  lookupCache.accounts.set([
    { id: 1, name: 'صندوق', kind: 'cash', openingBalance: 0, note: '', balance: 0 },
    { id: 2, name: 'بانک ملت', kind: 'bank', openingBalance: 0, note: '', balance: 0 },
  ]);
  lookupCache.categories.set([{ id: 5, name: 'اجاره', kind: 'expense' }]);
  lookupCache.parties.set([]);
});
afterEach(unmountAll);

async function openForm(props: Record<string, unknown>) {
  const onclose = vi.fn();
  mountInBody(TransactionForm as never, { ...props, onclose });
  await settle();
  return onclose;
}

const button = (text: string) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent!.replace(/\s+/g, ' ').trim() === text) as HTMLButtonElement;
const byLabel = <T extends HTMLElement>(label: string) => document.querySelector(`[aria-label="${label}"]`) as T;
async function press(element: Element) {
  element.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
  element.dispatchEvent(new PointerEvent('pointerup', { bubbles: true, button: 0, pointerType: 'mouse' }));
  (element as HTMLElement).click();
  await settle();
}
async function type(input: HTMLInputElement, value: string) {
  input.value = value;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  await settle();
}
async function choose(selectLabel: string, option: string) {
  const trigger = byLabel(selectLabel);
  trigger.focus();
  trigger.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
  await settle();
  const item = [...document.querySelectorAll('[data-select-item]')].find((el) => el.textContent!.trim() === option)!;
  await press(item);
}
async function submit() {
  document.querySelector('form')!.requestSubmit();
  await settle();
}
const monthLabel = (date: Date) => `${jalaliMonthName(date)} ${jalaliParts(date).year}`;

describe('TransactionForm', () => {
  it('saves an expense dated ahead unpaid without an account, and back on today paid again', async () => {
    const tomorrow = noonOf(addDays(new Date(), 1));
    core.saveTransaction.mockResolvedValue(40);
    const onclose = await openForm({ kind: 'expense', editing: expense({ at: toUnixSeconds(tomorrow) }) });

    const paid = byLabel<HTMLButtonElement>('پرداخت شده');
    expect(paid.getAttribute('data-state')).toBe('unchecked');
    expect(paid.disabled).toBe(true);
    expect(text()).toContain('تاریخ آینده است؛ تا روز پرداخت یادآوری میشود');
    expect(byLabel('از حساب')).toBeNull();

    await submit();
    expect(core.saveTransaction).toHaveBeenCalledWith(
      expect.objectContaining({ id: 40, paid: false, accountId: null, at: toUnixSeconds(tomorrow) }),
    );
    expect(onclose).toHaveBeenCalled();

    // The same row moved back to today: the form had turned paid off itself, so it turns it on again.
    core.saveTransaction.mockClear();
    unmountAll();
    await openForm({ kind: 'expense', editing: expense({ at: toUnixSeconds(tomorrow) }) });
    await press(byLabel('تاریخ'));
    await press(button('امروز'));
    expect(byLabel('پرداخت شده').getAttribute('data-state')).toBe('checked');
    await submit();
    expect(core.saveTransaction).toHaveBeenCalledWith(expect.objectContaining({ paid: true, accountId: 2 }));
  });

  it("keeps a stored unpaid expense unpaid, and an edited row's own time on its own day", async () => {
    const at = toUnixSeconds(new Date()) - 3600;
    core.saveTransaction.mockResolvedValue(40);
    await openForm({ kind: 'expense', editing: expense({ at, paid: false, accountId: null }) });
    expect(byLabel('پرداخت شده').getAttribute('data-state')).toBe('unchecked');
    expect(text()).toContain('از موجودی کم نمیشود و تا پرداخت یادآوری میشود');
    await submit();
    expect(core.saveTransaction).toHaveBeenCalledWith(expect.objectContaining({ paid: false, accountId: null, at }));
  });

  it('makes a new category once: a retry after a refused row reuses it', async () => {
    core.saveCategory.mockResolvedValue(77);
    core.saveTransaction.mockRejectedValueOnce('تاریخ نمیتواند در آینده باشد').mockResolvedValueOnce(41);
    const onclose = await openForm({ kind: 'expense' });
    expect(button('ذخیره').disabled).toBe(true);

    await type(byLabel('مبلغ'), '500000');
    await choose('دسته', 'دسته جدید…');
    await type(byLabel('نام دسته جدید'), 'بیمه');
    await submit();
    expect(core.saveCategory).toHaveBeenCalledWith({ id: null, name: 'بیمه', kind: 'expense' });
    expect(toasts.error).toHaveBeenCalledWith('تاریخ نمیتواند در آینده باشد');
    expect(onclose).not.toHaveBeenCalled();

    await submit();
    expect(core.saveCategory).toHaveBeenCalledTimes(1);
    expect(core.saveTransaction).toHaveBeenLastCalledWith(
      expect.objectContaining({ id: null, categoryId: 77, amount: 500000, accountId: 1, paid: true }),
    );
    expect(toasts.success).toHaveBeenCalledWith('ثبت شد');
    expect(onclose).toHaveBeenCalled();
  });

  it('writes a monthly expense for k + 1 months and reports the count the core answered', async () => {
    core.addMonthlyExpenses.mockResolvedValue(5);
    await openForm({ kind: 'expense' });
    await type(byLabel('مبلغ'), '1000000');
    await press(byLabel('تکرار ماهانه'));

    const today = noonOf(new Date());
    expect(button('ثبت برای 12 ماه')).toBeDefined();
    expect(text()).toContain(`12 ماه، روز ${jalaliParts(today).day} هر ماه (در ماههای کوتاهتر، روز آخر ماه) — جمع 12,000,000`);
    expect(text()).toContain('ماههای آینده پرداختنشده ثبت میشوند و نزدیک موعد یادآوری میشوند.');

    await submit();
    const [input, dates] = core.addMonthlyExpenses.mock.calls[0];
    expect(dates).toHaveLength(12);
    expect(dates[0]).toBe(toUnixSeconds(today));
    expect(input).toMatchObject({ kind: 'expense', amount: 1000000, paid: true });
    expect(toasts.success).toHaveBeenCalledWith(`هزینه برای 5 ماه ثبت شد (تا ${monthLabel(addJalaliMonths(today, 11))})`);
  });

  it.each([
    { kind: 'income', editing: null, title: 'ثبت درآمد', account: 'به حساب' },
    { kind: 'expense', editing: expense(), title: 'ویرایش هزینه', account: 'از حساب' },
    { kind: 'receipt', editing: null, title: 'دریافت از طرفحساب', account: 'به حساب' },
    { kind: 'payment', editing: null, title: 'پرداخت به طرفحساب', account: 'از حساب' },
  ] as const)('$title names its account "$account"', async ({ kind, editing, title, account }) => {
    await openForm({ kind, editing });
    expect(text()).toContain(title);
    expect(byLabel(account)).not.toBeNull();
    expect(byLabel('تکرار ماهانه')).toBeNull();
  });
});
