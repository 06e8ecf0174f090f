// The keyboard for a table whose rows open something: the rows are one Tab stop (the row last focused),
// the arrows, Page Up and Page Down, Home and End move between them, scrolling the box that holds them, and
// Enter opens the focused row as a click would.
import { tick } from 'svelte';

const PAGE = 10;

const rowsOf = (body: HTMLElement) => [...body.querySelectorAll<HTMLElement>(':scope > tr')];

/**
 * An attachment for a table's body. `drawAll` draws every row of a table drawn a screen at a time (see
 * windowedRows), so End reaches the true last row.
 */
export function rowKeys(drawAll?: () => void) {
  return (body: HTMLElement) => {
    // Exactly one row takes Tab: the one focused last while it is drawn, else the first.
    const keepOneStop = () => {
      const rows = rowsOf(body);
      const stop = rows.find((row) => row.tabIndex === 0 && row.dataset.keyStop !== undefined) ?? rows[0];
      for (const row of rows) {
        row.tabIndex = row === stop ? 0 : -1;
        if (row === stop) row.dataset.keyStop = '';
        else delete row.dataset.keyStop;
      }
    };
    const observer = new MutationObserver(keepOneStop);
    observer.observe(body, { childList: true });
    keepOneStop();

    const moveTo = (row: HTMLElement | undefined) => {
      if (!row) return;
      for (const other of rowsOf(body)) {
        other.tabIndex = other === row ? 0 : -1;
        if (other === row) other.dataset.keyStop = '';
        else delete other.dataset.keyStop;
      }
      row.focus();
      row.scrollIntoView({ block: 'nearest' });
    };

    async function onKeydown(event: KeyboardEvent) {
      const row = (event.target as Element).closest?.('tr');
      if (!row || row.parentElement !== body || event.altKey || event.ctrlKey || event.metaKey) return;
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        row.click();
        return;
      }
      const rows = rowsOf(body);
      const at = rows.indexOf(row);
      const targets: Record<string, () => Promise<HTMLElement | undefined> | HTMLElement | undefined> = {
        ArrowDown: () => rows[at + 1],
        ArrowUp: () => rows[at - 1],
        PageDown: () => rows[Math.min(rows.length - 1, at + PAGE)],
        PageUp: () => rows[Math.max(0, at - PAGE)],
        Home: () => rows[0],
        End: async () => {
          drawAll?.();
          await tick();
          return rowsOf(body).at(-1);
        },
      };
      const target = targets[event.key];
      if (!target) return;
      event.preventDefault();
      moveTo(await target());
    }

    body.addEventListener('keydown', onKeydown);
    return () => {
      observer.disconnect();
      body.removeEventListener('keydown', onKeydown);
    };
  };
}
