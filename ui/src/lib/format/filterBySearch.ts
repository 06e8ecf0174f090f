// The search matcher of every picker. The query's digits are made Latin and
// its Arabic letter forms Persian; an item stays when every word of the query
// is found in at least one of its name, phone or code (each word may match a
// different field), so "علی 0912" finds Ali by name and number together.
import { latinDigits, normalizePersianText } from '$lib/format/text';

export interface Searchable {
  name: string;
  phone?: string | null;
  code?: string | null;
}

const fold = (text: string) => normalizePersianText(latinDigits(text)).toLowerCase();

export function filterBySearch<T extends Searchable>(items: readonly T[], query: string): T[] {
  const words = fold(query).split(/\s+/).filter((word) => word !== '');
  if (words.length === 0) return [...items];
  return items.filter((item) => {
    const fields = [fold(item.name), item.phone ?? '', fold(item.code ?? '')];
    return words.every((word) => fields.some((field) => field.includes(word)));
  });
}
