import { describe, expect, it } from 'vitest';
import { pictureTargetSize } from './pictureSize';
import { isFinished, isRunningLow, stockValue } from './stockRules';

describe('pictureTargetSize', () => {
  it.each([
    { name: 'a camera photo shrinks to 480 on its longer side', w: 4000, h: 3000, want: [480, 360] },
    { name: 'a portrait photo', w: 3000, h: 4000, want: [360, 480] },
    { name: 'a small picture is never enlarged', w: 300, h: 200, want: [300, 200] },
    { name: 'exactly 480 stays', w: 480, h: 100, want: [480, 100] },
    { name: 'a thin strip keeps at least one pixel', w: 2, h: 3000, want: [1, 480] },
    { name: 'a one-pixel line far longer than wide', w: 1, h: 100000, want: [1, 480] },
    { name: 'rounding to the nearest pixel', w: 1000, h: 333, want: [480, 160] },
  ])('$name', ({ w, h, want }) => {
    const size = pictureTargetSize(w, h);
    expect([size.width, size.height]).toEqual(want);
  });
});

describe('stock rules', () => {
  const tracked = { trackStock: true, lowStock: 2000, buyPrice: 100 };
  it.each([
    { name: 'above the warning level', product: { ...tracked, stock: 2001 }, low: false, finished: false },
    { name: 'at the warning level', product: { ...tracked, stock: 2000 }, low: true, finished: false },
    { name: 'at zero is finished and low', product: { ...tracked, stock: 0 }, low: true, finished: true },
    { name: 'below zero', product: { ...tracked, stock: -500 }, low: true, finished: true },
    { name: 'no warning level: never low', product: { ...tracked, lowStock: 0, stock: 0 }, low: false, finished: true },
    { name: 'untracked is neither', product: { ...tracked, trackStock: false, stock: -1 }, low: false, finished: false },
  ])('$name', ({ product, low, finished }) => {
    expect(isRunningLow(product)).toBe(low);
    expect(isFinished(product)).toBe(finished);
  });

  it('values tracked stock at the buy price, rounding half up, and counts no negative stock', () => {
    const products = [
      { trackStock: true, stock: 2500, buyPrice: 3333 }, // 8332.5 → 8333
      { trackStock: true, stock: -4000, buyPrice: 1000 }, // below zero counts as none
      { trackStock: false, stock: 10000, buyPrice: 1000 }, // a service is not counted
      { trackStock: true, stock: 1000, buyPrice: 0 },
      { trackStock: true, stock: 1, buyPrice: 500 }, // a half rounds up
    ];
    expect(stockValue(products)).toBe(8334);
    expect(stockValue([])).toBe(0);
  });
});
