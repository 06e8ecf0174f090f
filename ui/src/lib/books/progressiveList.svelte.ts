// Long tables (thousands of parties, a busy month's money rows) are drawn in steps: the first rows at
// once so the page shows quickly, the rest a chunk per task until the whole list stands.
const FIRST_ROWS = 120;
const STEP_ROWS = 600;

/**
 * How many rows of a list to draw now. `length` is read reactively; `resetKey` (a search or filter)
 * starts over from the first rows when it changes, so narrowing and widening a search stays quick.
 */
export function progressiveLimit(length: () => number, resetKey: () => unknown = () => null) {
  let limit = $state(FIRST_ROWS);

  $effect.pre(() => {
    void resetKey();
    limit = FIRST_ROWS;
  });

  $effect(() => {
    const total = length();
    if (limit >= total) return;
    const timer = setTimeout(() => (limit = Math.min(total, limit + STEP_ROWS)), 0);
    return () => clearTimeout(timer);
  });

  return {
    get current() {
      return limit;
    },
  };
}
