// How each kept list the page took as changes was made from the one held before it. What the page
// derives from a kept list (an id map, a search index, a count) follows it by these, at a cost
// proportional to the records that changed instead of to the whole list.

export interface ListChange<T> {
  /** The list held before. */
  before: readonly T[];
  /** Pairs (start, count): `count` records of `before` from `start`, or with start -1 the next `count` of `sent`. */
  steps: readonly number[];
  /** The records that are new or changed, in list order. */
  sent: readonly T[];
}

const changes = new WeakMap<readonly unknown[], ListChange<unknown>>();

/**
 * Records how `rows` was made. The list it was made from forgets its own change: what is derived from
 * a list follows from the one just before it only, and a chain of every earlier version, each linked to
 * the one before, would keep all of them (and what was derived from each) for as long as the program runs.
 */
export function recordListChange<T>(rows: readonly T[], change: ListChange<T>): void {
  changes.delete(change.before);
  changes.set(rows, change);
}

/** How `rows` was made from the list held before it; undefined for a list that came whole. */
export function listChangeOf<T>(rows: readonly T[]): ListChange<T> | undefined {
  return changes.get(rows) as ListChange<T> | undefined;
}

/** The records of `before` the new list does not take: those outside every step's range. */
export function droppedRecords<T>({ before, steps }: ListChange<T>): T[] {
  const ranges: [number, number][] = [];
  for (let i = 0; i + 1 < steps.length; i += 2) if (steps[i] >= 0) ranges.push([steps[i], steps[i] + steps[i + 1]]);
  ranges.sort((a, b) => a[0] - b[0]);
  const dropped: T[] = [];
  let from = 0;
  for (const [start, end] of [...ranges, [before.length, before.length]]) {
    for (let k = from; k < start; k++) dropped.push(before[k]);
    from = Math.max(from, end);
  }
  return dropped;
}
