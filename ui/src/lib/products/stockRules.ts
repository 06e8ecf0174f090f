// How the stock of a product reads: running low, finished, and what the shelf is worth.
import { multiplyThousandths } from '$lib/format/quantity';

export interface StockFacts {
  trackStock?: boolean;
  lowStock?: number;
  stock?: number;
  buyPrice?: number;
}

/** Tracked, with a warning level above 0, and at or below it. */
export function isRunningLow(product: StockFacts): boolean {
  const low = product.lowStock ?? 0;
  return product.trackStock === true && low > 0 && (product.stock ?? 0) <= low;
}

/** Tracked and at 0 or below. */
export function isFinished(product: StockFacts): boolean {
  return product.trackStock === true && (product.stock ?? 0) <= 0;
}

/** The stock of tracked products at their buy price; a stock below 0 counts as none. */
export function stockValue(products: readonly StockFacts[]): number {
  let total = 0;
  for (const product of products) {
    if (product.trackStock !== true) continue;
    total += multiplyThousandths(Math.max(0, product.stock ?? 0), product.buyPrice ?? 0);
  }
  return total;
}
