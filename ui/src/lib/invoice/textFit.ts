// Fitting and wrapping text to a width, for the invoice drawing. The width of a
// text comes from the caller, so the rules can be checked without a canvas.

/** The advance width of a text at a size (page units) and weight. */
export type MeasureText = (text: string, size: number, weight: number) => number;

const ELLIPSIS = '…';

/** The text itself when it fits; else shortened from its end and closed with "…". */
export function fit(measure: MeasureText, text: string, max: number, size: number, weight = 400): string {
  if (measure(text, size, weight) <= max) return text;
  // Code points, so a character outside the basic plane is never split.
  const chars = Array.from(text);
  while (chars.length > 1 && measure(chars.join('') + ELLIPSIS, size, weight) > max) chars.pop();
  return chars.join('').trimEnd() + ELLIPSIS;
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
    let piece = '';
    for (const char of Array.from(line)) {
      if (piece && measure(piece + char, size, weight) > max) {
        lines.push(piece);
        piece = char;
      } else {
        piece += char;
      }
    }
    if (piece) lines.push(piece);
  }
  return lines;
}
