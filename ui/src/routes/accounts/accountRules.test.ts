import { describe, expect, it } from 'vitest';
import { canAddCategory, deleteQuestion, openingBalanceToSend, openingParts } from './accountRules';

describe('opening balance', () => {
  it.each([
    ['a bank account in debt opens below zero', 'bank', 2_000_000, 'short', -2_000_000],
    ['a bank account with money', 'bank', 2_000_000, 'have', 2_000_000],
    ['a cash account ignores a direction left from bank', 'cash', 2_000_000, 'short', 2_000_000],
    ['zero stays zero', 'bank', 0, 'short', 0],
  ] as const)('%s', (_name, kind, amount, direction, want) => {
    expect(openingBalanceToSend(kind, amount, direction)).toBe(want);
  });

  it.each([
    [-2_000_000, { amount: 2_000_000, direction: 'short' }],
    [500, { amount: 500, direction: 'have' }],
    [0, { amount: 0, direction: 'have' }],
  ] as const)('%d is shown as %o', (balance, want) => {
    expect(openingParts(balance)).toEqual(want);
  });
});

describe('category add rule', () => {
  it.each([
    ['', false],
    ['   ', false],
    ['\t\n', false],
    [' بیمه ', true],
  ])('%j can be added: %s', (text, want) => {
    expect(canAddCategory(text)).toBe(want);
  });

  it('asks with the name between guillemets', () => {
    expect(deleteQuestion('دسته', 'بیمه')).toBe('دسته «بیمه» حذف شود؟');
  });
});
