// Long tables are drawn a screen at a time. This web view spends the better part of a millisecond laying
// out each table row, so drawing a shop's thousands of parties, a busy month or a whole 500-row statement
// at once held the page for seconds. The first rows are drawn at once; more follow whenever the table's
// end comes within reach of the view that scrolls it. The first rows reach past the view and its reach on a
// full-height window, so no second step is drawn while the first screen is still being painted.
const FIRST_ROWS = 30;
const MORE_ROWS = 40;
const REACH = '0px 0px 400px 0px';

/**
 * How many rows to draw, and `watchEnd`, an attachment for an element placed right after the table.
 * The view that scrolls is the nearest `[data-scroll-root]` around the table, else the page's main area.
 * `resetKey` (a search, a filter) starts over from the first rows when it changes; `firstRows` suits a
 * smaller scrolling box.
 */
export function windowedRows(
  length: () => number,
  resetKey: () => unknown = () => null,
  firstRows: () => number | undefined = () => undefined,
) {
  let limit = $state(firstRows() ?? FIRST_ROWS);

  $effect.pre(() => {
    void resetKey();
    limit = firstRows() ?? FIRST_ROWS;
  });

  function watchEnd(end: HTMLElement) {
    // Read here so the observer is made again after each step: a new observer reports at once whether
    // the end is still within reach, and a step that did not push it out of reach is followed by another.
    if (limit >= length()) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) limit = Math.min(length(), limit + MORE_ROWS);
      },
      { root: end.closest('[data-scroll-root]') ?? end.closest('[data-app-main]'), rootMargin: REACH },
    );
    observer.observe(end);
    return () => observer.disconnect();
  }

  return {
    get limit() {
      return limit;
    },
    watchEnd,
  };
}
