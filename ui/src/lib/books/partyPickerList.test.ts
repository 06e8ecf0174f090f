import { describe, expect, it } from 'vitest';
import type { Party } from '$lib/api/types/parties';
import { pickerEntries, pickerOrder, quickAddName } from './partyPickerList';

// The list helpers read only these keys.
const party = (id: number, name: string, kind: Party['kind']): Pick<Party, 'id' | 'name' | 'kind'> => ({ id, name, kind });

describe('party picker list', () => {
  const parties = [party(1, 'آرش', 'customer'), party(2, 'بهمن', 'supplier'), party(3, 'پرویز', 'customer'), party(4, 'تینا', 'supplier')];

  it.each([
    { kind: 'supplier' as const, ids: [2, 4, 1, 3] },
    { kind: 'customer' as const, ids: [1, 3, 2, 4] },
  ])('a $kind picker lists its own kind first', ({ kind, ids }) => {
    expect(pickerOrder(parties, kind).map((p) => p.id)).toEqual(ids);
  });

  it('shows at most 200 entries and counts the rest', () => {
    const many = Array.from({ length: 205 }, (_, i) => i);
    expect(pickerEntries(many)).toMatchObject({ hidden: 5 });
    expect(pickerEntries(many).shown).toHaveLength(200);
    expect(pickerEntries([1, 2])).toEqual({ shown: [1, 2], hidden: 0 });
  });

  it.each([
    { name: 'an empty search', search: '', want: null },
    { name: 'blanks only', search: '   ', want: null },
    { name: 'a name that exists exactly', search: 'آرش', want: null },
    { name: 'an existing name with blanks around', search: '  آرش ', want: null },
    { name: 'a part of an existing name', search: 'آر', want: 'آر' },
    { name: 'a new name, trimmed', search: ' کاوه  ', want: 'کاوه' },
  ])('quick add for $name: $want', ({ search, want }) => {
    expect(quickAddName(search, parties)).toBe(want);
  });
});
