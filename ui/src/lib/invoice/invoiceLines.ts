// The invoice form's lines and the figures derived from them: gross and net,
// the total, next-service kilometres and the stock left of each product.
import type { InvoiceKind } from '$lib/api/types/invoices';
import type { Product } from '$lib/api/types/products';
import type { Id } from '$lib/api/types/record';
import { heldFigure, lineAmount, QTY_SCALE } from '$lib/format/quantity';

export interface FormLine {
  key: number;
  productId: Id | null;
  code: string;
  title: string;
  unit: string;
  quantity: number;
  unitPrice: number;
  intervalKm: number;
  /** The next-service kilometre typed by hand; always null on product lines. */
  nextTyped: number | null;
  deduction: number;
  deducting: boolean;
}

export type StockProduct = Pick<Product, 'id' | 'trackStock' | 'stock'>;

/** A line's money as the core works it out, exactly (`lineAmount`), so a total past the limit is shown as it is. */
export const lineGross = (line: FormLine): bigint => lineAmount(Math.max(0, line.quantity), line.unitPrice);
export const lineNet = (line: FormLine): bigint => lineGross(line) - BigInt(line.deduction);
/** The lines' nets added as the core adds them: a sum that does not fit is held at the largest figure. */
export const invoiceTotal = (lines: readonly FormLine[]): bigint =>
  lines.reduce((sum, line) => heldFigure(sum + lineNet(line)), 0n);

/** The kilometre at which the line's work is due again; 0 when none (or without a vehicle). */
export function nextKilometre(line: FormLine, vehicleChosen: boolean, odometer: number): number {
  if (!vehicleChosen) return 0;
  if (line.nextTyped !== null) return line.nextTyped;
  return odometer !== 0 && line.intervalKm !== 0 ? odometer + line.intervalKm : 0;
}

/** Stock left after the form's lines, or null when it is not counted (purchase, untracked). */
export function stockLeft(product: StockProduct, kind: InvoiceKind, lines: readonly FormLine[]): number | null {
  if (kind !== 'sale' || !product.trackStock) return null;
  const used = lines.reduce((sum, line) => (line.productId === product.id ? sum + line.quantity : sum), 0);
  return product.stock - used;
}

/** The products whose stock left is below 0. */
export function overStockProducts(kind: InvoiceKind, lines: readonly FormLine[], products: readonly StockProduct[]): Set<Id> {
  const over = new Set<Id>();
  if (kind !== 'sale') return over;
  const inForm = new Set(lines.map((line) => line.productId));
  for (const product of products) {
    if (!inForm.has(product.id)) continue;
    const left = stockLeft(product, kind, lines);
    if (left !== null && left < 0) over.add(product.id);
  }
  return over;
}

export type PickableProduct = Pick<
  Product,
  'id' | 'code' | 'name' | 'unit' | 'salePrice' | 'buyPrice' | 'serviceIntervalKm' | 'trackStock' | 'stock'
>;

export function productLine(key: number, product: PickableProduct, kind: InvoiceKind, quantity: number): FormLine {
  return {
    key,
    productId: product.id,
    code: product.code,
    title: product.name,
    unit: product.unit,
    quantity,
    unitPrice: kind === 'sale' ? product.salePrice : product.buyPrice,
    intervalKm: product.serviceIntervalKm,
    nextTyped: null,
    deduction: 0,
    deducting: false,
  };
}

export const handLine = (key: number, title = ''): FormLine => ({
  key,
  productId: null,
  code: '',
  title,
  unit: '',
  quantity: QTY_SCALE,
  unitPrice: 0,
  intervalKm: 0,
  nextTyped: null,
  deduction: 0,
  deducting: false,
});

/**
 * A product picked in the picker: removes every line of it when it is already
 * in the form, else adds one unit (at most the stock left on a sale).
 */
export function toggleProduct(
  lines: readonly FormLine[],
  product: PickableProduct,
  kind: InvoiceKind,
  key: number,
): FormLine[] {
  if (lines.some((line) => line.productId === product.id)) return lines.filter((line) => line.productId !== product.id);
  const left = stockLeft(product, kind, lines);
  const quantity = left === null ? QTY_SCALE : Math.min(QTY_SCALE, left);
  if (quantity <= 0) return [...lines];
  return [...lines, productLine(key, product, kind, quantity)];
}

/** Enter in the picker: the product with exactly this code, else the only match. */
export function productForEnter<P extends Pick<Product, 'code'>>(query: string, all: readonly P[], matches: readonly P[]): P | null {
  const wanted = query.trim().toLowerCase();
  // An empty query matches every product, so Enter then takes the shop's only product.
  return all.find((product) => product.code.toLowerCase() === wanted) ?? (matches.length === 1 ? matches[0] : null);
}
