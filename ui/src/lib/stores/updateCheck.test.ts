import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AvailableUpdate } from '$lib/api/updater';

// Fresh modules per test: the start-up check runs once per page load.
async function freshStore() {
  vi.resetModules();
  const fake = await import('../../test/fakeShell');
  fake.installFakeShell();
  return import('./updateCheck.svelte');
}

const update: AvailableUpdate = { version: '1.2.0', currentVersion: '1.0.0', body: 'Faster lists', date: null };
const settled = () => new Promise((done) => setTimeout(done, 0));

// Re-importing modules is slow on a loaded machine; the checks themselves are instant.
vi.setConfig({ testTimeout: 60_000 });

afterEach(() => vi.restoreAllMocks());

describe('startUpdateCheck', () => {
  it('stores a found update and marks the check done, once per page load', async () => {
    const store = await freshStore();
    const check = vi.fn(async () => update);
    store.startUpdateCheck(check);
    store.startUpdateCheck(check);
    await settled();
    expect(check).toHaveBeenCalledOnce();
    expect(store.availableUpdate.current).toEqual(update);
    expect(store.updateChecked.current).toBe(true);
  });

  it('marks the check done when the running version is the newest', async () => {
    const store = await freshStore();
    store.startUpdateCheck(async () => null);
    await settled();
    expect([store.availableUpdate.current, store.updateChecked.current]).toEqual([null, true]);
  });

  it('leaves both stores as they were when the check fails', async () => {
    const store = await freshStore();
    store.startUpdateCheck(async () => {
      throw 'no answer within 30000 ms';
    });
    await settled();
    expect([store.availableUpdate.current, store.updateChecked.current]).toEqual([null, false]);
  });
});
