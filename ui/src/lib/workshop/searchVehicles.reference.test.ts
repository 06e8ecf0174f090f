import { describe, expect, it } from 'vitest';
import { searchVehicles } from './searchVehicles.reference';

const vehicles = [
  { id: 1, plate: '12 ب 345 ایران 67', model: 'پژو 405', partyName: 'علی رضایی', partyPhone: '09121234567' },
  { id: 2, plate: '22 ج 111 ایران 10', model: 'Pride', partyName: null, partyPhone: null },
  { id: 3, plate: 'ABC-9', model: 'کیا \u0633\u0631\u0627\u062a\u0648', partyName: '\u0639\u0644\u064a \u0643\u0631\u064a\u0645\u06cc', partyPhone: '09351112233' },
  { id: 4, plate: '45 الف 678 ایران 12', model: '', partyName: 'مریم', partyPhone: '02188776655' },
];

describe('searchVehicles', () => {
  it.each([
    { name: 'an empty query returns every vehicle', query: '', want: [1, 2, 3, 4] },
    { name: 'a query of only spaces returns every vehicle', query: '   ', want: [1, 2, 3, 4] },
    { name: 'a plate typed so far', query: '12ب3', want: [1] },
    { name: 'the full written plate', query: '12 ب 345 ایران 67', want: [1] },
    { name: 'a plate in Persian digits', query: '۱۲ب۳۴۵', want: [1] },
    { name: 'Persian digits match an owner phone', query: '۰۹۱۲', want: [1] },
    { name: 'digits in several plates keep the list order', query: '12', want: [1, 3, 4] },
    { name: 'a raw plate by its key, any case', query: 'abc', want: [3] },
    { name: 'a model, case-insensitive', query: 'pride', want: [2] },
    { name: 'a model with Arabic letters in the data', query: 'سراتو', want: [3] },
    { name: 'an owner name stored with Arabic letters', query: 'علی', want: [1, 3] },
    { name: 'an owner name typed with Arabic letters', query: '\u0643\u0631\u064a\u0645\u06cc', want: [3] },
    { name: 'the query is one piece, not words', query: 'علی کیا', want: [] },
    { name: 'the word ایران alone matches no plate by key', query: 'ایران', want: [] },
    { name: 'a phone fragment', query: '8877', want: [4] },
  ])('$name', ({ query, want }) => {
    expect(searchVehicles(vehicles, query).map((v) => v.id)).toEqual(want);
  });

  it('leaves the given list untouched', () => {
    const list = vehicles.slice();
    searchVehicles(list, '');
    expect(searchVehicles(list, '')).not.toBe(list);
    expect(list).toEqual(vehicles);
  });
});
