// Long tables and lists are drawn a screen at a time. This web view spends the better part of a millisecond
// laying out each table row (several on a loaded machine), so drawing a shop's thousands of parties, a busy month
// or a whole 500-row statement at once held the page for seconds. The first rows are the ones that reach
// past the view and its reach, and no further: so no second step is drawn while the first screen is still
// being painted, and a short window draws fewer. More follow whenever the table's end comes within reach of
// the view that scrolls it, once the rows before them have been painted.
import { afterPaint } from '$lib/afterPaint';

const MORE_ROWS = 40;
const REACH_PX = 400;
const REACH = `0px 0px ${REACH_PX}px 0px`;
/** Where a page's tables start at the least (figures, search bar and header above them), in CSS pixels. */
const TABLE_TOP = 240;
/** The lowest row height of the windowed tables (a line of text and an 8-unit button). */
const ROW_HEIGHT = 50;

/**
 * Rows enough to reach past the view and its reach under a page's head, for rows at least `rowHeight`
 * high: 20 on the 800 px window, 25 on a full-height one (30 at the most).
 */
export function rowsForView(rowHeight = ROW_HEIGHT): number {
  const height = typeof window === 'undefined' ? 800 : window.innerHeight;
  return Math.min(30, Math.max(8, Math.ceil((height + REACH_PX - TABLE_TOP) / rowHeight)));
}

/**
 * How many rows to draw, and `watchEnd`, an attachment for an element placed right after the rows.
 * The view that scrolls is the nearest `[data-scroll-root]` around the rows, else the page's main area.
 * `resetKey` (a search, a filter) starts over from the first rows when it changes; `firstRows` suits a
 * smaller scrolling box or taller rows; `moreRows` is how many each step adds (40 unless given).
 */
export function windowedRows(
  length: () => number,
  resetKey: () => unknown = () => null,
  firstRows: () => number | undefined = () => undefined,
  moreRows: number = MORE_ROWS,
) {
  let limit = $state(firstRows() ?? rowsForView());

  $effect.pre(() => {
    void resetKey();
    limit = firstRows() ?? rowsForView();
  });

  function watchEnd(end: HTMLElement) {
    // Read here so the observer is made again after each step: a new observer reports at once whether
    // the end is still within reach, and a step that did not push it out of reach is followed by another.
    if (limit >= length()) return;
    let observer: IntersectionObserver | null = null;
    // Once the rows just drawn have been painted: a new observer reports at once, and a step it started
    // sooner (rows that arrived with a reply, a window too short for the first rows' estimate) was laid
    // out in the page's first frames.
    const cancel = afterPaint(() => {
      observer = new IntersectionObserver(
        (entries) => {
          if (entries.some((entry) => entry.isIntersecting)) limit = Math.min(length(), limit + moreRows);
        },
        { root: end.closest('[data-scroll-root]') ?? end.closest('[data-app-main]'), rootMargin: REACH },
      );
      observer.observe(end);
    });
    return () => {
      cancel();
      observer?.disconnect();
    };
  }

  return {
    get limit() {
      return limit;
    },
    watchEnd,
    /** Draws every row at once (the keyboard's End needs the last one). */
    drawAll() {
      limit = length();
    },
  };
}
