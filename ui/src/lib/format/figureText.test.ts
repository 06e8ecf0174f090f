import { describe, expect, it } from 'vitest';
import { FIGURE_MOST, keepsWhole } from './figureText';

describe('a typed figure kept whole', () => {
  it.each([
    ['a mobile number', '09121234567', true],
    ['a number written with spaces', '0912 123 4567', true],
    ['a code at the largest a code field takes', 'C'.repeat(20), true],
    ['a text at the figure length', '9'.repeat(FIGURE_MOST), true],
    ['a text longer than any figure wraps', '9'.repeat(FIGURE_MOST + 1), false],
  ])('%s', (_name, text, whole) => {
    expect(keepsWhole(text)).toBe(whole);
  });
});
