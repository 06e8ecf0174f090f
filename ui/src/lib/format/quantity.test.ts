import { describe, expect, it } from 'vitest';
import { QTY_SCALE, formatQuantity, multiplyThousandths, parseQuantity } from './quantity';

describe('multiplyThousandths', () => {
  it.each([
    { name: 'one and a half units', quantity: 1500, price: 1000, want: 1500 },
    { name: 'below a half rounds down', quantity: 1, price: 499, want: 0 },
    { name: 'a half rounds up', quantity: 1, price: 500, want: 1 },
    { name: '8332.5 rounds up', quantity: 2500, price: 3333, want: 8333 },
    { name: 'whole units', quantity: 3 * QTY_SCALE, price: 125_000, want: 375_000 },
    { name: 'zero quantity', quantity: 0, price: 999, want: 0 },
    { name: 'a large exact product', quantity: 1_000_000_000, price: 1_000_000, want: 1e12 },
    { name: 'thousandths against a large price', quantity: 1_999, price: 1_234_567, want: 2_467_899 },
  ])('$name', ({ quantity, price, want }) => {
    expect(multiplyThousandths(quantity, price)).toBe(want);
  });
});

describe('parseQuantity', () => {
  it.each([
    { text: '1.5', want: 1500 },
    { text: '۲٫۵', want: 2500 },
    { text: '1,5', want: 1500 },
    { text: '1,50', want: 1500 },
    { text: '1,500', want: 1500000 },
    { text: '1،5', want: 1500 },
    { text: '1٬25', want: 1250 },
    { text: '1/25', want: 1250 },
    { text: '0.0005', want: 1 },
    { text: '0.0004', want: 0 },
    { text: '1.2345', want: 1235 },
    { text: '1.23449', want: 1234 },
    { text: '0.9996', want: 1000 },
    { text: '1.2.3', want: 1200 },
    { text: '-2', want: 2000 },
    { text: '  3  ', want: 3000 },
    { text: '12,345.5', want: 12345500 },
    { text: '.5', want: 500 },
    { text: '1.', want: 1000 },
    { text: '', want: 0 },
    { text: 'abc', want: 0 },
    { text: '٣', want: 3000 },
  ])('"$text" is $want', ({ text, want }) => {
    expect(parseQuantity(text)).toBe(want);
  });
});

describe('formatQuantity', () => {
  it.each([
    { quantity: 1500, want: '1.5' },
    { quantity: 2000, want: '2' },
    { quantity: 10, want: '0.01' },
    { quantity: 1234567, want: '1,234.567' },
    { quantity: -500, want: '-0.5' },
    { quantity: 0, want: '0' },
    { quantity: 1, want: '0.001' },
    { quantity: -3000, want: '-3' },
  ])('$quantity is "$want"', ({ quantity, want }) => {
    expect(formatQuantity(quantity)).toBe(want);
  });

  it('reads back what it prints', () => {
    for (const quantity of [1, 10, 999, 1500, 1234567, 1e9]) {
      expect(parseQuantity(formatQuantity(quantity))).toBe(quantity);
    }
  });
});
