// Long tables of the workshop screens drawn a few rows per painted frame: the first rows reach the
// screen before the rest are built, so a shop with hundreds of rows opens its page at once.
const FIRST_ROWS = 30;
const STEP_ROWS = 80;

/** How many rows to draw now; starts again from the first rows when `resetKey` changes. */
export function stepwiseRows(length: () => number, resetKey: () => unknown, firstRows = FIRST_ROWS) {
  let limit = $state(firstRows);

  $effect.pre(() => {
    void resetKey();
    limit = firstRows;
  });

  $effect(() => {
    const total = length();
    if (limit >= total) return;
    // After the next paint, not before it.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => (limit = Math.min(total, limit + STEP_ROWS)), 0);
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
