import { describe, expect, it } from 'vitest';
import {
  PLATE_KEY_LETTERS,
  PLATE_LETTERS,
  formatPlate,
  parsePlate,
  plateLetterForKey,
  plateSearchKey,
} from './plate';

const parts = (first: string, letter: string, second: string, region: string) => ({ first, letter, second, region });

describe('parsePlate', () => {
  it.each([
    { name: 'written without spaces', text: '12ب34567', want: parts('12', 'ب', '345', '67') },
    { name: 'with a hyphen and no word', text: '12 ب 345 - 67', want: parts('12', 'ب', '345', '67') },
    { name: 'with an en dash', text: '12 ب 345 \u2013 67', want: parts('12', 'ب', '345', '67') },
    { name: 'Persian digits and a three-letter letter', text: '۱۲ الف ۳۴۵ ایران ۶۷', want: parts('12', 'الف', '345', '67') },
    { name: 'the written form', text: '12 ب 345 ایران 67', want: parts('12', 'ب', '345', '67') },
    { name: 'surrounding white space', text: '  12 ب 345 ایران 67 \n', want: parts('12', 'ب', '345', '67') },
    { name: 'Arabic-Indic digits', text: '١٢ ج ٣٤٥ ٦٧', want: parts('12', 'ج', '345', '67') },
    { name: 'the Arabic yeh folded', text: '12 \u064a 345 67', want: parts('12', 'ی', '345', '67') },
    { name: 'the word with an Arabic yeh', text: '12 د 345 \u0627\u064a\u0631\u0627\u0646 67', want: parts('12', 'د', '345', '67') },
    { name: 'any script: Latin letters', text: '12 abc 345 67', want: parts('12', 'abc', '345', '67') },
    { name: 'a letter outside the plate letters', text: '12 ح 345 67', want: parts('12', 'ح', '345', '67') },
  ])('$name', ({ text, want }) => {
    expect(parsePlate(text)).toEqual(want);
  });

  it.each([
    { name: 'a dash before the letter', text: '12-ب 345 67' },
    { name: 'no region', text: '12 ب 345 ایران' },
    { name: 'digit groups of the wrong sizes', text: '123 ب 45 67' },
    { name: 'the empty text', text: '' },
    { name: 'four letters', text: '12 abcd 345 67' },
    { name: 'no letter', text: '12 345 67' },
    { name: 'a three-digit region', text: '12 ب 345 678' },
    { name: 'two dashes', text: '12 ب 345 -- 67' },
    { name: 'text before the plate', text: 'x12 ب 345 67' },
    { name: 'not a plate at all', text: 'ABC' },
  ])('refuses $name', ({ text }) => {
    expect(parsePlate(text)).toBeNull();
  });
});

describe('formatPlate', () => {
  it.each([
    { name: 'the parsed Persian-digit plate', parts: parsePlate('۱۲ الف ۳۴۵ ایران ۶۷')!, want: '12 الف 345 ایران 67' },
    { name: 'a two-digit second group', parts: parts('12', 'ب', '34', '67'), want: '' },
    { name: 'no letter', parts: parts('12', '', '345', '67'), want: '' },
    { name: 'a one-digit first group', parts: parts('1', 'ب', '345', '67'), want: '' },
    { name: 'a three-digit region', parts: parts('12', 'ب', '345', '678'), want: '' },
    { name: 'Persian digits are not plate digits here', parts: parts('۱۲', 'ب', '345', '67'), want: '' },
  ])('$name', ({ parts, want }) => {
    expect(formatPlate(parts)).toBe(want);
  });
});

describe('plateSearchKey', () => {
  it.each([
    { name: 'the written form', text: '12 ب 345 ایران 67', want: '12ب34567' },
    { name: 'a plate typed so far', text: '12ب3', want: '12ب3' },
    { name: 'Latin letters are upper-cased', text: '12 abc 345 67', want: '12ABC34567' },
    { name: 'Persian digits, dashes and the word go', text: '۱۲ - الف ۳۴۵ - ایران ۶۷', want: '12الف34567' },
    { name: 'every occurrence of the word goes', text: 'ایران12ایران', want: '12' },
    { name: 'the zero-width non-joiner and punctuation go', text: '12\u200cب.345/67', want: '12ب34567' },
    { name: 'the Arabic kaf is folded', text: '12 \u0643 345', want: '12\u06a9345' },
    { name: 'the empty text', text: '', want: '' },
  ])('$name', ({ text, want }) => {
    expect(plateSearchKey(text)).toBe(want);
  });
});

describe('plateLetterForKey', () => {
  it.each([
    { name: 'h on KeyH', key: 'h', code: 'KeyH', want: 'الف' },
    { name: 'H on KeyH', key: 'H', code: 'KeyH', want: 'الف' },
    { name: 'alef on a Persian layout', key: 'ا', code: 'KeyH', want: 'الف' },
    { name: 'alef with madda', key: 'آ', code: 'KeyH', want: 'الف' },
    { name: 'the Arabic yeh on any key', key: '\u064a', code: 'KeyZ', want: 'ی' },
    { name: 'the Arabic kaf', key: '\u0643', code: 'Semicolon', want: 'ک' },
    { name: 'a Persian plate letter', key: 'ژ', code: 'KeyC', want: 'ژ' },
    { name: 'semicolon on an English layout', key: ';', code: 'Semicolon', want: 'ک' },
    { name: 'quote', key: "'", code: 'Quote', want: 'گ' },
    { name: 'comma', key: ',', code: 'Comma', want: 'و' },
    { name: 'bracket', key: '[', code: 'BracketLeft', want: 'ج' },
    { name: 'b on key B has no plate letter', key: 'b', code: 'KeyB', want: null },
    { name: 'a digit key', key: '1', code: 'Digit1', want: null },
    { name: 'a Persian letter that is not a plate letter', key: 'ح', code: 'KeyP', want: null },
    { name: 'a function key', key: 'Enter', code: 'Enter', want: null },
    { name: 'a Latin letter with an unknown code', key: 'a', code: '', want: null },
  ])('$name', ({ key, code, want }) => {
    expect(plateLetterForKey(key, code)).toBe(want);
  });
});

describe('plate letter tables', () => {
  it('offer 24 letters in Persian code points and 22 keys', () => {
    expect(PLATE_LETTERS).toHaveLength(24);
    expect(PLATE_LETTERS).toContain('\u06a9');
    expect(PLATE_LETTERS).toContain('\u06cc');
    expect(PLATE_LETTERS).not.toContain('\u0643');
    expect(Object.keys(PLATE_KEY_LETTERS)).toHaveLength(22);
    const keyed = new Set(Object.values(PLATE_KEY_LETTERS));
    expect(PLATE_LETTERS.filter((letter) => !keyed.has(letter))).toEqual(['پ', 'ژ']);
  });
});
