import { describe, expect, it } from 'vitest';
import { formatAmount, moneySign } from './amount';

describe('formatAmount', () => {
  it.each([
    { name: 'grouping', value: 1234567, want: '1,234,567' },
    { name: 'zero', value: 0, want: '0' },
    { name: 'negative with an ASCII hyphen', value: -1500, want: '-1,500' },
    { name: 'below a thousand', value: 999, want: '999' },
    { name: 'the largest amount', value: 1e15, want: '1,000,000,000,000,000' },
    { name: 'a half rounds up', value: 2.5, want: '3' },
    { name: 'a negative half rounds toward +infinity', value: -2.5, want: '-2' },
    { name: 'a negative fraction to zero prints 0, not -0', value: -0.4, want: '0' },
    { name: 'a fraction below a half rounds down', value: 1234.49, want: '1,234' },
    { name: 'a half at a thousand boundary', value: 999.5, want: '1,000' },
  ])('$name', ({ value, want }) => {
    expect(formatAmount(value)).toBe(want);
  });
});

describe('moneySign', () => {
  it.each([
    ['income', 1],
    ['receipt', 1],
    ['transfer', 0],
    ['expense', -1],
    ['payment', -1],
  ] as const)('%s gives %i', (kind, want) => {
    expect(moneySign(kind)).toBe(want);
  });
});
