// What falls due soon: expenses of today and tomorrow, cheques of the next
// four days and service reminders of the next eight. Windows are counted from
// local midnights. Every refresh is numbered and only the newest request's
// replies are stored, so a slow older poll never overwrites a newer answer.
// Of the reminders only the counts and the first few due are read: the whole
// list (tens of thousands on a ten-year shop) is read only while a page that
// lists it is shown, and let go when it is left (bench/ui/first_home.sh).
import { DATA_CHANGED_EVENT, shopCommands } from '$lib/api';
import type { Cheque, Transaction } from '$lib/api/types/books';
import type { UnixSeconds } from '$lib/api/types/record';
import type { ServiceDue, ServiceDueSummary } from '$lib/api/types/vehicles';
import { forgetKeptList } from '$lib/api/keptLists';
import { observable } from './observable.svelte';

export const POLL_INTERVAL_MS = 60000;
export const LOADED_MARK = 'kilomark-due-loaded';
export const EXPENSE_WINDOW_DAYS = 2;
export const CHEQUE_WINDOW_DAYS = 4;
export const SERVICE_WINDOW_DAYS = 8;
/** How many of the due reminders the home page lists. */
export const FIRST_DUE_SERVICES = 4;

/** Unix seconds of the local midnight `days` after the day of `now`. */
export function localMidnight(now: Date, days = 0): UnixSeconds {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + days).getTime() / 1000;
}

/** The end of the reminders' window: `todayStart` + 8 days, itself outside it (the core counts those due before). */
export const serviceWindowEnd = (todayStart: UnixSeconds): UnixSeconds => todayStart + SERVICE_WINDOW_DAYS * 86400;

const asArray = <T>(reply: unknown): T[] => (Array.isArray(reply) ? (reply as T[]) : []);
const NO_SUMMARY: ServiceDueSummary = { count: 0, dueCount: 0, first: [] };
const asSummary = (reply: unknown): ServiceDueSummary => {
  const summary = reply as Partial<ServiceDueSummary> | null;
  return summary && typeof summary.count === 'number' && typeof summary.dueCount === 'number' && Array.isArray(summary.first)
    ? (summary as ServiceDueSummary)
    : NO_SUMMARY;
};
const SERVICE_DUES_LIST = 'list_service_dues';

export function createDuePoller(clock: () => Date = () => new Date()) {
  const todayStart = observable(localMidnight(clock()));
  const dueExpenses = observable<Transaction[]>([]);
  const dueCheques = observable<Cheque[]>([]);
  /** Every open reminder, ordered by due time: read only while a page follows it (`followServiceDues`). */
  const serviceDues = observable<ServiceDue[]>([]);
  /** True while `serviceDues` holds the list as read for its followers. */
  const serviceDuesLoaded = observable(false);
  const summary = observable<ServiceDueSummary>(NO_SUMMARY);
  /** True once the three lists have been stored (nothing due and not yet loaded look alike). */
  const loaded = observable(false);
  /** How many minute's polls have run: what else a page reads each minute follows it. */
  const polls = observable(0);
  let newest = 0;
  let followers = 0;

  /** Loads the three lists together; stores them only when all answered and no newer request began. */
  async function refreshDueItems(): Promise<void> {
    const request = ++newest;
    const now = clock();
    const following = followers > 0;
    try {
      const [expenses, cheques, services, whole] = await Promise.all([
        shopCommands.listDueExpenses(localMidnight(now, EXPENSE_WINDOW_DAYS)),
        shopCommands.listDueCheques(localMidnight(now, CHEQUE_WINDOW_DAYS)),
        shopCommands.getServiceDueSummary(serviceWindowEnd(localMidnight(now)), FIRST_DUE_SERVICES),
        following ? shopCommands.listServiceDues() : null,
      ]);
      if (request !== newest) return;
      dueExpenses.set(asArray(expenses));
      dueCheques.set(asArray(cheques));
      summary.set(asSummary(services));
      if (following && followers > 0) {
        serviceDues.set(asArray(whole));
        serviceDuesLoaded.set(true);
      }
      loaded.set(true);
      // For the interface benchmark (bench/ui): when the due lists first stood loaded.
      if (!performance.getEntriesByName(LOADED_MARK).length) performance.mark(LOADED_MARK);
    } catch {
      // A background load: the previous lists stay; the next poll tries again.
    }
  }

  /**
   * Reads the whole list of reminders now and on every refresh until the answered function is called; the
   * list is let go when the last follower stops.
   */
  function followServiceDues(): () => void {
    followers++;
    void refreshDueItems();
    let following = true;
    return () => {
      if (!following) return;
      following = false;
      if (--followers > 0) return;
      serviceDues.set([]);
      serviceDuesLoaded.set(false);
      forgetKeptList(SERVICE_DUES_LIST);
    };
  }

  function tick(): void {
    todayStart.set(localMidnight(clock()));
    polls.set(polls.current + 1);
    void refreshDueItems();
  }

  /** Loads now, every minute and on every data change; answers the stop function. */
  function startDuePoller(): () => void {
    void refreshDueItems();
    const timer = setInterval(tick, POLL_INTERVAL_MS);
    // Under WebDriver only (navigator.webdriver): the tests and benchmarks run the minute's poll at once.
    if (typeof navigator !== 'undefined' && navigator.webdriver) {
      (window as Window & { __kilomarkPollDue?: () => void }).__kilomarkPollDue = tick;
    }
    const onChange = () => void refreshDueItems();
    window.addEventListener(DATA_CHANGED_EVENT, onChange);
    return () => {
      clearInterval(timer);
      window.removeEventListener(DATA_CHANGED_EVENT, onChange);
    };
  }

  return {
    todayStart,
    dueExpenses,
    dueCheques,
    serviceDues,
    serviceDuesLoaded,
    polls,
    /** The reminders' counts and the first due, as last read. */
    serviceDueSummary: summary,
    loaded,
    /** How many reminders are open. */
    serviceDueCount: {
      get current() {
        return summary.current.count;
      },
    },
    /** How many reminders fall due within eight days of today's midnight. */
    dueServiceCount: {
      get current() {
        return summary.current.dueCount;
      },
    },
    /** The first `FIRST_DUE_SERVICES` of those, in due order. */
    firstDueServices: {
      get current() {
        return summary.current.first;
      },
    },
    refreshDueItems,
    followServiceDues,
    startDuePoller,
  };
}

export type DuePoller = ReturnType<typeof createDuePoller>;

export const duePoller = createDuePoller();
