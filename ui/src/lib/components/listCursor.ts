// The keyboard cursor of a picker's list.

/** Moves a cursor by delta over count rows, wrapping at both ends; 0 when there are none. */
export function wrapCursor(cursor: number, delta: number, count: number): number {
  if (count <= 0) return 0;
  return (((cursor + delta) % count) + count) % count;
}
