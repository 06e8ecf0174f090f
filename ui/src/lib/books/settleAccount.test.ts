import { describe, expect, it } from 'vitest';
import { proposedAccount } from './settleAccount';

describe('proposedAccount', () => {
  const cash = { id: 1, kind: 'cash' as const };
  const bank = { id: 2, kind: 'bank' as const };
  it.each([
    { name: 'prefers the first bank account', accounts: [cash, bank], preferBank: true, want: 2 },
    { name: 'falls back to the first account without a bank', accounts: [cash], preferBank: true, want: 1 },
    { name: 'takes the first account otherwise', accounts: [cash, bank], preferBank: false, want: 1 },
    { name: 'proposes nothing without accounts', accounts: [], preferBank: true, want: null },
  ])('$name', ({ accounts, preferBank, want }) => {
    expect(proposedAccount(accounts, preferBank)).toBe(want);
  });
});
