import { describe, expect, it } from 'vitest';
import { lowStockLine } from './lowStock';

const product = (name: string, stock: number, lowStock = 5000, trackStock = true) => ({ name, stock, lowStock, trackStock });

describe('lowStockLine', () => {
  it('four products running low: the first three and " و…"', () => {
    const products = [
      product('روغن موتور', 2000),
      product('فیلتر هوا', 9000), // above its level
      product('فیلتر روغن', 5000), // exactly at its level
      product('لنت ترمز', 0),
      product('ضدیخ', -1000),
    ];
    expect(lowStockLine(products)).toEqual({ count: 4, names: 'روغن موتور، فیلتر روغن، لنت ترمز و…' });
  });

  it('three or fewer: the names alone', () => {
    expect(lowStockLine([product('روغن موتور', 0), product('شمع', 1000)])).toEqual({ count: 2, names: 'روغن موتور، شمع' });
  });

  it('untracked products and those without a level never count', () => {
    expect(lowStockLine([product('دستمزد', 0, 5000, false), product('واشر', 0, 0)])).toBeNull();
  });
});
