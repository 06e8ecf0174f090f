import { afterEach, describe, expect, it } from 'vitest';
import { DATA_CHANGED_EVENT } from '$lib/api';
import { deferred, installFakeShell, uninstallShell } from '../../test/fakeShell';
import { createLookupCache } from './lookupCache.svelte';

afterEach(() => uninstallShell());

const LISTS = ['list_accounts', 'list_categories', 'list_parties', 'list_products', 'list_vehicles'];

describe('lookupCache', () => {
  it('turns three data-changed events during a refresh into one more round', async () => {
    const slow = deferred<unknown>();
    let rounds = 0;
    const shell = installFakeShell({
      list_accounts: () => (++rounds === 1 ? slow.promise : [{ id: rounds }]),
    });
    const cache = createLookupCache();
    const first = cache.ensureLookupCache();
    for (let i = 0; i < 3; i++) window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    slow.resolve([{ id: 1 }]);
    await first;
    for (const name of LISTS) expect(shell.calls.filter((c) => c.name === name)).toHaveLength(2);
    expect(cache.accounts.current).toEqual([{ id: 2 }]);
  });

  // A request that arrives while the last round is winding down must still be served by a round that
  // starts after it; whichever microtask it lands in, no request is left with stale lists.
  it.each(Array.from({ length: 12 }, (_, i) => i))('serves a request made %i microtasks after the lists answered', async (ticks) => {
    const slow = deferred<unknown>();
    let calls = 0;
    installFakeShell({ list_accounts: () => (++calls === 1 ? slow.promise : [{ id: calls }]) });
    const cache = createLookupCache();
    const first = cache.refreshLookupCache();
    slow.resolve([{ id: 1 }]);
    for (let i = 0; i < ticks; i++) await Promise.resolve();
    const callsBefore = calls;
    await cache.refreshLookupCache();
    await first;
    expect(calls).toBeGreaterThan(callsBefore);
    expect(cache.accounts.current).toEqual([{ id: calls }]);
  });

  it('sets each list as soon as its reply arrives and keeps a list whose load fails', async () => {
    const vehicles = deferred<unknown>();
    let failParties = false;
    installFakeShell({
      list_accounts: () => [{ id: 1 }],
      list_parties: () => {
        if (failParties) throw 'busy';
        return [{ id: 5 }];
      },
      list_vehicles: () => vehicles.promise,
    });
    const cache = createLookupCache();
    const refresh = cache.refreshLookupCache();
    await new Promise((done) => setTimeout(done, 0));
    expect(cache.accounts.current).toEqual([{ id: 1 }]); // while vehicles still load
    vehicles.resolve([{ id: 9 }]);
    await refresh;
    expect(cache.vehicles.current).toEqual([{ id: 9 }]);

    failParties = true;
    await cache.refreshLookupCache();
    expect(cache.parties.current).toEqual([{ id: 5 }]);
  });

  it('tells which lists have arrived: an empty reply counts, a failed one does not', async () => {
    installFakeShell({
      list_vehicles: () => [],
      list_parties: () => {
        throw 'busy';
      },
    });
    const cache = createLookupCache();
    expect(cache.loadedLists.current).toEqual([]);
    await cache.refreshLookupCache();
    expect([...cache.loadedLists.current].sort()).toEqual(['accounts', 'categories', 'products', 'vehicles']);
  });

  it('keeps why a list failed for the pages until it loads again', async () => {
    const damaged = 'خواندن کالاها ناموفق بود: فایل پایگاه داده آسیب دیده است و خوانده نمیشود (database disk image is malformed)';
    let fail = true;
    installFakeShell({
      list_products: () => {
        if (fail) throw damaged;
        return [{ id: 1 }];
      },
    });
    const cache = createLookupCache();
    await cache.refreshLookupCache();
    expect(cache.failure('products')).toBe(damaged);
    expect(cache.known('products')).toBe(false);
    expect(cache.failure('vehicles')).toBeNull();

    fail = false;
    await cache.refreshLookupCache();
    expect(cache.failure('products')).toBeNull();
    expect(cache.products.current).toEqual([{ id: 1 }]);
  });

  it('asks the vehicles, then the parties, once a hold made before the first round lets go; later holds hold nothing', async () => {
    const shell = installFakeShell({});
    const cache = createLookupCache();
    const hold = deferred<void>();
    cache.holdLongLists(hold.promise);
    const first = cache.refreshLookupCache();
    await new Promise((done) => setTimeout(done, 0));
    const asked = () => shell.calls.map((c) => c.name);
    expect(asked()).toEqual(expect.arrayContaining(['list_products', 'list_accounts', 'list_categories']));
    expect(asked()).not.toContain('list_vehicles');
    expect(asked()).not.toContain('list_parties');
    hold.reject(new Error('the page went away')); // a hold that fails lets go too
    await first;
    expect(asked().filter((name) => name === 'list_vehicles' || name === 'list_parties')).toEqual(['list_vehicles', 'list_parties']);

    cache.holdLongLists(new Promise(() => {})); // never settles: asked after the first round, ignored
    await cache.refreshLookupCache();
    expect(asked().filter((name) => name === 'list_vehicles')).toHaveLength(2);
  });

  it('does nothing outside the desktop shell', async () => {
    uninstallShell();
    const cache = createLookupCache();
    await cache.refreshLookupCache();
    expect(cache.products.current).toEqual([]);
  });
});
