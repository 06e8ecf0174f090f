// The accounts page's rules: an opening balance as amount and direction, and the category add rule.
import type { AccountKind } from '$lib/api/types/books';

/** have: the account held money when the shop began; short: it was overdrawn (bank only). */
export type OpeningDirection = 'have' | 'short';

export function openingParts(openingBalance: number): { amount: number; direction: OpeningDirection } {
  return { amount: Math.abs(openingBalance), direction: openingBalance < 0 ? 'short' : 'have' };
}

/** Only a bank account opens below zero; a cash account opens at the amount whatever was chosen. */
export function openingBalanceToSend(kind: AccountKind, amount: number, direction: OpeningDirection): number {
  return kind === 'bank' && direction === 'short' && amount !== 0 ? -amount : amount;
}

/** The add button is active once the text holds more than blanks; the text is sent as typed. */
export const canAddCategory = (text: string) => text.trim() !== '';

/** The delete question: the word, then the name between « and ». */
export const deleteQuestion = (word: string, name: string) => `${word} «${name}» حذف شود؟`;
