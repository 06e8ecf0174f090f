// What an amount field does with its text at each keystroke. Amounts are whole units, so a decimal
// separator ends the amount: digits typed after it are dropped at once and never join the whole part.
// A figure past the field's largest amount keeps every typed digit (grouped from the digits themselves, so
// a double never rounds them) and says the limit: the field is invalid until it is mended, and never holds
// a shorter figure than the one typed.
import { formatAmount } from './amount';
import { caretAfterDigits, deleteAcrossGrouping, GROUPING, insertedText, type FieldEdit } from './fieldEdit';
import { latinDigits } from './text';

/** The largest amount of money the core accepts. */
export const MAX_AMOUNT = 1_000_000_000_000_000;
/** The largest odometer reading, and so distance in kilometres, the core accepts (max_kilometres). */
export const MAX_ODOMETER = 9_999_999;
/** The largest next-service kilometre (max_next_kilometre): the largest reading plus the largest interval. */
export const MAX_NEXT_KILOMETRE = 2 * MAX_ODOMETER;

export const AMOUNT_HINTS = {
  fraction: 'اعشار پذیرفته نیست؛ رقم بعد از ممیز حساب نمیشود',
  negative: 'عدد منفی پذیرفته نیست',
  notDigit: 'فقط رقم وارد کنید',
  tooLarge: (max: number) => `بیشتر از ${formatAmount(max)} پذیرفته نیست`,
};

export interface AmountEntry {
  /** What the field shows: grouped digits, and "." while the typed text holds a separator. */
  text: string;
  value: number;
  /** Why part of the typed text was not taken, or null. */
  hint: string | null;
}

// "/" and the Arabic decimal separator are how a Persian keyboard writes a decimal point.
const DECIMAL_SEPARATOR = /[.\u066b/]/;
const MINUS = /[-\u2212]/;
const ALL_GROUPING = new RegExp(GROUPING.source, 'g');

/** How a text reads as an amount: the part before a decimal separator, and its digits without leading zeros. */
function readAmount(text: string) {
  const latin = latinDigits(text);
  const separatorAt = latin.search(DECIMAL_SEPARATOR);
  const whole = separatorAt < 0 ? latin : latin.slice(0, separatorAt);
  const digits = whole.replace(/[^0-9]/g, '').replace(/^0+/, '');
  return { whole, digits, hasSeparator: separatorAt >= 0 };
}

/**
 * A whole amount from a number (rounded) or from text, read as an amount field reads it: cut at the first
 * decimal separator, then only its digits. Text never gives a fraction or a negative amount.
 */
export function parseAmount(value: number | string): number {
  if (typeof value === 'number') return Number.isFinite(value) ? Math.round(value) : 0;
  const { digits } = readAmount(value);
  return digits === '' ? 0 : Number(digits);
}

/** Whether an amount is past the field's largest: such a field is invalid and must not be saved. */
export const pastMax = (value: number, max: number) => value > max;

/** Digits grouped by threes as text, however many there are. */
const groupDigits = (digits: string) => digits.replace(/\B(?=(\d{3})+(?!\d))/g, ',');

/** The field's state after its text became `typed`. */
export function enterAmount(typed: string, max = MAX_AMOUNT): AmountEntry {
  const { whole, digits, hasSeparator } = readAmount(typed);
  const value = digits === '' ? 0 : Number(digits);
  if (pastMax(value, max)) {
    const text = groupDigits(digits);
    return { text: hasSeparator ? `${text}.` : text, value, hint: AMOUNT_HINTS.tooLarge(max) };
  }
  const text = hasSeparator ? `${formatAmount(value)}.` : shownAmount(value);
  return { text, value, hint: entryHint(whole, hasSeparator) };
}

/**
 * The field's state after one input event, and where its caret goes: after as many digits as the user
 * left before it. A comma or a space typed as a key is dropped with the hint other characters get; a
 * pasted "1,250,000" is read without one.
 */
export function editAmount(edit: FieldEdit, max = MAX_AMOUNT): { entry: AmountEntry; caret: number } {
  const { typed, caret } = deleteAcrossGrouping(edit);
  const entry = enterAmount(typed, max);
  const typedGrouping = edit.inputType === 'insertText' && GROUPING.test(insertedText(edit));
  const hint = entry.hint ?? (typedGrouping ? AMOUNT_HINTS.notDigit : null);
  // A caret past the decimal separator stays past it, so digits typed there stay out of the amount.
  const separatorAt = latinDigits(typed).search(DECIMAL_SEPARATOR);
  const afterSeparator = separatorAt >= 0 && caret > separatorAt;
  return { entry: { ...entry, hint }, caret: afterSeparator ? entry.text.length : caretAfterDigits(typed, caret, entry.text) };
}

/** The text of a field that is not being typed in: nothing for 0. */
export function shownAmount(value: number): string {
  return value === 0 ? '' : formatAmount(value);
}

function entryHint(whole: string, hasSeparator: boolean): string | null {
  if (MINUS.test(whole)) return AMOUNT_HINTS.negative;
  if (hasSeparator) return AMOUNT_HINTS.fraction;
  if (/[^0-9]/.test(whole.replace(ALL_GROUPING, ''))) return AMOUNT_HINTS.notDigit;
  return null;
}
