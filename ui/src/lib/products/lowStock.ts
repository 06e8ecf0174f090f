// The dashboard's one line for the products running low.
import type { Product } from '$lib/api/types/products';
import { isRunningLow } from '$lib/products/stockRules';

export const LOW_STOCK_NAMES_SHOWN = 3;

export interface LowStockLine {
  count: number;
  /** The first 3 names joined by "، ", then " و…" when there are more. */
  names: string;
}

/** Null when no product is running low. */
export function lowStockLine(products: readonly Pick<Product, 'name' | 'trackStock' | 'lowStock' | 'stock'>[]): LowStockLine | null {
  const low = products.filter(isRunningLow);
  if (low.length === 0) return null;
  const shown = low.slice(0, LOW_STOCK_NAMES_SHOWN).map((product) => product.name).join('، ');
  return { count: low.length, names: low.length > LOW_STOCK_NAMES_SHOWN ? `${shown} و…` : shown };
}
