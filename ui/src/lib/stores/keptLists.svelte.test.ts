import { afterEach, describe, expect, it, vi } from 'vitest';
import { flushSync } from 'svelte';
import { DATA_CHANGED_EVENT } from '$lib/api';
import type { ListReply } from '$lib/api/bridge';
import { applyListReply, forgetKeptLists } from '$lib/api/keptLists';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import { createLookupCache } from './lookupCache.svelte';
import { createDuePoller } from './duePoller.svelte';

afterEach(() => {
  uninstallShell();
  forgetKeptLists();
});

const row = (id: number, plate = `پلاک ${id}`) => ({ id, plate });
const before = [row(5), row(4), row(3), row(2), row(1)];

// What the core sends for each change, beside the whole list it stands for.
const changes: { name: string; reply: ListReply; whole: ReturnType<typeof row>[] }[] = [
  { name: 'a vehicle added in front', reply: { version: '2', steps: [-1, 1, 0, 5], rows: [row(6)] }, whole: [row(6), ...before] },
  {
    name: 'one edited in the middle',
    reply: { version: '2', steps: [0, 2, -1, 1, 3, 2], rows: [row(3, 'تازه')] },
    whole: [row(5), row(4), row(3, 'تازه'), row(2), row(1)],
  },
  { name: 'two removed', reply: { version: '2', steps: [0, 1, 3, 2], rows: [] }, whole: [row(5), row(2), row(1)] },
  { name: 'one moved to the end', reply: { version: '2', steps: [1, 4, 0, 1], rows: [] }, whole: [row(4), row(3), row(2), row(1), row(5)] },
  { name: 'emptied', reply: { version: '2', steps: [], rows: [] }, whole: [] },
];

// A shell whose vehicles list answers `replies` in turn, the first being the whole list `before`.
function vehiclesAnswering(...replies: ListReply[]) {
  const queue = [{ version: '1', rows: before.map((r) => ({ ...r })) } as ListReply, ...replies];
  return installFakeShell({}, { list_vehicles: () => queue.shift() ?? { version: '9', rows: [] } });
}

describe('a list the page keeps', () => {
  it.each(changes)('takes "$name" as the store fed the whole list would hold it', async ({ reply, whole }) => {
    vehiclesAnswering(reply);
    const cache = createLookupCache();
    await cache.refreshLookupCache();
    const held = cache.vehicles.current;
    await cache.refreshLookupCache();
    expect(cache.vehicles.current).toEqual(whole);
    // Records that did not change stay the objects the page drew.
    for (const record of cache.vehicles.current) {
      const same = held.find((h) => h.id === record.id && h.plate === record.plate);
      if (same) expect(record).toBe(same);
    }
  });

  it('keeps the very array and runs no effect when the core says it is unchanged', async () => {
    vehiclesAnswering({ version: '1', unchanged: true });
    const cache = createLookupCache();
    await cache.refreshLookupCache();
    const held = cache.vehicles.current;
    let runs = 0;
    let told = 0;
    const stopEffect = $effect.root(() => {
      $effect(() => {
        void cache.vehicles.current;
        runs++;
      });
    });
    const stopTelling = cache.vehicles.subscribe(() => told++);
    flushSync();
    await cache.refreshLookupCache();
    flushSync();
    expect(cache.vehicles.current).toBe(held);
    expect([runs, told]).toEqual([1, 1]);
    stopEffect();
    stopTelling();
  });

  it('asks with the version it holds, and for the whole list when the reply does not fit what it holds', async () => {
    const shell = vehiclesAnswering(
      { version: '2', steps: [0, 9], rows: [] }, // past the end of the five held
      { version: '3', rows: [row(7)] },
    );
    const cache = createLookupCache();
    await cache.refreshLookupCache();
    await cache.refreshLookupCache();
    expect(shell.calls.filter((c) => c.name === 'list_vehicles').map((c) => c.args.version)).toEqual(['', '1', '']);
    expect(cache.vehicles.current).toEqual([row(7)]);
  });

  it('leaves the due lists as they were when nothing changed since the last poll', async () => {
    const dues = [{ itemId: 1, dueAt: 10 }];
    let calls = 0;
    installFakeShell({}, {
      list_due_expenses: () => ({ version: '1', ...(calls ? { unchanged: true } : { rows: [] }) }),
      list_due_cheques: () => ({ version: '2', ...(calls ? { unchanged: true } : { rows: [] }) }),
      list_service_dues: () => ({ version: '3', ...(calls++ ? { unchanged: true } : { rows: dues }) }),
    });
    const poller = createDuePoller();
    poller.followServiceDues(); // the whole list of reminders is read only while a page follows it
    await vi.waitFor(() => expect(poller.serviceDuesLoaded.current).toBe(true));
    const held = [poller.dueExpenses.current, poller.dueCheques.current, poller.serviceDues.current];
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT)); // nobody listens: the poller is not started
    await poller.refreshDueItems();
    expect([poller.dueExpenses.current, poller.dueCheques.current, poller.serviceDues.current]).toEqual(held);
    held.forEach((list, i) => expect([poller.dueExpenses, poller.dueCheques, poller.serviceDues][i].current).toBe(list));
  });
});

describe('applyListReply', () => {
  it.each([
    ['unchanged from another version', { version: '2', unchanged: true }],
    ['a step past the end', { version: '2', steps: [3, 3], rows: [] }],
    ['records sent but not placed', { version: '2', steps: [0, 1], rows: [row(9)] }],
    ['more records placed than sent', { version: '2', steps: [-1, 2], rows: [row(9)] }],
  ])('refuses %s', (_name, reply) => {
    expect(() => applyListReply({ version: '1', rows: before }, reply as ListReply)).toThrow();
  });
});
