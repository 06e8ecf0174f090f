// `filterBySearch` for the product picker, which searches the same product list on every keystroke: each
// product's folded name and code are made once per list instead of once per product per keystroke.
// Finds exactly what `filterBySearch` finds, in list order.
import type { Searchable } from '$lib/format/filterBySearch';
import { latinDigits, normalizePersianText } from '$lib/format/text';

const fold = (text: string) => normalizePersianText(latinDigits(text)).toLowerCase();

/** Each item's searched fields, folded as `filterBySearch` folds them: name, phone, code. */
const foldsOf = new WeakMap<readonly object[], string[][]>();

function folds(items: readonly Searchable[]): string[][] {
  let known = foldsOf.get(items);
  if (!known) {
    known = items.map((item) => [fold(item.name), item.phone ?? '', fold(item.code ?? '')]);
    foldsOf.set(items, known);
  }
  return known;
}

export function searchProducts<T extends Searchable>(items: readonly T[], query: string): T[] {
  const words = fold(query).split(/\s+/).filter((word) => word !== '');
  if (words.length === 0) return [...items];
  const fields = folds(items);
  const found: T[] = [];
  for (let i = 0; i < items.length; i++) {
    const own = fields[i];
    if (words.every((word) => own.some((field) => field.includes(word)))) found.push(items[i]);
  }
  return found;
}

/** Folds the list now (between tasks), so the first keystroke does not pay for it. */
export function prepareProductSearch(items: readonly Searchable[]): void {
  folds(items);
}
