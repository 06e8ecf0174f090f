import { describe, expect, it } from 'vitest';
import { filterBySearch } from './filterBySearch';

const ali = { name: 'علی رضایی', phone: '09121234567', code: null };
const reza = { name: 'رضا كريمي', phone: null, code: 'P-12' }; // Arabic kaf and yeh as stored
const oil = { name: 'Oil Filter', phone: '', code: 'OF-9' };
const items = [ali, reza, oil];

describe('filterBySearch', () => {
  it.each([
    { name: 'an empty query keeps everything in order', query: '  ', want: [ali, reza, oil] },
    { name: 'a word of the name', query: 'رضا', want: [ali, reza] },
    { name: 'name and phone words may match different fields', query: 'علی 0912', want: [ali] },
    { name: 'Persian digits in the query are made Latin', query: '۰۹۱۲', want: [ali] },
    { name: 'Arabic letter forms match Persian ones', query: 'كريمي', want: [reza] },
    { name: 'Persian letters match Arabic forms in the name', query: 'کریمی', want: [reza] },
    { name: 'the code, case folded', query: 'p-12', want: [reza] },
    { name: 'Latin names case folded', query: 'oil FILTER', want: [oil] },
    { name: 'every word must be found', query: 'علی 0000', want: [] },
  ])('$name', ({ query, want }) => {
    expect(filterBySearch(items, query)).toEqual(want);
  });
});
