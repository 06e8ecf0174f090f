// What the parties page derives from the shared party list.
import type { Party, PartyKind } from '$lib/api/types/parties';

export type PartyFilter = 'all' | PartyKind | 'debtors' | 'creditors';
/** owes: the party owes the shop (positive); owed: the shop owes the party (negative). */
export type OpeningDirection = 'owes' | 'owed';

export function filterParties(parties: readonly Party[], filter: PartyFilter): Party[] {
  return parties.filter((p) => {
    const balance = p.balance ?? 0;
    switch (filter) {
      case 'all':
        return true;
      case 'debtors':
        return balance > 0;
      case 'creditors':
        return balance < 0;
      default:
        return p.kind === filter;
    }
  });
}

export interface PartyCards {
  count: number;
  /** What others owe the shop. */
  receivable: number;
  /** What the shop owes others, as a positive number. */
  payable: number;
}

export function partyCards(parties: readonly Party[]): PartyCards {
  let receivable = 0;
  let payable = 0;
  for (const p of parties) {
    const balance = p.balance ?? 0;
    if (balance > 0) receivable += balance;
    else payable -= balance;
  }
  return { count: parties.length, receivable, payable };
}

/** The row's quick button: pay a party the shop owes, else receive. */
export function quickMoneyKind(balance: number | undefined): 'payment' | 'receipt' {
  return (balance ?? 0) < 0 ? 'payment' : 'receipt';
}

export function signedOpening(amount: number, direction: OpeningDirection): number {
  return direction === 'owed' ? -amount : amount;
}

export function splitOpening(openingBalance: number | undefined): { amount: number; direction: OpeningDirection } {
  const value = openingBalance ?? 0;
  return { amount: Math.abs(value), direction: value < 0 ? 'owed' : 'owes' };
}
