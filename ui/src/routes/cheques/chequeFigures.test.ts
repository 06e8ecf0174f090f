import { describe, expect, it } from 'vitest';
import type { Cheque } from '$lib/api/types/books';
import { chequeActions, dueTone, pendingTotals, shownCheques, type StatusFilter } from './chequeFigures';

// A full reply row; the keys the figures do not read hold neutral values.
const cheque = (id: number, kind: Cheque['kind'], status: Cheque['status'], amount: number): Cheque => ({
  id,
  kind,
  partyId: null,
  categoryId: null,
  amount,
  dueAt: 1000 + id,
  number: '',
  bank: '',
  note: '',
  status,
  settledAt: null,
  partyName: null,
  categoryName: null,
  accountName: null,
});

describe('cheques page figures', () => {
  const cheques = [
    cheque(1, 'received', 'pending', 100),
    cheque(2, 'issued', 'pending', 70),
    cheque(3, 'received', 'pending', 50),
    cheque(4, 'received', 'cleared', 1000),
    cheque(5, 'issued', 'bounced', 2000),
    cheque(6, 'received', 'bounced', 3000),
  ];

  it.each<{ kind: Cheque['kind']; status: StatusFilter; ids: number[] }>([
    { kind: 'received', status: 'pending', ids: [1, 3] },
    { kind: 'received', status: 'all', ids: [1, 3, 4, 6] },
    { kind: 'issued', status: 'pending', ids: [2] },
    { kind: 'issued', status: 'all', ids: [2, 5] },
  ])('$kind / $status shows $ids; the cards stay 150 and 70', ({ kind, status, ids }) => {
    expect(shownCheques(cheques, kind, status).map((c) => c.id)).toEqual(ids);
    expect(pendingTotals(cheques)).toEqual({ received: 150, issued: 70 });
  });

  it('totals nothing without pending cheques', () => {
    expect(pendingTotals([cheque(4, 'received', 'cleared', 1000)])).toEqual({ received: 0, issued: 0 });
  });

  it.each([
    { status: 'pending' as const, want: ['clear', 'bounce', 'edit', 'delete'] },
    { status: 'cleared' as const, want: ['reopen'] },
    { status: 'bounced' as const, want: ['reopen', 'delete'] },
  ])('a $status cheque offers $want', ({ status, want }) => {
    expect(chequeActions({ status })).toEqual(want);
  });

  it.each([
    { days: -1, want: 'past' },
    { days: 0, want: 'soon' },
    { days: 3, want: 'soon' },
    { days: 4, want: 'later' },
  ])('due in $days days reads $want', ({ days, want }) => {
    expect(dueTone(days)).toBe(want);
  });
});
