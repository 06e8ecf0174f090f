// An amount field typed one key at a time: each row types its keys into an empty field and checks what
// the field shows and holds after the last key, and every hint shown on the way.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { AMOUNT_HINTS, enterAmount, MAX_AMOUNT, MAX_NEXT_KILOMETRE, MAX_ODOMETER, parseAmount, type AmountEntry } from './amountEntry';

const EMPTY: AmountEntry = { text: '', value: 0, hint: null };

function typeKeys(keys: string, max = MAX_AMOUNT) {
  let entry = EMPTY;
  const hints = new Set<string>();
  for (const key of keys) {
    entry = enterAmount(entry.text + key, max);
    if (entry.hint) hints.add(entry.hint);
  }
  return { text: entry.text, value: entry.value, hints: [...hints], entry };
}

describe('enterAmount typed key by key', () => {
  it.each([
    { name: 'digits are grouped as they come', keys: '1234567', text: '1,234,567', value: 1234567, hints: [] },
    { name: 'a decimal point keeps digits after it out of the amount', keys: '12.5', text: '12.', value: 12, hints: [AMOUNT_HINTS.fraction] },
    { name: 'the Arabic decimal separator likewise', keys: '12٫5', text: '12.', value: 12, hints: [AMOUNT_HINTS.fraction] },
    { name: 'a slash is a Persian decimal point', keys: '1/5', text: '1.', value: 1, hints: [AMOUNT_HINTS.fraction] },
    { name: 'a second separator changes nothing', keys: '2.5.7', text: '2.', value: 2, hints: [AMOUNT_HINTS.fraction] },
    { name: 'Persian digits count as digits', keys: '۱۲۳۴', text: '1,234', value: 1234, hints: [] },
    { name: 'a minus sign is refused with a hint', keys: '-500', text: '500', value: 500, hints: [AMOUNT_HINTS.negative] },
    { name: 'a letter disappears with a hint', keys: '12a', text: '12', value: 12, hints: [AMOUNT_HINTS.notDigit] },
    { name: 'leading zeros vanish', keys: '007', text: '7', value: 7, hints: [] },
    { name: 'the largest amount is taken', keys: '1000000000000000', text: '1,000,000,000,000,000', value: MAX_AMOUNT, hints: [] },
    {
      // 2^53 + 1: a double would read it as 9007199254740992.
      name: 'a 16th digit past the largest amount is kept as typed and says the limit',
      keys: '9007199254740993',
      text: '9,007,199,254,740,993',
      value: 9007199254740992,
      hints: [AMOUNT_HINTS.tooLarge(MAX_AMOUNT)],
    },
    {
      name: 'twenty digits stay twenty digits',
      keys: '10000000000000002000',
      text: '10,000,000,000,000,002,000',
      value: 10000000000000002000,
      hints: [AMOUNT_HINTS.tooLarge(MAX_AMOUNT)],
    },
  ])('$name', ({ keys, text, value, hints }) => {
    expect(typeKeys(keys)).toMatchObject({ text, value, hints });
  });

  it('an odometer field keeps an eighth digit and says the limit', () => {
    expect(typeKeys('12345678', MAX_ODOMETER)).toMatchObject({
      text: '12,345,678',
      value: 12345678,
      hints: ['بیشتر از 9,999,999 پذیرفته نیست'],
    });
  });

  it('a pasted text past the largest amount is kept whole, never cut to fit', () => {
    expect(enterAmount('25000000000000000000')).toEqual({
      text: '25,000,000,000,000,000,000',
      value: 25000000000000000000,
      hint: AMOUNT_HINTS.tooLarge(MAX_AMOUNT),
    });
  });

  it('mended back within the limit, the hint goes', () => {
    expect(enterAmount('9,999,999', MAX_ODOMETER)).toEqual({ text: '9,999,999', value: 9_999_999, hint: null });
  });

  it('a digit put before the separator joins the whole part; deleting the separator ends the hint', () => {
    void typeKeys('12.5');
    expect(enterAmount('132.')).toEqual({ text: '132.', value: 132, hint: AMOUNT_HINTS.fraction });
    expect(enterAmount('132')).toEqual({ text: '132', value: 132, hint: null });
  });
});

describe('parseAmount', () => {
  it.each([
    { name: 'grouped text', value: '1,234,567', want: 1234567 },
    { name: 'text cut at the decimal point', value: '12.9', want: 12 },
    { name: 'text cut at the Arabic decimal separator', value: '12٫9', want: 12 },
    { name: 'letters dropped', value: '12a3', want: 123 },
    { name: 'a minus sign dropped', value: '-50', want: 50 },
    { name: 'empty text', value: '', want: 0 },
    { name: 'text without digits', value: 'abc', want: 0 },
    { name: 'a number is rounded', value: 12.6, want: 13 },
    { name: 'a number below a half', value: 12.4, want: 12 },
    { name: 'a non-finite number', value: Number.NaN, want: 0 },
    { name: 'Persian digits read as the field reads them', value: '۱۲', want: 12 },
    { name: 'a slash is a decimal point, as the field reads it', value: '12/9', want: 12 },
    { name: 'leading zeros', value: '007', want: 7 },
  ])('$name', ({ value, want }) => {
    expect(parseAmount(value)).toBe(want);
  });
});

describe('the fields mirror the core', () => {
  const header = readFileSync(resolve(dirname(fileURLToPath(import.meta.url)), '../../../../src/ledger/input_checks.h'), 'utf8');
  // A constant is a number, or a sum of numbers and other constants.
  const coreValue = (name: string): number =>
    header
      .match(new RegExp(`${name} = ([^;]+);`))![1]
      .split('+')
      .map((term) => term.trim())
      .reduce((sum, term) => sum + (/^[0-9']+$/.test(term) ? Number(term.replaceAll("'", '')) : coreValue(term)), 0);

  it.each([
    { core: 'max_amount', field: MAX_AMOUNT },
    { core: 'max_kilometres', field: MAX_ODOMETER },
    { core: 'max_next_kilometre', field: MAX_NEXT_KILOMETRE },
  ])('$core', ({ core, field }) => expect(field).toBe(coreValue(core)));
});
