// What every interface benchmark shares: the number of runs, the median, the in-page "painted" timer,
// a fresh home holding a copy of the benchmark shop, and a command call that must succeed.
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, invoke, launch } from '../../tests/e2e/harness.mjs';

export const RUNS = Number(process.env.KILOMARK_BENCH_RUNS ?? 5);

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page: resolves with the time once `ready()` holds and two frames have been painted after it.
export const PAINTED = `
  const painted = (ready) => new Promise((done) => {
    const look = () => ready()
      ? requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())))
      : requestAnimationFrame(look);
    look();
  });`;

// In the page: a lag monitor on the page's one thread. A 10 ms interval timer; a tick more than 30 ms late
// is a stall, kept in `window.__stalls` as [when (performance.now()), how late in ms].
export const LAG_MONITOR = `window.__stalls = [];
  let last = performance.now();
  setInterval(() => {
    const now = performance.now();
    const late = now - last - 10;
    if (late > 30) window.__stalls.push([now, late]);
    last = now;
  }, 10);`;

// In the page: how late each stall since the last take was, in ms; the monitor forgets them.
export const STALLS_TAKEN = 'return window.__stalls.splice(0).map(([, late]) => late)';

/** A fresh home whose data folder holds a copy of `shopFile` as the shop. */
export function homeWithShop(shopFile) {
  const home = freshHome();
  const folder = join(home.data, 'com.kilomark.app');
  mkdirSync(folder, { recursive: true });
  copyFileSync(shopFile, join(folder, 'kilomark.db'));
  return home;
}

/** The same home, after one start that leaves the sample shop and the first-run wizard behind. */
export async function homePastFirstRun(shopFile) {
  const home = homeWithShop(shopFile);
  const app = await launch({ home });
  try {
    await must(app.driver, 'leave_sample', {});
    await must(app.driver, 'finish_setup', {});
  } finally {
    await app.stop();
  }
  return home;
}

export async function must(driver, name, args) {
  const reply = await invoke(driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

// In the page: resolves once the home page has drawn every card's data and the start-up's lists stand.
export const HOME_DRAWN = `const done = arguments[0];
  const look = () => ['kilomark-dashboard-ready', 'kilomark-lookup-loaded', 'kilomark-due-loaded']
    .every((mark) => performance.getEntriesByName(mark).length) ? done() : setTimeout(look, 20);
  look();`;

/** Starts `binary` once on `home` and leaves the first-run dialogs, so every later start opens on the home page. */
export async function pastFirstRun(home, binary) {
  const app = await launch({ home, binary });
  try {
    await must(app.driver, 'leave_sample', {});
    await must(app.driver, 'finish_setup', {});
  } finally {
    await app.stop();
  }
}

/**
 * Starts `binary` on a fresh copy of `shopFile` past its first run and waits for the home page; answers the
 * running program and the plate keys of a customer's vehicle whose plate is typed as the shop writes it,
 * with the code of a product that has one.
 */
export async function homeWithPlateAndCode(shopFile, binary) {
  const home = homeWithShop(shopFile);
  await pastFirstRun(home, binary);
  const app = await launch({ home, binary });
  try {
    await app.driver.executeAsyncScript(HOME_DRAWN);
    const vehicles = await must(app.driver, 'list_vehicles', {});
    const vehicle = vehicles.find((v) => v.partyId && /^\d\d \S \d\d\d(?: ایران| -) \d\d$/.test(v.plate));
    const product = (await must(app.driver, 'list_products', {})).find((p) => /^[A-Za-z0-9]+$/.test(p.code ?? ''));
    if (!vehicle || !product) throw new Error('the shop has no plain plate or no product code');
    return { app, plateKeys: vehicle.plate.replace(/ایران|[\s-]/g, ''), code: product.code };
  } catch (error) {
    await app.stop();
    throw error;
  }
}
