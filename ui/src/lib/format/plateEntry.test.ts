import { describe, expect, it } from 'vitest';
import { PLATE_LETTERS } from './plate';
import { EMPTY_PLATE_PARTS, enterPlateDigits, plateLetterChoices, plateQuery } from './plateEntry';

const parts = (first = '', letter = '', second = '', region = '') => ({ first, letter, second, region });

describe('enterPlateDigits', () => {
  it.each([
    {
      name: 'three digits in the first field without a letter: the third is dropped',
      before: EMPTY_PLATE_PARTS, field: 'first', text: '123',
      want: parts('12'), focus: 'letter',
    },
    {
      name: 'three digits in the first field with a letter: the third starts the second group',
      before: parts('', 'ب'), field: 'first', text: '123',
      want: parts('12', 'ب', '3'), focus: 'letter',
    },
    {
      name: 'overflow into the second group keeps its first three digits',
      before: parts('', 'ب', '45'), field: 'first', text: '12789',
      want: parts('12', 'ب', '457'), focus: 'letter',
    },
    {
      name: 'one digit stays and keeps focus',
      before: EMPTY_PLATE_PARTS, field: 'first', text: '1',
      want: parts('1'), focus: null,
    },
    {
      name: 'letters and signs are removed, Persian digits folded',
      before: EMPTY_PLATE_PARTS, field: 'second', text: '۳a4-',
      want: parts('', '', '34'), focus: null,
    },
    {
      name: 'a full second group moves to the region',
      before: parts('12', 'ب'), field: 'second', text: '345',
      want: parts('12', 'ب', '345'), focus: 'region',
    },
    {
      name: 'overflow from the second group goes to the region',
      before: parts('12', 'ب'), field: 'second', text: '34567',
      want: parts('12', 'ب', '345', '67'), focus: 'region',
    },
    {
      name: 'the region keeps two digits and its focus',
      before: parts('12', 'ب', '345'), field: 'region', text: '678',
      want: parts('12', 'ب', '345', '67'), focus: null,
    },
    {
      name: 'a whole plate pasted into the second field fills all four parts',
      before: EMPTY_PLATE_PARTS, field: 'second', text: '12ب34567',
      want: parts('12', 'ب', '345', '67'), focus: 'region',
    },
    {
      name: 'a whole written plate typed into the first field',
      before: parts('99', 'د', '111', '22'), field: 'first', text: '۱۲ الف ۳۴۵ ایران ۶۷',
      want: parts('12', 'الف', '345', '67'), focus: 'region',
    },
    {
      name: 'clearing a field',
      before: parts('12', 'ب', '345', '67'), field: 'second', text: '',
      want: parts('12', 'ب', '', '67'), focus: null,
    },
  ] as const)('$name', ({ before, field, text, want, focus }) => {
    expect(enterPlateDigits(before, field, text)).toEqual({ parts: want, focus });
  });
});

describe('plateQuery and plateLetterChoices', () => {
  it('runs the parts together as typed', () => {
    expect(plateQuery(parts('12', 'ب', '3'))).toBe('12ب3');
  });
  it('offers a letter outside the plate letters only while it is chosen', () => {
    expect(plateLetterChoices('')).toEqual(PLATE_LETTERS);
    expect(plateLetterChoices('ب')).toEqual(PLATE_LETTERS);
    expect(plateLetterChoices('ABC')).toEqual([...PLATE_LETTERS, 'ABC']);
  });
});
