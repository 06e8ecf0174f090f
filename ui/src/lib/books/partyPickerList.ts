// The party picker's list: its own kind first, filtered by the search, capped.
import type { Party, PartyKind } from '$lib/api/types/parties';

export const PICKER_LIMIT = 200;

/** The picker's kind first, otherwise in the shared list's order. */
export function pickerOrder<P extends Pick<Party, 'kind'>>(parties: readonly P[], kind: PartyKind): P[] {
  return [...parties.filter((p) => p.kind === kind), ...parties.filter((p) => p.kind !== kind)];
}

/** The first PICKER_LIMIT matches and how many more there are. */
export function pickerEntries<P>(matches: readonly P[]): { shown: P[]; hidden: number } {
  return { shown: matches.slice(0, PICKER_LIMIT), hidden: Math.max(0, matches.length - PICKER_LIMIT) };
}

/** The name a quick add would save: the trimmed search when it is not empty and no party has exactly that name. */
export function quickAddName(search: string, parties: readonly Pick<Party, 'name'>[]): string | null {
  const name = search.trim();
  if (name === '') return null;
  return parties.some((p) => p.name === name) ? null : name;
}
