// The money page mounted with the core stubbed: deleting a row or a month of a
// monthly expense, the cards, and two quick month changes showing only the newest answer.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Transaction } from '$lib/api/types/books';
import type { ReportMoneyRow, ReportRows } from '$lib/api/types/reports';
import { addJalaliMonths, jalaliMonthStart, toUnixSeconds } from '$lib/format';
import { mountInBody, settleAfterFrame, unmountAll } from '../../test/mounted';

const core = {
  listTransactions: vi.fn<(from: number, to: number) => Promise<Transaction[]>>(),
  getReportRows: vi.fn<(from: number, to: number) => Promise<ReportRows>>(),
  deleteTransaction: vi.fn<(id: number, following: boolean) => Promise<null>>(),
  payExpense: vi.fn<(id: number, accountId: number, at: number) => Promise<null>>(),
};
const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({
  listTransactions: (from: number, to: number) => core.listTransactions(from, to),
  getReportRows: (from: number, to: number) => core.getReportRows(from, to),
  deleteTransaction: (id: number, following: boolean) => core.deleteTransaction(id, following),
  payExpense: (id: number, accountId: number, at: number) => core.payExpense(id, accountId, at),
}));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: MoneyPage } = await import('./MoneyPage.svelte');
const { confirmDialog } = await import('$lib/components/confirmDialog.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');

const row = (id: number, over: Partial<Transaction>): Transaction => ({
  id, kind: 'expense', at: toUnixSeconds(new Date()), amount: 100_000, accountId: 1, toAccountId: null, categoryId: null,
  partyId: null, title: '', note: '', paid: true, seriesId: null, invoiceId: null, invoiceNumber: null,
  invoiceKind: null, chequeId: null, accountName: 'صندوق', toAccountName: null, categoryName: null, partyName: null,
  ...over,
});
const money = (kind: ReportMoneyRow['kind'], amount: number): ReportMoneyRow => ({
  kind, at: 10, amount, categoryName: null, accountId: 1, toAccountId: null,
});
const report = (rows: ReportMoneyRow[]): ReportRows => ({ invoices: [], money: rows, productSales: [] });

beforeEach(() => {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
  lookupCache.accounts.set([{ id: 1, name: 'صندوق', kind: 'cash', openingBalance: 0, note: '', balance: 250_000 }]);
  core.getReportRows.mockResolvedValue(report([]));
});
afterEach(() => {
  confirmDialog.answerConfirm(false);
  unmountAll();
});

// Six turns, one more than the shared default, as this page has always waited.
const settle = () => settleAfterFrame();
async function openPage() {
  const { target } = mountInBody(MoneyPage);
  await settle();
  return target;
}
const button = (text: string, root: ParentNode = document) =>
  [...root.querySelectorAll('button')].find((b) => b.textContent!.trim() === text) as HTMLButtonElement;
const rowButton = (id: number, label: string) =>
  document.querySelector(`tr[data-row-id="${id}"] button[aria-label="${label}"]`) as HTMLButtonElement;
const card = (label: string) =>
  [...document.querySelectorAll('.surface-card')].find((c) => c.firstElementChild?.textContent === label)!.querySelector('.num')!.textContent;
async function press(element: HTMLElement) {
  element.click();
  await settle();
}

describe('MoneyPage', () => {
  it('deletes a month of a monthly expense, with or without the later months', async () => {
    core.listTransactions.mockResolvedValue([row(3, { seriesId: 1, title: 'اجاره' })]);
    core.deleteTransaction.mockResolvedValue(null);
    await openPage();

    await press(rowButton(3, 'حذف'));
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(dialog.textContent).toContain('حذف «اجاره»');
    expect(dialog.textContent).toContain('این هزینه ماهانه است. فقط همین ماه حذف شود، یا این ماه و همهٔ ماههای بعد از آن؟');
    await press(button('این ماه و ماههای بعد', dialog));
    expect(core.deleteTransaction).toHaveBeenLastCalledWith(3, true);
    expect(toasts.success).toHaveBeenLastCalledWith('این ماه و ماههای بعد حذف شد');

    await press(rowButton(3, 'حذف'));
    await press(button('فقط همین ماه', document.querySelector('[role="dialog"]')!));
    expect(core.deleteTransaction).toHaveBeenLastCalledWith(3, false);
    expect(toasts.success).toHaveBeenLastCalledWith('حذف شد');
  });

  it('asks before deleting any other row, and shows the core text when it refuses', async () => {
    core.listTransactions.mockResolvedValue([row(5, { title: 'قبض برق' })]);
    core.deleteTransaction.mockRejectedValue('حساب این ردیف حذف شده است؛ تغییر آن موجودی حساب حذفشده را عوض میکند');
    await openPage();

    await press(rowButton(5, 'حذف'));
    expect(confirmDialog.pending).toMatchObject({ title: '«قبض برق» حذف شود؟', confirmLabel: 'حذف' });
    confirmDialog.answerConfirm(true);
    await settle();
    expect(core.deleteTransaction).toHaveBeenCalledWith(5, false);
    expect(toasts.error).toHaveBeenCalledWith('حساب این ردیف حذف شده است؛ تغییر آن موجودی حساب حذفشده را عوض میکند');
    expect(toasts.success).not.toHaveBeenCalled();
  });

  it('counts paid money through the report rows and the unpaid card through the unpaid rows', async () => {
    core.listTransactions.mockResolvedValue([
      row(1, { kind: 'income', amount: 400_000 }),
      row(2, { paid: false, accountId: null, amount: 70_000, title: 'اجاره' }),
      row(3, { paid: false, accountId: null, amount: 30_000, title: 'حقوق' }),
    ]);
    core.getReportRows.mockResolvedValue(report([money('income', 400_000), money('expense', 90_000), money('payment', 10_000)]));
    await openPage();
    expect([card('پول آمده در ماه'), card('پول رفته در ماه'), card('هزینههای ماه'), card('هزینه پرداختنشده ماه')]).toEqual([
      '400,000', '100,000', '90,000', '100,000',
    ]);
    expect(document.body.textContent).toContain('پرداختنشده (از موجودی کم نشده است)');
    expect(document.querySelectorAll('tr[data-row-id="2"], tr[data-row-id="3"]')).toHaveLength(2);
  });

  it('pays an unpaid expense from the chosen account on the chosen day', async () => {
    core.listTransactions.mockResolvedValue([row(2, { paid: false, accountId: null, amount: 70_000, title: 'اجاره' })]);
    core.payExpense.mockResolvedValue(null);
    await openPage();
    await press(button('پرداخت شد', document.querySelector('tr[data-row-id="2"]')!));
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(dialog.textContent).toContain('پرداخت هزینه');
    expect(dialog.textContent!.replace(/\s+/g, ' ')).toContain('«اجاره» — 70,000');
    expect(dialog.querySelector('[aria-label="از حساب"]')!.textContent!.trim()).toBe('صندوق');
    const before = Math.floor(Date.now() / 1000);
    await press(button('ثبت پرداخت', dialog));
    expect(core.payExpense).toHaveBeenCalledWith(2, 1, expect.any(Number));
    expect(core.payExpense.mock.calls[0][2]).toBeGreaterThanOrEqual(before);
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  it('shows every failed load; a month that failed shows its failure, never the rows of the month kept', async () => {
    core.listTransactions.mockResolvedValueOnce([row(5, { title: 'قبض برق' })]);
    await openPage();
    core.listTransactions.mockRejectedValue('خواندن تراکنشها ناموفق بود: disk I/O error');
    await press(document.querySelector('[aria-label="ماه بعد"]') as HTMLElement);
    await press(document.querySelector('[aria-label="ماه بعد"]') as HTMLElement);
    expect(toasts.error.mock.calls).toEqual([
      ['خواندن تراکنشها ناموفق بود: disk I/O error'],
      ['خواندن تراکنشها ناموفق بود: disk I/O error'],
    ]);
    expect(document.querySelector('tr[data-row-id="5"]')).toBeNull();
    expect(document.querySelector('[data-period-failed]')?.textContent).toBe('خواندن تراکنشها ناموفق بود: disk I/O error');
    expect(card('پول رفته در ماه')).toBe('…');

    // Back to the month that was read: its rows at once, while it is asked again.
    core.listTransactions.mockImplementation(() => new Promise(() => {}));
    (document.querySelector('[aria-label="ماه قبل"]') as HTMLElement).click();
    (document.querySelector('[aria-label="ماه قبل"]') as HTMLElement).click();
    await settle();
    expect(document.querySelector('tr[data-row-id="5"]')).not.toBeNull();
  });

  it('before the first answer shows neither the empty-month text nor zero cards', async () => {
    core.listTransactions.mockImplementation(() => new Promise(() => {}));
    await openPage();
    expect(document.body.textContent).not.toContain('در این ماه ردیفی ثبت نشده است.');
    expect(document.querySelector('[data-period-waiting]')).not.toBeNull();
    expect(card('پول آمده در ماه')).toBe('…');
  });

  it('shows only the answer of the newest month after two quick changes', async () => {
    const pending: ((rows: Transaction[]) => void)[] = [];
    core.listTransactions.mockResolvedValueOnce([]);
    await openPage();
    core.listTransactions.mockImplementation(() => new Promise((resolve) => pending.push(resolve)));

    await press(document.querySelector('[aria-label="ماه بعد"]') as HTMLElement);
    await press(document.querySelector('[aria-label="ماه بعد"]') as HTMLElement);
    const start = jalaliMonthStart(new Date());
    expect(core.listTransactions.mock.calls.slice(1)).toEqual([
      [toUnixSeconds(addJalaliMonths(start, 1)), toUnixSeconds(addJalaliMonths(start, 2))],
      [toUnixSeconds(addJalaliMonths(start, 2)), toUnixSeconds(addJalaliMonths(start, 3))],
    ]);
    pending[1]([row(8, { title: 'ماه دوم' })]);
    await settle();
    pending[0]([row(7, { title: 'ماه اول' })]);
    await settle();
    expect(document.querySelector('tr[data-row-id="8"]')).not.toBeNull();
    expect(document.querySelector('tr[data-row-id="7"]')).toBeNull();
  });
});
