// The keyboard cursor of a picker's list.

/** Moves a cursor by delta over count rows, wrapping at both ends; 0 when there are none. */
export function wrapCursor(cursor: number, delta: number, count: number): number {
  if (count <= 0) return 0;
  return (((cursor + delta) % count) + count) % count;
}

// Right to left: the item after sits to the left, so Left and Down step forward, Right and Up back.
const FORWARD: Record<string, number> = { ArrowLeft: 1, ArrowDown: 1, ArrowRight: -1, ArrowUp: -1 };

/** Where an arrow, Home or End moves the cursor in a row of count items (wrapping); null for other keys. */
export function arrowStep(key: string, cursor: number, count: number): number | null {
  if (count <= 0) return null;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  const delta = FORWARD[key];
  return delta === undefined ? null : wrapCursor(cursor, delta, count);
}

/**
 * Where a key moves the cursor in a right-to-left grid of count items laid in rows of `columns`:
 * Left and Right step one item, Down and Up one row, Home and End to the ends; it stops at the edges.
 * Null for other keys.
 */
export function gridStep(key: string, cursor: number, count: number, columns: number): number | null {
  if (count <= 0) return null;
  const moves: Record<string, number> = {
    ArrowLeft: 1, ArrowRight: -1, ArrowDown: columns, ArrowUp: -columns, Home: -count, End: count,
  };
  const delta = moves[key];
  return delta === undefined ? null : Math.min(count - 1, Math.max(0, cursor + delta));
}
