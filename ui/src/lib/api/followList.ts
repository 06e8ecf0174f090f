// A structure derived from a kept list that follows the list's changes: made whole from a list that
// came whole, and updated from the one derived from the list before when the list came as changes.
import { droppedRecords, listChangeOf } from '$lib/api/listChanges';

/**
 * The function that derives a structure from a list, under `key` (a change of key makes it whole).
 * `follow` takes the structure of the list before (which it may change and answer, as the list before
 * is let go), the records dropped and those sent.
 */
export function followList<T, D, K = undefined>(
  build: (rows: readonly T[], key: K) => D,
  follow: (derived: D, dropped: readonly T[], sent: readonly T[], key: K) => D,
): (rows: readonly T[], key?: K) => D {
  const derivedOf = new WeakMap<readonly T[], { key: K; value: D }>();
  return (rows, key = undefined as K) => {
    const known = derivedOf.get(rows);
    if (known && known.key === key) return known.value;
    const change = listChangeOf(rows);
    const before = change && derivedOf.get(change.before);
    let value: D;
    if (change && before && before.key === key) {
      derivedOf.delete(change.before);
      value = follow(before.value, droppedRecords(change), change.sent, key);
    } else {
      value = build(rows, key);
    }
    derivedOf.set(rows, { key, value });
    return value;
  };
}
