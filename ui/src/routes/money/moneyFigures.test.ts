import { describe, expect, it } from 'vitest';
import type { Transaction } from '$lib/api/types/books';
import type { ReportMoneyRow } from '$lib/api/types/reports';
import { isEditable, monthCards, paidRows, unpaidRows, type RowFilter } from './moneyFigures';
import { transactionRow } from '../../test/records';

// A full reply row; the keys the figures do not read hold neutral values.
const row = (id: number, kind: Transaction['kind'], amount: number, paid = true, at = 1000 - id): Transaction =>
  transactionRow({ id, kind, at, amount, paid });

const reportRow = (kind: ReportMoneyRow['kind'], amount: number): ReportMoneyRow => ({
  kind,
  at: 10,
  amount,
  categoryName: null,
  accountId: 1,
  toAccountId: kind === 'transfer' ? 2 : null,
});

describe('money page figures', () => {
  const rows = [
    row(1, 'income', 40),
    row(2, 'expense', 40),
    row(3, 'receipt', 60),
    row(4, 'transfer', 999),
    row(5, 'payment', 0),
    row(6, 'expense', 20, false, 900),
    row(7, 'expense', 10, false, 800),
  ];

  it('fills the four cards from the paid report rows and the unpaid rows', () => {
    const report = [reportRow('income', 40), reportRow('expense', 40), reportRow('receipt', 60), reportRow('transfer', 999)];
    expect(monthCards(report, unpaidRows(rows))).toEqual({ moneyIn: 100, moneyOut: 40, expenses: 40, unpaid: 30 });
    expect(monthCards([], [])).toEqual({ moneyIn: 0, moneyOut: 0, expenses: 0, unpaid: 0 });
  });

  it('lists unpaid rows oldest first', () => {
    expect(unpaidRows(rows).map((r) => r.id)).toEqual([7, 6]);
  });

  it.each<{ filter: RowFilter; ids: number[] }>([
    { filter: 'all', ids: [1, 2, 3, 4, 5] },
    { filter: 'expense', ids: [2] },
    { filter: 'income', ids: [1] },
    { filter: 'party', ids: [3, 5] },
    { filter: 'transfer', ids: [4] },
  ])('filter $filter keeps the paid rows $ids in the core order', ({ filter, ids }) => {
    expect(paidRows(rows, filter).map((r) => r.id)).toEqual(ids);
  });

  it.each([
    { name: 'a plain row', extra: {}, want: true },
    { name: "an invoice's payment", extra: { invoiceId: 3 }, want: false },
    { name: "a cheque's clearing", extra: { chequeId: 8 }, want: false },
  ])('$name editable: $want', ({ extra, want }) => {
    expect(isEditable({ ...row(1, 'receipt', 5), invoiceId: null, chequeId: null, ...extra })).toBe(want);
  });
});
