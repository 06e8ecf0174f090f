// The whole interface through many page changes: every route of the table and back home, again and again.
// What a page adds to the window or the document while it is shown (listeners for the data-changed
// event, the keyboard, scrolling) must go with it: a page change that leaves one behind keeps that page's
// state for as long as the program runs.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { installFakeShell, uninstallShell } from '../test/fakeShell';
import { mountInBody, settleAfterTimer, unmountAll } from '../test/mounted';
import App from '../App.svelte';
import { routes } from './routes';

const ROUNDS = 3;

/** Listeners on the window and the document now, by target and event type. */
const listening = new Map<string, number>();
const wrapped: [EventTarget, EventTarget['addEventListener'], EventTarget['removeEventListener']][] = [];

function countListeners(name: string, target: EventTarget) {
  const add = target.addEventListener;
  const remove = target.removeEventListener;
  wrapped.push([target, add, remove]);
  // Counted by the listener itself, so a second add of the same one (which the DOM ignores) counts once.
  const held = new Map<string, Set<unknown>>();
  const key = (type: string, options?: boolean | EventListenerOptions) =>
    `${type}|${typeof options === 'boolean' ? options : options?.capture === true}`;
  const recount = (type: string) => {
    let total = 0;
    for (const [k, set] of held) if (k.startsWith(`${type}|`)) total += set.size;
    listening.set(`${name} ${type}`, total);
  };
  target.addEventListener = function (type, listener, options) {
    const k = key(type, options);
    const once = typeof options === 'object' && options?.once === true;
    if (listener && !once) held.set(k, (held.get(k) ?? new Set()).add(listener));
    recount(type);
    add.call(this, type, listener, options);
  };
  target.removeEventListener = function (type, listener, options) {
    held.get(key(type, options))?.delete(listener);
    recount(type);
    remove.call(this, type, listener, options);
  };
}

beforeAll(() => {
  countListeners('window', window);
  countListeners('document', document);
});

afterAll(() => {
  unmountAll();
  uninstallShell();
  for (const [target, add, remove] of wrapped) Object.assign(target, { addEventListener: add, removeEventListener: remove });
  location.hash = '';
});

const emptyReport = { invoices: [], money: [], productSales: [] };

/** A shell whose every list is empty: the pages draw their empty state. */
function installEmptyShell() {
  const answers = new Proxy({} as Record<string, () => unknown>, {
    get: (_, name) => () => {
      if (name === 'get_report_rows') return emptyReport;
      if (typeof name === 'string' && name.startsWith('list_')) return [];
      return {};
    },
  });
  installFakeShell(answers);
}

/** Shows a route and lets its loads land; the page itself is drawn, not the error page. */
async function visit(path: string) {
  location.hash = `#${path}`;
  for (let i = 0; i < 4; i++) await settleAfterTimer(2);
  expect(document.querySelector('[data-app-main]'), path).not.toBeNull();
}

it('a page change leaves no listener of the page before it on the window or the document', async () => {
  installEmptyShell();
  location.hash = '#/';
  mountInBody(App);
  await visit('/');

  const cycle = async () => {
    for (const route of routes) {
      await visit(route.path);
      await visit('/');
    }
  };
  // The first passes read each page's code and start what lives as long as the frame (a library's one
  // listener for the whole document, say).
  await cycle();
  await cycle();
  const afterFirst = new Map(listening);
  for (let round = 0; round < ROUNDS; round++) await cycle();
  // A listener left behind adds one per visit. The framework listens once per event type on the
  // document, the first time a page uses that type: one listener of a type not seen before is that.
  const grown = [...listening].filter(([key, count]) => count > Math.max(afterFirst.get(key) ?? 0, 1));
  expect(grown).toEqual([]);
}, 120000);
