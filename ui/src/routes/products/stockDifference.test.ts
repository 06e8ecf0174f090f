import { describe, expect, it } from 'vitest';
import { differenceText, stockDifference } from './stockDifference';

describe('the stock count difference', () => {
  it.each([
    { counted: '99,999,999,999,999', stock: 12_500, want: '+99,999,999,999,986.5' },
    { counted: '1,000,000,000,000,000', stock: 1, want: '+999,999,999,999,999.999' },
    { counted: '9,007,199,254,740.993', stock: 0, want: '+9,007,199,254,740.993' },
    { counted: '10', stock: 12_500, want: '-2.5' },
    { counted: '۱۵', stock: 12_500, want: '+2.5' },
    { counted: '12,5', stock: 10_000, want: '+2.5' },
    { counted: '0.001', stock: 0, want: '+0.001' },
    { counted: '0.0004', stock: 1, want: '-0.001' },
    { counted: '', stock: 3_000, want: '-3' },
  ])('$counted against $stock thousandths reads $want', ({ counted, stock, want }) => {
    expect(differenceText(stockDifference(counted, stock))).toBe(want);
  });

  it('is none when the count is the stock', () => {
    expect(stockDifference('12.5', 12_500)).toBe(0n);
  });
});
