// The cheque form mounted in a DOM with the core's answers stubbed: a category only without a party,
// the due time at 12:00 of the chosen day, the save held at a zero amount, and a refusal keeping the form.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Cheque, ChequeInput } from '$lib/api/types/books';
import type { Party } from '$lib/api/types/parties';
import { bodyText as text, mountInBody, settle, unmountAll } from '../../test/mounted';

const core = { saveCheque: vi.fn<(input: ChequeInput) => Promise<number>>() };
const toasts = { error: vi.fn(), success: vi.fn() };
vi.mock('$lib/api/shopCommands', () => ({ saveCheque: (input: ChequeInput) => core.saveCheque(input) }));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (t: string) => toasts.error(t), success: (t: string) => toasts.success(t), warning: vi.fn(), action: vi.fn() },
}));

const { default: ChequeForm } = await import('./ChequeForm.svelte');
const { lookupCache } = await import('$lib/stores/lookupCache.svelte');

const party = (id: number, name: string, kind: Party['kind']): Party => ({
  id, name, phone: '', address: '', note: '', kind, openingBalance: 0, balance: 0,
});

beforeEach(() => {
  for (const fn of [...Object.values(core), ...Object.values(toasts)]) fn.mockReset();
  core.saveCheque.mockResolvedValue(1);
  lookupCache.parties.set([party(1, 'رضا محمدی', 'customer'), party(2, 'پخش البرز', 'supplier')]);
  lookupCache.categories.set([
    { id: 5, name: 'اجاره', kind: 'expense' },
    { id: 6, name: 'سایر درآمدها', kind: 'income' },
  ]);
});
afterEach(unmountAll);

async function openForm(props: { kind: Cheque['kind']; editing?: Cheque | null }) {
  const onclose = vi.fn();
  mountInBody(ChequeForm as never, { ...props, onclose });
  await settle();
  return onclose;
}

const button = (text: string) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent!.trim() === text) as HTMLButtonElement;
const categoryField = () => document.querySelector('[aria-label="دسته"]');

async function typeAmount(value: string) {
  const input = document.getElementById('cheque-amount') as HTMLInputElement;
  input.value = value;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  await settle();
}

async function save() {
  (document.querySelector('form') as HTMLFormElement).requestSubmit();
  await settle();
}

const pending = (over: Partial<Cheque>): Cheque => ({
  id: 4, kind: 'issued', partyId: null, categoryId: 5, amount: 900, dueAt: 0, number: '12', bank: 'ملت', note: '',
  status: 'pending', settledAt: null, partyName: null, categoryName: 'اجاره', accountName: null, ...over,
});

describe('ChequeForm', () => {
  it('hides the category once a party is chosen and saves the cheque without one', async () => {
    await openForm({ kind: 'issued', editing: pending({}) });
    expect(categoryField()).not.toBeNull();
    expect(text()).toContain('بدون طرفحساب، چک هنگام پاس شدن یک هزینه حساب میشود (مثلاً چک اجاره).');

    (document.querySelector('button[aria-label="بدون طرفحساب"]') as HTMLButtonElement).click();
    await settle();
    const supplier = [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent!.includes('پخش البرز'));
    (supplier as HTMLElement).click();
    await settle();
    expect(categoryField()).toBeNull();
    expect(text()).toContain('مبلغ چک از همین حالا از بدهی شما به او کم میشود؛ اگر برگشت بخورد، برمیگردد.');

    await save();
    expect(core.saveCheque).toHaveBeenCalledTimes(1);
    expect(core.saveCheque.mock.calls[0][0]).toMatchObject({ id: 4, kind: 'issued', partyId: 2, categoryId: null, amount: 900 });
    expect(toasts.success).toHaveBeenCalledWith('چک ثبت شد');
  });

  it('keeps the category of a cheque without a party and dates it 12:00 of its due day', async () => {
    const due = new Date(2024, 2, 20, 0, 0, 0); // saved at midnight, shown and sent back at noon
    await openForm({ kind: 'issued', editing: pending({ dueAt: due.getTime() / 1000 }) });
    await save();
    expect(core.saveCheque.mock.calls[0][0]).toMatchObject({
      categoryId: 5,
      dueAt: new Date(2024, 2, 20, 12, 0, 0).getTime() / 1000,
    });
  });

  it('enters a new received cheque for today at 12:00 and holds the save at a zero amount', async () => {
    const onclose = await openForm({ kind: 'received' });
    expect(text()).toContain('چک دریافتی جدید');
    expect(text()).toContain('از چه کسی');
    expect(button('ذخیره').disabled).toBe(true);
    await save();
    expect(core.saveCheque).not.toHaveBeenCalled();

    await typeAmount('2500000');
    expect(button('ذخیره').disabled).toBe(false);
    await save();
    const noon = new Date();
    noon.setHours(12, 0, 0, 0);
    expect(core.saveCheque.mock.calls[0][0]).toEqual({
      id: null, kind: 'received', partyId: null, categoryId: null, amount: 2500000,
      dueAt: noon.getTime() / 1000, number: '', bank: '', note: '',
    });
    await settle();
    expect(onclose).toHaveBeenCalled();
  });

  it('shows the refusal and stays open', async () => {
    core.saveCheque.mockRejectedValue('فقط چک در جریان قابل ویرایش است');
    const onclose = await openForm({ kind: 'issued', editing: pending({}) });
    await save();
    expect(toasts.error).toHaveBeenCalledWith('فقط چک در جریان قابل ویرایش است');
    expect(toasts.success).not.toHaveBeenCalled();
    expect(onclose).not.toHaveBeenCalled();
    expect(document.querySelector('form')).not.toBeNull();
  });
});
