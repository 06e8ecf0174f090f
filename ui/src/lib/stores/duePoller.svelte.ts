// What falls due soon: expenses of today and tomorrow, cheques of the next
// four days and service reminders of the next eight. Windows are counted from
// local midnights. Every refresh is numbered and only the newest request's
// replies are stored, so a slow older poll never overwrites a newer answer.
import { DATA_CHANGED_EVENT, shopCommands } from '$lib/api';
import type { Cheque, ServiceDue, Transaction, UnixSeconds } from '$lib/api';
import { observable } from './observable.svelte';

export const POLL_INTERVAL_MS = 60000;
export const LOADED_MARK = 'kilomark-due-loaded';
export const EXPENSE_WINDOW_DAYS = 2;
export const CHEQUE_WINDOW_DAYS = 4;
export const SERVICE_WINDOW_DAYS = 8;

/** Unix seconds of the local midnight `days` after the day of `now`. */
export function localMidnight(now: Date, days = 0): UnixSeconds {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + days).getTime() / 1000;
}

/** The reminders due before `todayStart` + 8 days (strictly). */
export function selectDueServices(rows: ServiceDue[], todayStart: UnixSeconds): ServiceDue[] {
  const limit = todayStart + SERVICE_WINDOW_DAYS * 86400;
  return rows.filter((row) => row.dueAt < limit);
}

const asArray = <T>(reply: unknown): T[] => (Array.isArray(reply) ? (reply as T[]) : []);

export function createDuePoller(clock: () => Date = () => new Date()) {
  const todayStart = observable(localMidnight(clock()));
  const dueExpenses = observable<Transaction[]>([]);
  const dueCheques = observable<Cheque[]>([]);
  const serviceDues = observable<ServiceDue[]>([]);
  /** True once the three lists have been stored (nothing due and not yet loaded look alike). */
  const loaded = observable(false);
  const dueServicesValue = $derived(selectDueServices(serviceDues.current, todayStart.current));
  let newest = 0;

  /** Loads the three lists together; stores them only when all answered and no newer request began. */
  async function refreshDueItems(): Promise<void> {
    const request = ++newest;
    const now = clock();
    try {
      const [expenses, cheques, services] = await Promise.all([
        shopCommands.listDueExpenses(localMidnight(now, EXPENSE_WINDOW_DAYS)),
        shopCommands.listDueCheques(localMidnight(now, CHEQUE_WINDOW_DAYS)),
        shopCommands.listServiceDues(),
      ]);
      if (request !== newest) return;
      dueExpenses.set(asArray(expenses));
      dueCheques.set(asArray(cheques));
      serviceDues.set(asArray(services));
      loaded.set(true);
      // For the interface benchmark (bench/ui): when the due lists first stood loaded.
      if (!performance.getEntriesByName(LOADED_MARK).length) performance.mark(LOADED_MARK);
    } catch {
      // A background load: the previous lists stay; the next poll tries again.
    }
  }

  function tick(): void {
    todayStart.set(localMidnight(clock()));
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
    loaded,
    /** `serviceDues` due within eight days of today's midnight. */
    dueServices: {
      get current() {
        return dueServicesValue;
      },
    },
    refreshDueItems,
    startDuePoller,
  };
}

export type DuePoller = ReturnType<typeof createDuePoller>;

export const duePoller = createDuePoller();
