// Quantities travel as whole thousandths of a product's unit and money as whole
// currency units, exactly as the core stores them. These helpers read what the
// user types into those numbers and print them back.
import { formatAmount } from './amount';
import { AMOUNT_HINTS } from './amountEntry';
import { caretAfterRemoval, type FieldEdit } from './fieldEdit';
import { latinDigits } from './text';

/** Thousandths per unit: 1.5 units travel as 1500. */
export const QTY_SCALE = 1000;

/** The largest amount a 64-bit figure holds: the core keeps a line or a sum that does not fit at it. */
export const LARGEST_FIGURE = 2n ** 63n - 1n;

/** An exact figure held at the largest 64-bit figure, as the core holds one that does not fit. */
export const heldFigure = (amount: bigint) => (amount > LARGEST_FIGURE ? LARGEST_FIGURE : amount);

/**
 * The money value of a quantity (thousandths) at a price per whole unit, the core's rule for a line
 * amount, exactly: Q × P / 1000 rounded half up, held at the largest 64-bit figure when it does not fit.
 * Both arguments are non-negative.
 */
export const lineAmount = (quantity: number, unitPrice: number): bigint =>
  heldFigure((BigInt(quantity) * BigInt(unitPrice) + 500n) / BigInt(QTY_SCALE));

/** `lineAmount` as a number, for sums that stay within what a double holds exactly. */
export function multiplyThousandths(quantity: number, unitPrice: number): number {
  return Number(lineAmount(quantity, unitPrice));
}

/**
 * Reads a typed quantity as thousandths: "1.5" and "1,5" are 1500, "1,500" is
 * 1 500 000, "۲٫۵" is 2500; a fourth fraction digit of 5 or more rounds up.
 * Text without a number gives 0.
 */
export function parseQuantity(text: string): number {
  const result = Number(exactQuantity(text));
  return Number.isFinite(result) ? result : 0;
}

/** `parseQuantity` read digit for digit: exact however many digits, where a double would round them. */
export function exactQuantity(text: string): bigint {
  let s = latinDigits(text).trim();
  // A comma with one or two digits after it at the end is a decimal comma.
  s = s.replace(/[,\u060c\u066c](\d{1,2})$/, '.$1');
  s = s.replace(/[/\u066b]/g, '.');
  s = s.replace(/[^0-9.]/g, '');
  const [integer = '', fraction = ''] = s.split('.');
  const digits = fraction.padEnd(4, '0');
  return BigInt(integer || '0') * BigInt(QTY_SCALE) + BigInt(digits.slice(0, 3)) + (Number(digits[3]) >= 5 ? 1n : 0n);
}

/** Prints thousandths as units: 1500 is "1.5", 1234567 is "1,234.567", -500 is "-0.5"; a bigint exactly. */
export function formatQuantity(quantity: number | bigint): string {
  const exact = typeof quantity === 'bigint' ? quantity : Number.isFinite(quantity) ? BigInt(Math.round(quantity)) : 0n;
  const magnitude = exact < 0n ? -exact : exact;
  const sign = exact < 0n ? '-' : '';
  const scale = BigInt(QTY_SCALE);
  const integer = formatAmount(magnitude / scale);
  const fraction = String(magnitude % scale).padStart(3, '0').replace(/0+$/, '');
  return fraction ? `${sign}${integer}.${fraction}` : `${sign}${integer}`;
}

// What a quantity field keeps of a typed text: digits, the separators parseQuantity reads, and spaces.
const QUANTITY_CHARACTER = /[0-9\u06f0-\u06f9\u0660-\u0669.,\u060c\u066b\u066c/\s]/;
const MINUS = /[-\u2212]/;

/**
 * A quantity field's text after one input event: the text stays as typed ("1." or "1,5") except for the
 * characters a quantity cannot hold, which go at once with the amount fields' hint, the caret staying
 * where the user put it.
 */
export function editQuantity(edit: FieldEdit): { text: string; caret: number; hint: string | null } {
  const keep = (c: string) => QUANTITY_CHARACTER.test(c);
  const dropped = [...edit.typed].filter((c) => !keep(c));
  const hint = dropped.length === 0 ? null : dropped.some((c) => MINUS.test(c)) ? AMOUNT_HINTS.negative : AMOUNT_HINTS.notDigit;
  return { text: [...edit.typed].filter(keep).join(''), caret: caretAfterRemoval(edit.typed, edit.caret, keep), hint };
}
