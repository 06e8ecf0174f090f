// Where the focus lands when what held it goes away, so the keyboard never falls back to the page's start.

const CONTROLS = 'input:not([disabled]), button:not([disabled]), select, textarea, [tabindex="0"]';
/** Long enough for a page read on first use, or a list read again after a change, on a busy machine. */
const WAIT_MS = 3000;

const focusLost = () => document.activeElement === null || document.activeElement === document.body;

/** Looks on each frame, until `found` answers true or the wait is over. */
function eachFrame(found: () => boolean) {
  const until = performance.now() + WAIT_MS;
  const look = () => {
    if (!found() && performance.now() < until) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

/** Once the layer matching `css` has left the page (and handed the focus back to its opener), runs `focus`. */
export function afterLayerLeaves(css: string, focus: () => void) {
  eachFrame(() => {
    if (document.querySelector(css)) return false;
    focus();
    return true;
  });
}

/**
 * After a rail entry the focus goes on to the new page's first control, so the keyboard starts on the page
 * rather than on the rail. A page that focuses a control of its own (the plate) keeps it.
 */
export function focusPageWhenDrawn() {
  eachFrame(() => {
    if (!focusLost() && !document.activeElement?.closest('.rail')) return true;
    const page = document.querySelector('[data-app-main] .page-enter > *');
    const first = page?.querySelector<HTMLElement>(CONTROLS);
    if (!first || first.getClientRects().length === 0) return false;
    first.focus();
    return true;
  });
}

/**
 * When the row of the control that asked (a row's delete) leaves its list, the focus goes to the same control
 * of the row that took its place (the new last row when it was the last), else to the list's first control.
 */
export function followRemovedRow(asker: Element | null) {
  const row = asker?.closest('tr, li');
  const list = row?.parentElement;
  if (!asker || !row || !list) return;
  const place = [...row.querySelectorAll(CONTROLS)].indexOf(asker);
  const index = [...list.children].indexOf(row);
  eachFrame(() => {
    if (row.isConnected) return false;
    if (!focusLost()) return true;
    const rows = [...list.children];
    const next = rows[Math.min(index, rows.length - 1)];
    const controls = next ? [...next.querySelectorAll<HTMLElement>(CONTROLS)] : [];
    const target = controls[place] ?? controls[0] ?? list.closest('table, ul, ol')?.parentElement?.querySelector<HTMLElement>(CONTROLS);
    target?.focus();
    return true;
  });
}
