import { describe, expect, it } from 'vitest';
import type { Party } from '$lib/api/types/parties';
import { filterParties, partyCards, quickMoneyKind, signedOpening, splitOpening, type PartyFilter } from './partyFigures';

// A full reply row (a reply always carries the balance); the keys the figures do not read hold neutral values.
const party = (id: number, kind: Party['kind'], balance = 0): Party => ({
  id,
  name: `p${id}`,
  phone: '',
  address: '',
  note: '',
  kind,
  openingBalance: 0,
  balance,
});

describe('parties page figures', () => {
  const parties = [party(1, 'customer', 500), party(2, 'supplier', -300), party(3, 'customer', 0), party(4, 'supplier')];

  it.each<{ filter: PartyFilter; ids: number[] }>([
    { filter: 'all', ids: [1, 2, 3, 4] },
    { filter: 'customer', ids: [1, 3] },
    { filter: 'supplier', ids: [2, 4] },
    { filter: 'debtors', ids: [1] },
    { filter: 'creditors', ids: [2] },
  ])('filter $filter keeps $ids', ({ filter, ids }) => {
    expect(filterParties(parties, filter).map((p) => p.id)).toEqual(ids);
  });

  it('sums the cards over every party', () => {
    expect(partyCards(parties)).toEqual({ count: 4, receivable: 500, payable: 300 });
  });

  it.each([
    { balance: -1, want: 'payment' },
    { balance: 0, want: 'receipt' },
    { balance: 10, want: 'receipt' },
    { balance: undefined, want: 'receipt' },
  ])('balance $balance offers $want', ({ balance, want }) => {
    expect(quickMoneyKind(balance)).toBe(want);
  });

  it.each([
    { opening: 500, amount: 500, direction: 'owes' },
    { opening: -500, amount: 500, direction: 'owed' },
    { opening: 0, amount: 0, direction: 'owes' },
  ] as const)('opening $opening shows $amount $direction and saves back unchanged', ({ opening, amount, direction }) => {
    expect(splitOpening(opening)).toEqual({ amount, direction });
    expect(signedOpening(amount, direction)).toBe(opening);
  });
});
