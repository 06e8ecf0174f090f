// Long lists drawn a slice per painted frame: the first rows reach the screen with the rest of the page
// and the others follow after each paint, instead of holding the page's first paint back (the ten-year
// shop has hundreds of due cheques on the home page and thousands of rows on the vehicles page).
const FIRST_ROWS = 30;
const STEP_ROWS = 80;

/**
 * How many rows to draw now; grows after each paint until `length()` is reached, and starts again from
 * the first rows when `resetKey` (if given) changes.
 */
export function stepwiseRows(
  length: () => number,
  resetKey?: () => unknown,
  firstRows = FIRST_ROWS,
  stepRows = STEP_ROWS,
) {
  let limit = $state(firstRows);

  if (resetKey) {
    $effect.pre(() => {
      void resetKey();
      limit = firstRows;
    });
  }

  $effect(() => {
    const total = length();
    if (limit >= total) return;
    // After the next paint, not before it.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => (limit = Math.min(total, limit + stepRows)), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  });

  return {
    get current() {
      return limit;
    },
  };
}
