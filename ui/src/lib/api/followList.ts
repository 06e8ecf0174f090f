// A structure derived from a kept list that follows the list's changes: made whole from a list that
// came whole, and updated from the one derived from the list before when the list came as changes.
import { droppedRecords, listChangeOf } from '$lib/api/listChanges';

/**
 * The function that derives a structure from a list. `follow` takes the structure of the list before
 * (which it may change and answer, as the list before is let go), the records dropped and those sent.
 */
export function followList<T, D>(
  build: (rows: readonly T[]) => D,
  follow: (derived: D, dropped: readonly T[], sent: readonly T[]) => D,
): (rows: readonly T[]) => D {
  const derivedOf = new WeakMap<readonly T[], D>();
  return (rows) => {
    const known = derivedOf.get(rows);
    if (known !== undefined) return known;
    const change = listChangeOf(rows);
    const before = change && derivedOf.get(change.before);
    let value: D;
    if (change && before !== undefined) {
      derivedOf.delete(change.before);
      value = follow(before, droppedRecords(change), change.sent);
    } else {
      value = build(rows);
    }
    derivedOf.set(rows, value);
    return value;
  };
}
