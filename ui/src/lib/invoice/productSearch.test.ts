import { describe, expect, it } from 'vitest';
import { filterBySearch } from '$lib/format/filterBySearch';
import { searchProducts } from './productSearch';

const products = [
  { id: 1, name: 'روغن موتور', code: 'OIL-10' },
  { id: 2, name: 'فيلتر روغن', code: 'F۱۲' }, // Arabic yeh, Persian digits
  { id: 3, name: 'لنت ترمز', code: null },
  { id: 4, name: 'شمع', code: 'sp-4', phone: '09120000000' },
  { id: 5, name: 'كاسه نمد', code: 'K1' }, // Arabic kaf
];

describe('searchProducts', () => {
  it.each(['', '   ', 'روغن', 'فیلتر', 'oil', 'OIL 10', 'f12', 'F۱۲', 'کاسه', 'ر', '0912', 'روغن oil', 'x', 'sp 4'])(
    'finds what filterBySearch finds for %j, in order',
    (query) => {
      expect(searchProducts(products, query)).toEqual(filterBySearch(products, query));
    },
  );

  it('a new list object is folded afresh', () => {
    expect(searchProducts(products, 'روغن').map((p) => p.id)).toEqual([1, 2]);
    const renamed = products.map((p) => (p.id === 1 ? { ...p, name: 'ضد یخ' } : p));
    expect(searchProducts(renamed, 'روغن').map((p) => p.id)).toEqual([2]);
  });
});
