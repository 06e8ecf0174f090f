import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { afterStartupLoads, LONGEST_WAIT_MS } from './afterStartupLoads';
import { duePoller } from './duePoller.svelte';
import { lookupCache } from './lookupCache.svelte';

const ALL_LISTS = ['vehicles', 'products', 'accounts', 'categories', 'parties'] as const;

beforeEach(() => {
  vi.useFakeTimers();
  duePoller.loaded.set(false);
  lookupCache.loadedLists.set([]);
});
afterEach(() => vi.useRealTimers());

/** Lets the page paint twice and run what waits after that. */
const paintTwice = () => vi.advanceTimersByTime(100);

it('waits for the due items and all five lookup lists, then for a paint', async () => {
  const work = vi.fn();
  afterStartupLoads(work);
  lookupCache.loadedLists.set(ALL_LISTS.slice(0, 4));
  duePoller.loaded.set(true);
  paintTwice();
  expect(work).not.toHaveBeenCalled();
  lookupCache.loadedLists.set([...ALL_LISTS]);
  expect(work).not.toHaveBeenCalled();
  paintTwice();
  expect(work).toHaveBeenCalledTimes(1);
  // Later changes of the stores run nothing more.
  await Promise.resolve();
  duePoller.loaded.set(false);
  duePoller.loaded.set(true);
  vi.advanceTimersByTime(LONGEST_WAIT_MS);
  expect(work).toHaveBeenCalledTimes(1);
});

it('runs at once when the loads are in already', () => {
  duePoller.loaded.set(true);
  lookupCache.loadedLists.set([...ALL_LISTS]);
  const work = vi.fn();
  afterStartupLoads(work);
  paintTwice();
  expect(work).toHaveBeenCalledTimes(1);
});

it('a list that never loads holds the work back for LONGEST_WAIT_MS at most', () => {
  const work = vi.fn();
  afterStartupLoads(work);
  duePoller.loaded.set(true);
  vi.advanceTimersByTime(LONGEST_WAIT_MS - 1);
  expect(work).not.toHaveBeenCalled();
  vi.advanceTimersByTime(1);
  paintTwice();
  expect(work).toHaveBeenCalledTimes(1);
});

it('cancelled, before or after the loads are in, runs nothing', () => {
  const before = vi.fn();
  afterStartupLoads(before)();
  const after = vi.fn();
  const cancel = afterStartupLoads(after);
  duePoller.loaded.set(true);
  lookupCache.loadedLists.set([...ALL_LISTS]);
  cancel();
  vi.advanceTimersByTime(LONGEST_WAIT_MS * 2);
  expect(before).not.toHaveBeenCalled();
  expect(after).not.toHaveBeenCalled();
});
