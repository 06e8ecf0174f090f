// The caret through the number fields' rewriting, key by key. Each row starts a field at a text with the
// caret ("|") or a selection ("[…]") placed in it, presses keys as the web view applies them (the edit
// first, then the input event), and checks the text, caret and value after the last key and every hint
// shown on the way. The caret is placed by counting digits, so it holds whichever way the text runs.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { AMOUNT_HINTS, MAX_AMOUNT, MAX_ODOMETER } from '$lib/format/amountEntry';
import MoneyInput from './MoneyInput.svelte';
import QuantityInput from './QuantityInput.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

type Key = string | { paste: string };

/** "1,2|50" is a caret after "1,2"; "1,[23]4" the selection of "23". */
function parseMarked(marked: string) {
  const text = marked.replace(/[|[\]]/g, '');
  const caret = marked.indexOf('|');
  if (caret >= 0) return { text, start: caret, end: caret };
  return { text, start: marked.indexOf('['), end: marked.indexOf(']') - 1 };
}

const marked = (input: HTMLInputElement) =>
  input.value.slice(0, input.selectionStart!) + '|' + input.value.slice(input.selectionStart!);

/** Applies a key to the field as the web view does, then sends its input event. */
function press(input: HTMLInputElement, key: Key) {
  const { value } = input;
  const start = input.selectionStart!;
  const end = input.selectionEnd!;
  let inputType: string;
  let from = start;
  let to = end;
  let inserted = '';
  if (key === 'Backspace' || key === 'Delete') {
    inputType = key === 'Backspace' ? 'deleteContentBackward' : 'deleteContentForward';
    if (start === end) [from, to] = key === 'Backspace' ? [start - 1, start] : [start, start + 1];
    if (from < 0 || to > value.length) return;
  } else if (typeof key === 'string') {
    inputType = 'insertText';
    inserted = key;
  } else {
    inputType = 'insertFromPaste';
    inserted = key.paste;
  }
  input.dispatchEvent(new InputEvent('beforeinput', { inputType, data: inserted, bubbles: true, cancelable: true }));
  input.value = value.slice(0, from) + inserted + value.slice(to);
  input.setSelectionRange(from + inserted.length, from + inserted.length);
  input.dispatchEvent(new InputEvent('input', { inputType, data: inserted, bubbles: true }));
  flushSync();
}

interface Row {
  name: string;
  start: string;
  keys: Key[];
  shows: string;
  value: number;
  hints?: string[];
  max?: number;
  backward?: boolean;
}

function run(component: typeof MoneyInput | typeof QuantityInput, row: Row, extra: Record<string, unknown>) {
  const bound = $state({ value: 0 });
  const { target } = mountInBody(component as never, {
    get value() { return bound.value; },
    set value(v: number) { bound.value = v; },
    ...extra,
    ...(row.max ? { max: row.max } : {}),
  });
  const input = target.querySelector('input')!;
  const { text, start, end } = parseMarked(row.start);
  input.focus();
  for (const key of text) press(input, key);
  input.setSelectionRange(start, end, row.backward ? 'backward' : 'forward');
  const hints = new Set<string>();
  for (const key of row.keys) {
    press(input, key);
    const hint = target.querySelector('[data-amount-hint]')?.textContent;
    if (hint) hints.add(hint);
  }
  expect([marked(input), bound.value, [...hints]]).toEqual([row.shows, row.value, row.hints ?? []]);
}

describe('MoneyInput keeps the caret after the digits before it', () => {
  it.each<Row>([
    { name: 'a digit replaced in the middle', start: '1,2|50,000', keys: ['Backspace', '3'], shows: '1,3|50,000', value: 1_350_000 },
    { name: 'two digits typed after a comma', start: '1,|234,567', keys: ['9', '8'], shows: '198|,234,567', value: 198_234_567 },
    { name: 'a digit typed at the start', start: '|234', keys: ['1'], shows: '1|,234', value: 1234 },
    { name: 'a digit typed at the end', start: '1,234|', keys: ['5'], shows: '12,345|', value: 12_345 },
    { name: 'Backspace at the end', start: '12,345|', keys: ['Backspace'], shows: '1,234|', value: 1234 },
    { name: 'Delete at the start', start: '|12,345', keys: ['Delete'], shows: '|2,345', value: 2345 },
    { name: 'Delete in the middle', start: '1,2|34,567', keys: ['Delete', 'Delete'], shows: '12|,567', value: 12_567 },
    { name: 'Backspace over a comma takes the digit before it', start: '12,|345', keys: ['Backspace'], shows: '1|,345', value: 1345 },
    { name: 'Delete over a comma takes the digit after it', start: '12|,345', keys: ['Delete'], shows: '1,2|45', value: 1245 },
    { name: 'a selection replaced', start: '1,[234],567', keys: ['9'], shows: '19|,567', value: 19_567 },
    { name: 'a selection made backwards replaced', start: '1,[234],567', keys: ['9'], shows: '19|,567', value: 19_567, backward: true },
    { name: 'a selection deleted', start: '[1,2]50,000', keys: ['Backspace'], shows: '|50,000', value: 50_000 },
    { name: 'the zeros left at the start go', start: '|1,050', keys: ['Delete'], shows: '|50', value: 50 },
    { name: 'a paste in the middle', start: '1,2|50', keys: [{ paste: '3,000' }], shows: '12,300,0|50', value: 12_300_050 },
    { name: 'a pasted grouped amount at the end', start: '|', keys: [{ paste: '۱٬۲۵۰٬۰۰۰' }], shows: '1,250,000|', value: 1_250_000 },
    { name: 'a typed comma goes with a hint', start: '1,234|', keys: [','], shows: '1,234|', value: 1234, hints: [AMOUNT_HINTS.notDigit] },
    { name: 'a typed space in the middle goes with a hint', start: '1,2|34', keys: [' '], shows: '1,2|34', value: 1234, hints: [AMOUNT_HINTS.notDigit] },
    { name: 'a letter in the middle goes with a hint', start: '1,2|34', keys: ['a'], shows: '1,2|34', value: 1234, hints: [AMOUNT_HINTS.notDigit] },
    { name: 'a decimal point in the middle', start: '1,2|34', keys: ['.'], shows: '12.|', value: 12, hints: [AMOUNT_HINTS.fraction] },
    { name: 'a digit after the decimal point stays out', start: '12|', keys: ['.', '5'], shows: '12.|', value: 12, hints: [AMOUNT_HINTS.fraction] },
    { name: 'a digit before the decimal point joins', start: '12|', keys: ['.', 'Backspace', '5'], shows: '125|', value: 125, hints: [AMOUNT_HINTS.fraction] },
    {
      name: 'a digit past the limit is kept, the caret after it, and the limit said',
      start: '9,999,99|9',
      keys: ['1'],
      shows: '99,999,91|9',
      value: 99_999_919,
      hints: [AMOUNT_HINTS.tooLarge(MAX_ODOMETER)],
      max: MAX_ODOMETER,
    },
    {
      name: 'mended back within the limit by Backspace',
      start: '99,999,91|9',
      keys: ['Backspace'],
      shows: '9,999,99|9',
      value: 9_999_999,
      hints: [],
      max: MAX_ODOMETER,
    },
    { name: 'the largest amount reached in the middle', start: '100,000,000,000,00|0', keys: ['0'], shows: '1,000,000,000,000,00|0', value: MAX_AMOUNT },
  ])('$name: $start', (row) => run(MoneyInput, row, { suffix: '' }));
});

describe('QuantityInput keeps the caret among the characters it keeps', () => {
  it.each<Row>([
    { name: 'letters and signs typed go with a hint', start: '|', keys: ['2', 'a', '-', '3'], shows: '23|', value: 23_000, hints: [AMOUNT_HINTS.notDigit, AMOUNT_HINTS.negative] },
    { name: 'a digit typed at the start', start: '|5', keys: ['1'], shows: '1|5', value: 15_000 },
    { name: 'a letter in the middle', start: '1|5', keys: ['x'], shows: '1|5', value: 15_000, hints: [AMOUNT_HINTS.notDigit] },
    { name: 'a decimal comma kept as typed', start: '1|', keys: [',', '5'], shows: '1,5|', value: 1500 },
    { name: 'Backspace at the end', start: '1,5|', keys: ['Backspace'], shows: '1,|', value: 1000 },
    { name: 'Delete at the start', start: '|12', keys: ['Delete'], shows: '|2', value: 2000 },
    { name: 'a selection replaced', start: '1[2]3', keys: ['.'], shows: '1.|3', value: 1300, backward: true },
    { name: 'a paste in the middle', start: '1|2', keys: [{ paste: 'a3' }], shows: '13|2', value: 132_000, hints: [AMOUNT_HINTS.notDigit] },
  ])('$name: $start', (row) => run(QuantityInput, row, {}));
});
