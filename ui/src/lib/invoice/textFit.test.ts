import { describe, expect, it } from 'vitest';
import { fit, fitSize, wrap, wrapWhole, type MeasureText } from './textFit';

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

describe('fitting cost', () => {
  /** Runs `work` on a text of n characters; how many measures it took and how many characters they read. */
  function cost(n: number, work: (m: MeasureText, text: string) => unknown): { calls: number; chars: number } {
    let calls = 0;
    let chars = 0;
    const counting: MeasureText = (text, size, weight) => {
      calls += 1;
      chars += text.length;
      return measure(text, size, weight);
    };
    work(counting, 'ک'.repeat(n));
    return { calls, chars };
  }

  // n log n grows by 8 * log(8n) / log(n) from n to 8n: under 11 for n = 500; n squared grows by 64.
  it.each([
    ['fit, cut to half', (m: MeasureText, t: string) => fit(m, t, t.length * 5, 10)],
    ['fit, cut to a cell', (m: MeasureText, t: string) => fit(m, t, 400, 10)],
    ['wrap of one long word', (m: MeasureText, t: string) => wrap(m, t, 400, 10)],
    ['wrapWhole of one long word', (m: MeasureText, t: string) => wrapWhole(m, t, 400, 10)],
    ['wrapWhole of words', (m: MeasureText, t: string) => wrapWhole(m, t.replace(/(.{7})/g, '$1 '), 400, 10)],
  ])('%s grows at most n log n', (_name, work) => {
    const small = cost(500, work);
    const large = cost(4000, work);
    expect(large.calls).toBeLessThanOrEqual(11 * Math.max(small.calls, 1));
    expect(large.chars).toBeLessThanOrEqual(11 * small.chars);
  });
});

describe('fitSize', () => {
  it.each([
    ['a figure that fits keeps its size', '123', 40, 10],
    ['a wider figure is made smaller to fit', '1234567890', 50, 5],
    ['and is rounded down', '123', 20, 6.66],
  ])('%s', (_name, text, max, expected) => {
    expect(fitSize(measure, text, max, 10)).toBe(expected);
  });
});
