// Fitting and wrapping text to a width, for the invoice drawing. The width of a
// text comes from the caller, so the rules can be checked without a canvas.

/** The advance width of a text at a size (page units) and weight. */
export type MeasureText = (text: string, size: number, weight: number) => number;

const ELLIPSIS = '…';

/**
 * How many of `chars` from `from` on (at least one, at most all) fit `max` with
 * `suffix` after them. The count is first doubled until it is too many, then
 * halved into place, so taking k characters costs about log k measures of at
 * most 2k characters, however long the text (bench/invoice-paper.sh prints the
 * longest texts). Widths grow with the characters taken.
 */
function longestFitting(
  measure: MeasureText,
  chars: string[],
  from: number,
  max: number,
  size: number,
  weight: number,
  suffix = '',
): number {
  const available = chars.length - from;
  const fits = (count: number) => measure(chars.slice(from, from + count).join('') + suffix, size, weight) <= max;
  let good = 1;
  let over = available + 1;
  for (let probe = 2; probe <= available; probe *= 2) {
    if (!fits(probe)) {
      over = probe;
      break;
    }
    good = probe;
  }
  while (over - good > 1) {
    const middle = Math.floor((good + over) / 2);
    if (fits(middle)) good = middle;
    else over = middle;
  }
  return good;
}

/** The text itself when it fits; else shortened from its end and closed with "…". */
export function fit(measure: MeasureText, text: string, max: number, size: number, weight = 400): string {
  if (measure(text, size, weight) <= max) return text;
  // Code points, so a character outside the basic plane is never split.
  const chars = Array.from(text);
  const kept = longestFitting(measure, chars, 0, max, size, weight, ELLIPSIS);
  return chars.slice(0, kept).join('').trimEnd() + ELLIPSIS;
}

/** The size at which the text fits `max`, `size` when it fits already: a figure is drawn smaller, never cut. */
export function fitSize(measure: MeasureText, text: string, max: number, size: number, weight = 400): number {
  const width = measure(text, size, weight);
  // Widths grow in step with the size; rounded down so the smaller text surely fits.
  return width <= max ? size : Math.floor((size * max * 100) / width) / 100;
}

/** Words of the hard lines filled greedily into lines at most `max` wide. */
function fill(measure: MeasureText, text: string, max: number, size: number, weight: number): string[] {
  const lines: string[] = [];
  for (const hardLine of text.split(/\r\n|\r|\n/)) {
    let line = '';
    for (const word of hardLine.split(/\s+/).filter(Boolean)) {
      const joined = line ? `${line} ${word}` : word;
      if (!line || measure(joined, size, weight) <= max) {
        line = joined;
      } else {
        lines.push(line);
        line = word;
      }
    }
    if (line) lines.push(line);
  }
  return lines;
}

/**
 * The text in lines at most `max` wide: filled word by word, at most `limit`
 * lines (the last kept one ends in "…" when more were cut), and every line fit,
 * so a single over-long word is cut with "…".
 */
export function wrap(
  measure: MeasureText,
  text: string,
  max: number,
  size: number,
  weight = 400,
  limit = 99,
): string[] {
  let lines = fill(measure, text, max, size, weight);
  if (lines.length > limit) {
    lines = lines.slice(0, limit);
    lines[limit - 1] = fit(measure, `${lines[limit - 1]} …`, max, size, weight);
  }
  return lines.map((line) => fit(measure, line, max, size, weight));
}

/**
 * The text in lines at most `max` wide with nothing left out: no line limit,
 * and a word wider than a line is broken across lines instead of cut. Used for
 * the invoice's own note, every character of which must reach paper.
 */
export function wrapWhole(measure: MeasureText, text: string, max: number, size: number, weight = 400): string[] {
  const lines: string[] = [];
  for (const line of fill(measure, text, max, size, weight)) {
    if (measure(line, size, weight) <= max) {
      lines.push(line);
      continue;
    }
    const chars = Array.from(line);
    for (let start = 0; start < chars.length; ) {
      const taken = longestFitting(measure, chars, start, max, size, weight);
      lines.push(chars.slice(start, start + taken).join(''));
      start += taken;
    }
  }
  return lines;
}
