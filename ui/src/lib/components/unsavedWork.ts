// Whether a form holds work that closing it would throw away: its fields differ from what it opened with.
// A form reads its fields once when it opens (`untrack(fields)`) and compares on every change.

/** True when the form's fields, as plain data, differ from those it opened with. */
export function changedSince(opened: unknown, now: unknown): boolean {
  return JSON.stringify(opened) !== JSON.stringify(now);
}
