// The lists every picker needs: accounts, categories, parties, products and
// vehicles. Refreshes are coalesced: a request while one runs marks one more
// round, so any number of overlapping requests costs at most one further round.
// Each list's store is set as soon as its own reply arrives.
import { DATA_CHANGED_EVENT, errorText, isDesktopShell, shopCommands } from '$lib/api';
import type { Account, Category } from '$lib/api/types/books';
import type { Party } from '$lib/api/types/parties';
import type { Product } from '$lib/api/types/products';
import type { Vehicle } from '$lib/api/types/vehicles';
import { observable, type Observable } from './observable.svelte';

export const LOADED_MARK = 'kilomark-lookup-loaded';

export type LookupList = 'accounts' | 'categories' | 'parties' | 'products' | 'vehicles';

export function createLookupCache() {
  const accounts = observable<Account[]>([]);
  const categories = observable<Category[]>([]);
  const parties = observable<Party[]>([]);
  const products = observable<Product[]>([]);
  const vehicles = observable<Vehicle[]>([]);
  /** The lists whose reply has arrived at least once (an empty list and one not yet loaded look alike). */
  const loadedLists = observable<readonly LookupList[]>([]);
  /** Why a list's last load failed; a list that loaded since has no entry. */
  const loadFailures = observable<Partial<Record<LookupList, string>>>({});

  let running: Promise<void> | null = null;
  let longListsHeld: Promise<unknown> = Promise.resolve();
  let firstRoundAsked = false;
  let roundWanted = false;
  let listening = false;

  function fill<T>(list: LookupList, store: Observable<T[]>, load: () => Promise<T[]>): Promise<void> {
    return load().then(
      (reply) => {
        store.set(Array.isArray(reply) ? reply : []);
        if (!loadedLists.current.includes(list)) loadedLists.set([...loadedLists.current, list]);
        if (loadFailures.current[list] !== undefined) {
          const { [list]: _, ...rest } = loadFailures.current;
          loadFailures.set(rest);
        }
      },
      // The list keeps what it had; the failure is kept for the pages to show (a damaged file, a full disk).
      (reason) => loadFailures.set({ ...loadFailures.current, [list]: errorText(reason) }),
    );
  }

  async function rounds(): Promise<void> {
    try {
      do {
        roundWanted = false;
        // The two longest lists (megabytes on a large shop, parsed on the page's thread) come last: the
        // vehicles once what holds them has let go (the home page, until its cards are drawn), the
        // parties, read only by dialogs, after them (bench/ui/first_home.sh).
        const held = longListsHeld;
        longListsHeld = Promise.resolve();
        await Promise.all([
          fill('products', products, shopCommands.listProducts),
          fill('accounts', accounts, shopCommands.listAccounts),
          fill('categories', categories, shopCommands.listCategories),
          held
            .then(() => fill('vehicles', vehicles, shopCommands.listVehicles))
            .then(() => fill('parties', parties, shopCommands.listParties)),
        ]);
      } while (roundWanted);
    } finally {
      // Cleared in the same step as the last check of the mark: cleared any later, a request arriving
      // in between would mark a round that never runs and keep the lists from before its change.
      running = null;
    }
    // For the interface benchmark (bench/ui): when the lists first stood loaded.
    if (typeof performance !== 'undefined' && !performance.getEntriesByName(LOADED_MARK).length) {
      performance.mark(LOADED_MARK);
    }
  }

  /** Reloads the five lists, or marks one more round when a refresh is running. */
  function refreshLookupCache(): Promise<void> {
    if (!isDesktopShell()) return Promise.resolve();
    firstRoundAsked = true;
    if (running) {
      roundWanted = true;
      return running;
    }
    running = rounds(); // its first round always waits on the loads, so it clears `running` after this
    return running;
  }

  const stores = { accounts, categories, parties, products, vehicles };

  /**
   * Whether `list` is known: its reply has arrived, or it already holds entries. Until then an empty
   * list says nothing (the shop may well have records), so no "none yet" offer is made on it.
   */
  function known(list: LookupList): boolean {
    return stores[list].current.length > 0 || loadedLists.current.includes(list);
  }

  /** Why `list` could not be read the last time it was asked for; null when it loaded. */
  function failure(list: LookupList): string | null {
    return loadFailures.current[list] ?? null;
  }

  /**
   * The first round asks the vehicles and the parties once `until` has settled; asked after the first
   * round, it holds nothing (a later round never waits on a page).
   */
  function holdLongLists(until: Promise<unknown>): void {
    if (!firstRoundAsked) longListsHeld = until.catch(() => {});
  }

  /** Subscribes the cache to data changes on the first call, then refreshes. */
  function ensureLookupCache(): Promise<void> {
    if (!listening) {
      listening = true;
      window.addEventListener(DATA_CHANGED_EVENT, () => void refreshLookupCache());
    }
    return refreshLookupCache();
  }

  return { ...stores, loadedLists, known, failure, holdLongLists, refreshLookupCache, ensureLookupCache };
}

export type LookupCache = ReturnType<typeof createLookupCache>;

export const lookupCache = createLookupCache();
