import { describe, expect, it } from 'vitest';
import { searchVehicles } from '$lib/workshop/searchVehicles.reference';
import { emptyMatchNote, enterDecision, ownerFieldDisabled, plateMatches, type PlateSearch } from './matches';

const car = (id: number, plate: string, partyName: string | null = null, model = '', partyPhone: string | null = null) => ({
  id,
  plate,
  model,
  partyName,
  partyPhone,
});

// Newest first, as the vehicle list comes. 3 and 6 share a plate key (Arabic yeh typed once).
const vehicles = [
  car(1, '12 ب 345 ایران 67', 'علی رضایی', 'پژو 206', '09121111111'),
  car(2, '12 ب 346 ایران 67', 'علی محمدی', 'پراید'),
  car(3, '55 ی 111 ایران 22', 'رضا کریمی'),
  car(4, '12 ج 347 ایران 10', 'علی اکبری'),
  car(5, '12 د 348 ایران 11', 'علی نوری'),
  car(6, '55 ي 111 ایران 22', 'مینا کریمی'),
  car(7, '77 س 777 ایران 77', 'علی صادقی'),
  car(8, '12 ط 349 ایران 12', 'علیرضا ملکی'),
];

const search = (plateQuery: string, plateValue = '', ownerText = ''): PlateSearch => ({ plateQuery, plateValue, ownerText });
const ids = (list: { id: number }[]) => list.map((v) => v.id);

describe('plateMatches', () => {
  const cases: { name: string; search: PlateSearch; want: number[] }[] = [
    { name: 'nothing typed: no matches', search: search(''), want: [] },
    { name: 'white space in the plate counts as blank', search: search('  ', '', ''), want: [] },
    { name: 'blank plate, owner text: the first 5 owner matches', search: search('', '', 'علی'), want: [1, 2, 4, 5, 7] },
    { name: 'blank plate, owner phone', search: search('', '', '0912111'), want: [1] },
    { name: 'partial plate: the first 4 of searchVehicles', search: search('12'), want: [1, 2, 3, 4] },
    { name: 'partial plate ignores the owner text', search: search('77', '', 'مینا'), want: [7] },
    { name: 'complete plate: its one vehicle', search: search('12ب34567', '12 ب 345 ایران 67'), want: [1] },
    {
      name: 'complete plate shared by two vehicles lists both',
      search: search('55ی11122', '55 ی 111 ایران 22'),
      want: [3, 6],
    },
    {
      name: 'complete unknown plate falls back to the plate query',
      search: search('12ب99967', '12 ب 999 ایران 67'),
      want: [],
    },
  ];
  it.each(cases)('$name', ({ search: input, want }) => {
    expect(ids(plateMatches(vehicles, input))).toEqual(want);
  });

  it('a complete plate key is not capped at 4', () => {
    const many = Array.from({ length: 7 }, (_, i) => car(i + 1, '33 ق 333 ایران 44'));
    expect(plateMatches(many, search('33ق33344', '33 ق 333 ایران 44'))).toHaveLength(7);
  });

  it('partial plate matches are the first 4 that searchVehicles finds', () => {
    for (const query of ['1', '12', '2', 'ب3', '55ی', 'x']) {
      expect(ids(plateMatches(vehicles, search(query)))).toEqual(ids(searchVehicles(vehicles, query).slice(0, 4)));
    }
  });
});

describe('enterDecision', () => {
  const one = [vehicles[0]];
  const cases = [
    { name: 'one match opens its invoice', matches: one, plate: '', want: { action: 'invoice', vehicle: vehicles[0] } },
    { name: 'one match on a complete plate opens its invoice', matches: one, plate: '12 ب 345 ایران 67', want: { action: 'invoice', vehicle: vehicles[0] } },
    { name: 'no match, complete plate: register it', matches: [], plate: '12 ب 999 ایران 67', want: { action: 'register', plate: '12 ب 999 ایران 67' } },
    { name: 'no match, incomplete plate: nothing', matches: [], plate: '', want: { action: 'none' } },
    { name: 'two vehicles of one key: nothing', matches: [vehicles[2], vehicles[5]], plate: '55 ی 111 ایران 22', want: { action: 'none' } },
  ];
  it.each(cases)('$name', ({ matches, plate, want }) => {
    expect(enterDecision(matches, plate, true)).toEqual(want);
  });
  it('before the vehicle list is read, no match registers nothing (the plate may well be registered)', () => {
    expect(enterDecision([], '12 ب 345 ایران 67', false)).toEqual({ action: 'none' });
    expect(enterDecision(one, '', false)).toEqual({ action: 'invoice', vehicle: vehicles[0] });
  });
});

describe('the card around the matches', () => {
  it.each([
    ['', false],
    ['   ', false],
    ['1', true],
  ])('plate query %j disables the owner field: %s', (query, want) => {
    expect(ownerFieldDisabled(query)).toBe(want);
  });

  // The note with the vehicle list read, and before it is read (when no match says nothing of the plate).
  it.each([
    [search('12ب99967', '12 ب 999 ایران 67'), 'unregistered', 'reading'],
    [search('12ب'), 'incomplete', 'reading'],
    [search('', '', 'کسی'), 'no-owner', 'reading'],
    [search(' ', '', ' '), 'hint', 'hint'],
  ] as const)('empty note for %j is %s, before the list is read %s', (input, known, unknown) => {
    expect(emptyMatchNote(input, true)).toBe(known);
    expect(emptyMatchNote(input, false)).toBe(unknown);
  });
});
