import { describe, expect, it } from 'vitest';
import { fit, wrap, wrapWhole, type MeasureText } from './textFit';

// Every character is `size` units wide: widths are easy to count.
const measure: MeasureText = (text, size) => Array.from(text).length * size;

describe('fit', () => {
  it.each([
    ['a text that fits is kept', 'abcde', 50, 'abcde'],
    ['an over-long text is cut and closed with …', 'abcdefghij', 50, 'abcd…'],
    ['white space before the … is dropped', 'abc  defghij', 60, 'abc…'],
    ['one character always stays', 'abcdef', 5, 'a…'],
    ['an empty text stays empty', '', 0, ''],
  ])('%s', (_name, text, max, expected) => {
    expect(fit(measure, text, max, 10)).toBe(expected);
  });
});

describe('wrap', () => {
  it.each([
    ['words fill lines greedily', 'aa bb cc dd', 50, 99, ['aa bb', 'cc dd']],
    ['line breaks start new lines; empty ones give nothing', 'aa\n\nbb\r\ncc', 50, 99, ['aa', 'bb', 'cc']],
    ['a single over-long word is cut with …', 'abcdefghij kk', 50, 99, ['abcd…', 'kk']],
    ['beyond the limit the last kept line ends in …', 'aa bb cc dd ee ff', 50, 2, ['aa bb', 'cc d…']],
    ['an empty text gives no line', '  ', 50, 99, []],
  ])('%s', (_name, text, max, limit, expected) => {
    expect(wrap(measure, text, max, 10, 400, limit)).toEqual(expected);
  });
});

describe('wrapWhole', () => {
  it('keeps every character: no limit, over-long words broken instead of cut', () => {
    const text = 'abcdefghijkl mn\nop';
    const lines = wrapWhole(measure, text, 50, 10);
    expect(lines).toEqual(['abcde', 'fghij', 'kl', 'mn', 'op']);
    expect(lines.join('').replace(/\s/g, '')).toBe(text.replace(/\s/g, ''));
    expect(wrapWhole(measure, 'a '.repeat(500), 10, 10)).toHaveLength(500);
  });
});
