// The money page's month table drawn in a DOM: each row's sign and colour, the
// kind and account cells, the monthly badge, and the buttons only editable rows get.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Transaction } from '$lib/api/types/books';
import MonthTable from './MonthTable.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

const row = (id: number, over: Partial<Transaction>): Transaction => ({
  id, kind: 'expense', at: 1_730_000_000, amount: 1_250_000, accountId: 1, toAccountId: null, categoryId: null,
  partyId: null, title: '', note: '', paid: true, seriesId: null, invoiceId: null, invoiceNumber: null,
  invoiceKind: null, chequeId: null, accountName: 'صندوق', toAccountName: null, categoryName: null, partyName: null,
  ...over,
});

afterEach(unmountAll);

function draw(rows: Transaction[]) {
  const onedit = vi.fn();
  const ondelete = vi.fn();
  const { target } = mountInBody(MonthTable, { rows, resetKey: 0, onedit, ondelete });
  return { target, onedit, ondelete };
}

const cells = (target: HTMLElement, id: number) =>
  [...target.querySelectorAll(`tr[data-row-id="${id}"] td`)].map((td) => td.textContent!.replace(/\s+/g, ' ').trim());

describe('money month table', () => {
  it.each([
    { name: 'income is signed + in the up colour', over: { kind: 'income' }, amount: '+1,250,000', tone: 'text-up' },
    { name: 'a receipt is signed +', over: { kind: 'receipt', partyName: 'رضا' }, amount: '+1,250,000', tone: 'text-up' },
    { name: 'an expense is signed with U+2212', over: { kind: 'expense' }, amount: '\u22121,250,000', tone: 'text-down' },
    { name: 'a payment is signed with U+2212', over: { kind: 'payment', partyName: 'رضا' }, amount: '\u22121,250,000', tone: 'text-down' },
    { name: 'a transfer is unsigned', over: { kind: 'transfer', toAccountName: 'بانک' }, amount: '1,250,000', tone: '' },
  ] as const)('$name', ({ over, amount, tone }) => {
    const { target } = draw([row(1, over)]);
    const shown = target.querySelector('[data-amount]')!;
    expect(shown.textContent).toBe(amount);
    for (const colour of ['text-up', 'text-down']) expect(shown.classList.contains(colour)).toBe(colour === tone);
  });

  it('shows the category beside the kind only with a title, and the target account of a transfer', () => {
    const { target } = draw([
      row(1, { title: 'قبض برق', categoryName: 'قبوض', note: 'دی ماه' }),
      row(2, { categoryName: 'قبوض' }),
      row(3, { kind: 'transfer', toAccountName: 'بانک ملت' }),
      row(4, { kind: 'receipt', accountName: null, partyName: 'رضا', title: 'بیعانه' }),
    ]);
    expect(cells(target, 1).slice(1, 4)).toEqual(['قبض برق دی ماه', 'هزینه· قبوض', 'صندوق']);
    expect(cells(target, 2).slice(1, 4)).toEqual(['قبوض', 'هزینه', 'صندوق']);
    expect(cells(target, 3).slice(1, 4)).toEqual(['انتقال به بانک ملت', 'انتقال', 'صندوق← بانک ملت']);
    expect(cells(target, 4).slice(1, 4)).toEqual(['بیعانه رضا', 'دریافت', '—']);
  });

  it('marks a month of a monthly expense and gives edit and delete only to rows of no invoice and no cheque', () => {
    const { target, onedit, ondelete } = draw([
      row(1, { seriesId: 1, title: 'اجاره' }),
      row(2, { kind: 'receipt', invoiceId: 9, invoiceNumber: 12, invoiceKind: 'sale', partyName: 'رضا' }),
      row(3, { kind: 'income', chequeId: 4, title: 'چک شماره 55' }),
    ]);
    expect(cells(target, 1)[1]).toBe('اجاره ماهانه');
    const buttons = (id: number) => [...target.querySelectorAll(`tr[data-row-id="${id}"] button`)];
    expect(buttons(1).map((b) => b.getAttribute('aria-label'))).toEqual(['ویرایش', 'حذف']);
    expect(buttons(2)).toHaveLength(0);
    expect(buttons(3)).toHaveLength(0);
    (buttons(1)[1] as HTMLButtonElement).click();
    expect(ondelete).toHaveBeenCalledWith(expect.objectContaining({ id: 1 }));
    expect(onedit).not.toHaveBeenCalled();
  });

  it('says so when the month has no rows', () => {
    const { target } = draw([]);
    expect(target.textContent!.trim()).toBe('در این ماه ردیفی ثبت نشده است.');
  });
});
