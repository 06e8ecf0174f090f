// Long lists drawn as they come near the screen: the first rows at once, then a slice more whenever the
// end of the drawn rows scrolls to within a short scroll of the view. Unlike drawing every row over the next frames,
// nothing is drawn while the user only types, so a keystroke's own results reach the screen first.
const NEAR = '200px';

/** The nearest ancestor that scrolls, which is what "in view" is measured against. */
function scroller(element: HTMLElement): HTMLElement | null {
  for (let at = element.parentElement; at; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return at;
  }
  return null;
}

/**
 * How many rows to draw: `firstRows`, and `stepRows` more each time the element given to `watch` (placed
 * after the drawn rows) comes within 200 px of the view; back to `firstRows` when `resetKey` (if given) changes.
 */
export function rowsNearView(length: () => number, firstRows: number, stepRows: number, resetKey?: () => unknown) {
  let limit = $state(firstRows);

  if (resetKey) {
    $effect.pre(() => {
      void resetKey();
      limit = firstRows;
    });
  }

  /** A Svelte action for the end marker after the drawn rows. */
  function watch(marker: HTMLElement) {
    let frame = 0;
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting) || limit >= length()) return;
        limit = Math.min(length(), limit + stepRows);
        // Still near the view after the new rows are drawn? Looking again reports it and draws more.
        cancelAnimationFrame(frame);
        frame = requestAnimationFrame(() => {
          observer.unobserve(marker);
          observer.observe(marker);
        });
      },
      { root: scroller(marker), rootMargin: NEAR },
    );
    observer.observe(marker);
    return {
      destroy() {
        cancelAnimationFrame(frame);
        observer.disconnect();
      },
    };
  }

  return {
    get current() {
      return limit;
    },
    watch,
  };
}
