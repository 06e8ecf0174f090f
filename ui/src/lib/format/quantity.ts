// Quantities travel as whole thousandths of a product's unit and money as whole
// currency units, exactly as the core stores them. These helpers read what the
// user types into those numbers and print them back.
import { formatAmount } from './amount';
import { latinDigits } from './text';

/** Thousandths per unit: 1.5 units travel as 1500. */
export const QTY_SCALE = 1000;

/**
 * The money value of a quantity (thousandths) at a price per whole unit,
 * rounded half up: round(Q × P / 1000) without forming Q × P, the core's rule
 * for a line amount. Both arguments are non-negative.
 */
export function multiplyThousandths(quantity: number, unitPrice: number): number {
  const whole = Math.floor(quantity / QTY_SCALE);
  const rest = quantity % QTY_SCALE;
  const priceHigh = Math.floor(unitPrice / QTY_SCALE);
  const priceLow = unitPrice % QTY_SCALE;
  return whole * unitPrice + rest * priceHigh + Math.floor((rest * priceLow + 500) / QTY_SCALE);
}

/**
 * Reads a typed quantity as thousandths: "1.5" and "1,5" are 1500, "1,500" is
 * 1 500 000, "۲٫۵" is 2500; a fourth fraction digit of 5 or more rounds up.
 * Text without a number gives 0; no text gives a negative quantity.
 */
export function parseQuantity(text: string): number {
  let s = latinDigits(text).trim();
  // A comma with one or two digits after it at the end is a decimal comma.
  s = s.replace(/[,\u060c\u066c](\d{1,2})$/, '.$1');
  s = s.replace(/[/\u066b]/g, '.');
  s = s.replace(/[^0-9.]/g, '');
  const [integer = '', fraction = ''] = s.split('.');
  const digits = fraction.padEnd(4, '0');
  const result =
    Number(integer || '0') * QTY_SCALE + Number(digits.slice(0, 3)) + (Number(digits[3]) >= 5 ? 1 : 0);
  return Number.isFinite(result) ? result : 0;
}

/** Prints thousandths as units: 1500 is "1.5", 1234567 is "1,234.567", -500 is "-0.5". */
export function formatQuantity(quantity: number): string {
  const magnitude = Math.round(Math.abs(quantity));
  const sign = quantity < 0 && magnitude > 0 ? '-' : '';
  const integer = formatAmount(Math.floor(magnitude / QTY_SCALE));
  const fraction = String(magnitude % QTY_SCALE).padStart(3, '0').replace(/0+$/, '');
  return fraction ? `${sign}${integer}.${fraction}` : `${sign}${integer}`;
}

/**
 * A whole amount from a number (rounded) or from typed text (cut at the first
 * decimal point, then only its ASCII digits). Text never gives a fraction or a
 * negative amount.
 */
export function parseAmount(value: number | string): number {
  if (typeof value === 'number') return Number.isFinite(value) ? Math.round(value) : 0;
  const digits = value.split(/[.\u066b]/, 1)[0].replace(/[^0-9]/g, '');
  return digits === '' ? 0 : Number(digits);
}
