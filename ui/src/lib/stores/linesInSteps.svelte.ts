// A long list of lines drawn a slice per painted frame: the first lines reach the screen with the rest
// of the page, the others follow after each paint instead of holding the page's first paint back (the
// ten-year shop has hundreds of due cheques on the home page's alerts strip).
export const FIRST_LINES = 12;
export const STEP_LINES = 60;

/** How many lines to draw now; grows after each paint until `total()` is reached. */
export function linesInSteps(total: () => number, first = FIRST_LINES, step = STEP_LINES) {
  let limit = $state(first);

  $effect(() => {
    const wanted = total();
    if (limit >= wanted) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => (limit = Math.min(wanted, limit + step)), 0);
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
