import { afterEach, describe, expect, it, vi } from 'vitest';
import { DATA_CHANGED_EVENT } from '$lib/api';
import type { ServiceDue } from '$lib/api/types/vehicles';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import { serviceDueRow } from '../../test/records';
import { createDuePoller, localMidnight, serviceWindowEnd } from './duePoller.svelte';

afterEach(() => {
  uninstallShell();
  vi.useRealTimers();
});

// 2025-03-20 23:59:30 local time: half a minute before midnight.
const lateEvening = new Date(2025, 2, 20, 23, 59, 30);
const midnight = new Date(2025, 2, 20).getTime() / 1000;

const due = (dueAt: number): ServiceDue => serviceDueRow({ dueAt });

/** The core's summary of `rows` (in due order), as get_service_due_summary answers it. */
const summaryOf = (rows: ServiceDue[]) => (args: Record<string, unknown>) => {
  const dueRows = rows.filter((row) => row.dueAt < (args.until as number));
  return { count: rows.length, dueCount: dueRows.length, first: dueRows.slice(0, args.first as number) };
};
const nothingDue = { list_due_expenses: () => [], list_due_cheques: () => [], get_service_due_summary: summaryOf([]) };

describe('due windows', () => {
  it('asks for expenses until the midnight two days on and cheques until four days on', async () => {
    const shell = installFakeShell(nothingDue);
    await createDuePoller(() => lateEvening).refreshDueItems();
    const until = (name: string) => shell.calls.find((c) => c.name === name)?.args.until;
    expect(until('list_due_expenses')).toBe(new Date(2025, 2, 22).getTime() / 1000);
    expect(until('list_due_cheques')).toBe(new Date(2025, 2, 24).getTime() / 1000);
  });

  it('counts a reminder due a second before eight days from midnight and not one due exactly then', async () => {
    const limit = midnight + 8 * 86400;
    installFakeShell({ ...nothingDue, get_service_due_summary: summaryOf([due(midnight - 86400), due(limit - 1), due(limit)]) });
    const poller = createDuePoller(() => lateEvening);
    await poller.refreshDueItems();
    expect(serviceWindowEnd(midnight)).toBe(limit);
    expect(poller.dueServiceCount.current).toBe(2);
    expect(poller.firstDueServices.current).toEqual([due(midnight - 86400), due(limit - 1)]);
  });

  it('counts from local midnight whatever the hour', () => {
    expect(localMidnight(lateEvening)).toBe(midnight);
    expect(localMidnight(new Date(2025, 2, 20, 0, 0, 0))).toBe(midnight);
  });
});

describe('refreshDueItems', () => {
  it('counts as loaded only once the three lists have been stored', async () => {
    installFakeShell({
      list_due_expenses: () => [],
      list_due_cheques: () => {
        throw 'busy';
      },
      get_service_due_summary: summaryOf([]),
    });
    const poller = createDuePoller(() => lateEvening);
    await poller.refreshDueItems();
    expect(poller.loaded.current).toBe(false);
  });

  it('stores only the newest request when an older one answers last', async () => {
    const old = deferred<unknown>();
    let call = 0;
    installFakeShell({
      list_due_expenses: () => (++call === 1 ? old.promise : [{ id: 2 }]),
      list_due_cheques: () => [],
      get_service_due_summary: summaryOf([]),
    });
    const poller = createDuePoller(() => lateEvening);
    const first = poller.refreshDueItems();
    await poller.refreshDueItems();
    old.resolve([{ id: 1 }]);
    await first;
    expect(poller.dueExpenses.current).toEqual([{ id: 2 }]);
  });

  it('empties a list whose reply is not an array, and the reminders on a reply that is no summary, and keeps all three when one fails', async () => {
    let fail = false;
    installFakeShell({
      list_due_expenses: () => [{ id: 1 }],
      list_due_cheques: () => {
        if (fail) throw 'busy';
        return [{ id: 7 }];
      },
      get_service_due_summary: () => [{ count: 3 }],
    });
    const poller = createDuePoller(() => lateEvening);
    poller.serviceDueSummary.set({ count: 2, dueCount: 1, first: [due(1)] });
    await poller.refreshDueItems();
    expect([poller.serviceDueCount.current, poller.dueServiceCount.current]).toEqual([0, 0]);
    expect(poller.firstDueServices.current).toEqual([]);
    expect(poller.dueCheques.current).toEqual([{ id: 7 }]);

    expect(poller.loaded.current).toBe(true);

    fail = true;
    await poller.refreshDueItems();
    expect(poller.dueExpenses.current).toEqual([{ id: 1 }]);
    expect(poller.dueCheques.current).toEqual([{ id: 7 }]);
  });

  it('reloads on data changes until stopped', async () => {
    const shell = installFakeShell(nothingDue);
    const stop = createDuePoller(() => lateEvening).startDuePoller();
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    stop();
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    expect(shell.calls.filter((c) => c.name === 'get_service_due_summary')).toHaveLength(2);
  });
});

describe('the minute poll', () => {
  it('moves the day at midnight: todayStart, the asked windows and the reminders window shift by one day', async () => {
    vi.useFakeTimers();
    let now = lateEvening;
    const limit = midnight + 8 * 86400;
    const shell = installFakeShell({
      list_due_expenses: () => [],
      list_due_cheques: () => [],
      get_service_due_summary: summaryOf([due(limit)]),
    });
    const poller = createDuePoller(() => now);
    const stop = poller.startDuePoller();
    await vi.advanceTimersByTimeAsync(0);
    expect(poller.firstDueServices.current).toEqual([]);
    expect(poller.serviceDueCount.current).toBe(1);

    now = new Date(2025, 2, 21, 0, 0, 30);
    shell.calls.length = 0;
    await vi.advanceTimersByTimeAsync(60000);
    stop();
    const nextMidnight = new Date(2025, 2, 21).getTime() / 1000;
    const until = (name: string) => shell.calls.find((c) => c.name === name)?.args.until;
    expect(poller.todayStart.current).toBe(nextMidnight);
    expect(until('list_due_expenses')).toBe(new Date(2025, 2, 23).getTime() / 1000);
    expect(until('list_due_cheques')).toBe(new Date(2025, 2, 25).getTime() / 1000);
    expect(poller.firstDueServices.current).toEqual([due(limit)]);
  });
});

describe('the whole list of reminders', () => {
  it('asks the summary for the first four due before eight days from midnight', async () => {
    const shell = installFakeShell(nothingDue);
    await createDuePoller(() => lateEvening).refreshDueItems();
    expect(shell.calls.find((c) => c.name === 'get_service_due_summary')?.args).toEqual({
      until: midnight + 8 * 86400,
      first: 4,
    });
  });

  it('is read only while a page follows it, on every refresh, and let go when the last follower stops', async () => {
    const rows = [due(midnight), due(midnight + 30 * 86400)];
    const shell = installFakeShell({ ...nothingDue, get_service_due_summary: summaryOf(rows), list_service_dues: () => rows });
    const poller = createDuePoller(() => lateEvening);
    const wholeReads = () => shell.calls.filter((c) => c.name === 'list_service_dues').length;
    await poller.refreshDueItems();
    expect(wholeReads()).toBe(0);
    expect(poller.serviceDuesLoaded.current).toBe(false);

    const stopFirst = poller.followServiceDues();
    const stopSecond = poller.followServiceDues();
    await poller.refreshDueItems();
    expect(poller.serviceDues.current).toEqual(rows);
    expect(poller.serviceDuesLoaded.current).toBe(true);
    const reads = wholeReads();
    expect(reads).toBeGreaterThanOrEqual(1);

    stopFirst();
    stopFirst(); // a second call of the same stop changes nothing
    await poller.refreshDueItems();
    expect(wholeReads()).toBe(reads + 1);
    expect(poller.serviceDues.current).toEqual(rows);

    stopSecond();
    expect(poller.serviceDues.current).toEqual([]);
    expect(poller.serviceDuesLoaded.current).toBe(false);
    await poller.refreshDueItems();
    expect(wholeReads()).toBe(reads + 1);
    expect(poller.serviceDueCount.current).toBe(2);
  });

  it('does not store a whole list that arrives after its last follower left', async () => {
    const late = deferred<unknown>();
    installFakeShell({ ...nothingDue, list_service_dues: () => late.promise });
    const poller = createDuePoller(() => lateEvening);
    const stop = poller.followServiceDues();
    const refresh = poller.refreshDueItems();
    stop();
    late.resolve([due(midnight)]);
    await refresh;
    expect(poller.serviceDues.current).toEqual([]);
    expect(poller.serviceDuesLoaded.current).toBe(false);
  });
});
