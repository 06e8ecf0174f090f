// Work that can wait until the start-up's own loads are in: the lookup lists and the due items are parsed
// on the page's one thread as the program starts, and other work between them keeps the home page's cards
// waiting for it.
import { afterPaint } from './afterPaint';
import { duePoller } from './duePoller.svelte';
import { lookupCache } from './lookupCache.svelte';

/** The longest wait: a list that failed to load does not keep the work back for good. */
export const LONGEST_WAIT_MS = 3000;
const LOOKUP_LISTS = 5;

/**
 * Runs `work` once the due items and the five lookup lists have loaded (or LONGEST_WAIT_MS have passed)
 * and the page has then been painted. Answers the function that cancels it.
 */
export function afterStartupLoads(work: () => void): () => void {
  let cancelPaint: (() => void) | null = null;
  const unsubscribe: Array<() => void> = [];
  const stopWaiting = () => {
    clearTimeout(timer);
    for (const stop of unsubscribe.splice(0)) stop();
  };
  const start = () => {
    if (cancelPaint) return;
    cancelPaint = afterPaint(work);
    // A subscriber may call this while the subscriptions are still being made.
    queueMicrotask(stopWaiting);
  };
  const check = () => {
    if (duePoller.loaded.current && lookupCache.loadedLists.current.length >= LOOKUP_LISTS) start();
  };
  const timer = setTimeout(start, LONGEST_WAIT_MS);
  unsubscribe.push(duePoller.loaded.subscribe(check), lookupCache.loadedLists.subscribe(check));
  return () => {
    stopWaiting();
    cancelPaint?.();
  };
}
