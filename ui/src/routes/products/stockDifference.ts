// The stock count's difference, exact: the counted text read digit for digit against the stock's
// thousandths, so a count past what a double holds (99,999,999,999,999 against 12.5) reads as typed.
import { exactQuantity, formatQuantity } from '$lib/format/quantity';

/** The counted quantity less the stock, in thousandths. */
export const stockDifference = (countedText: string, stock: number): bigint => exactQuantity(countedText) - BigInt(stock);

/** The difference as the count shows it: "+" in front when positive. */
export const differenceText = (difference: bigint): string => `${difference > 0n ? '+' : ''}${formatQuantity(difference)}`;
