// How money reads on screen: whole units, a comma every three digits, Latin digits.
import type { TransactionKind } from '$lib/api/types/books';

/** The minus sign that pages drawing their own sign put before an absolute amount. */
export const MINUS_SIGN = '\u2212';

const amountFormatter = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/**
 * A whole number with grouped digits (1,234,567) and an ASCII "-" for negatives.
 * Halves round toward +infinity, as Math.round does.
 */
export function formatAmount(value: number | bigint): string {
  // A bigint is a whole figure already, written digit for digit however large.
  if (typeof value === 'bigint') return amountFormatter.format(value);
  // `+ 0` turns a rounded -0 into 0, which would otherwise print as "-0".
  return amountFormatter.format(Math.round(value) + 0);
}

/** How a money row of a kind moves the shop's money: +1 in, -1 out, 0 for a transfer. */
export function moneySign(kind: TransactionKind | string): 1 | 0 | -1 {
  if (kind === 'income' || kind === 'receipt') return 1;
  if (kind === 'transfer') return 0;
  return -1;
}
