import { describe, expect, it } from 'vitest';
import { applyFutureRule, isFutureDay, offersWholeBalance, timeToSend, type PaidState } from './transactionFormRules';

describe('future-expense rule', () => {
  const now = new Date(2025, 4, 10, 23, 59, 30);

  it.each([
    { name: 'today at noon', day: new Date(2025, 4, 10, 12), want: false },
    { name: "tomorrow's midnight", day: new Date(2025, 4, 11, 0), want: true },
    { name: 'tomorrow at noon', day: new Date(2025, 4, 11, 12), want: true },
    { name: 'yesterday', day: new Date(2025, 4, 9, 12), want: false },
  ])('$name is future: $want', ({ day, want }) => {
    expect(isFutureDay(day, now)).toBe(want);
  });

  const on: PaidState = { paid: true, autoUnpaid: false };
  const auto: PaidState = { paid: false, autoUnpaid: true };
  const own: PaidState = { paid: false, autoUnpaid: false };

  it.each([
    { name: 'a future date turns paid off and remembers it', state: on, kind: 'expense', future: true, want: auto },
    { name: 'back to today turns it on again', state: auto, kind: 'expense', future: false, want: on },
    { name: "the user's own unpaid stays when the date is today", state: own, kind: 'expense', future: false, want: own },
    { name: "the user's own unpaid stays on a future date", state: own, kind: 'expense', future: true, want: own },
    { name: 'other kinds are never changed', state: on, kind: 'income', future: true, want: on },
  ] as const)('$name', ({ state, kind, future, want }) => {
    expect(applyFutureRule(state, kind, future)).toEqual(want);
  });
});

describe('timeToSend', () => {
  const now = new Date(2025, 4, 10, 15, 20, 7);
  const at = new Date(2025, 4, 3, 9, 41).getTime() / 1000;

  it.each([
    { name: 'an edited row on its own day keeps its time', editing: { at }, chosen: new Date(2025, 4, 3, 12), want: at },
    {
      name: 'an edited row moved to another day stands at 12:00',
      editing: { at },
      chosen: new Date(2025, 4, 4, 12),
      want: new Date(2025, 4, 4, 12).getTime() / 1000,
    },
    { name: 'a new row for today takes the current time', editing: null, chosen: new Date(2025, 4, 10, 12), want: now.getTime() / 1000 },
    {
      name: 'a new row for another day stands at 12:00',
      editing: null,
      chosen: new Date(2025, 4, 1, 12),
      want: new Date(2025, 4, 1, 12).getTime() / 1000,
    },
  ])('$name', ({ editing, chosen, want }) => {
    expect(timeToSend(editing, chosen, now)).toBe(want);
  });
});

describe('offersWholeBalance', () => {
  it.each([
    { kind: 'receipt', isNew: true, balance: 10, want: true },
    { kind: 'receipt', isNew: true, balance: -10, want: false },
    { kind: 'payment', isNew: true, balance: -10, want: true },
    { kind: 'payment', isNew: false, balance: -10, want: false },
    { kind: 'payment', isNew: true, balance: 0, want: false },
  ] as const)('$kind new=$isNew balance=$balance → $want', ({ kind, isNew, balance, want }) => {
    expect(offersWholeBalance(kind, isNew, balance)).toBe(want);
  });
});
