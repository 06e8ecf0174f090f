// A clerk's day at the counter of the ten-year shop, through the form as the clerk works it, by keys and
// clicks (nothing is saved through the bridge): a plate typed on the home page, Enter to the sale form, the
// odometer and Enter to the product picker, two products, each by its code and Enter, the payment moved to the
// second account, Ctrl+Enter until the viewer shows, Escape; the invoices page and the viewer on its first
// row; the vehicles page and a vehicle's file; the home page again. One round first loads every page's code;
// then KILOMARK_BENCH_ROUNDS rounds (default 200) over 20 vehicles in turn. Every minute the proportional
// set size of the program, its web process and its network process, and the web process's own memory, with
// the page's longest stall since the sample before and how many passed 100 ms (the lag monitor of
// bench/ui/common.mjs). Then two minutes at rest (a sample each minute: the target is read a minute after
// the last sale), and five minutes more at rest for the page's longest pause (the web process's memory check
// runs every 30 s). One start. KILOMARK_BENCH_STEPS=1 marks each step of a round in the page and prints,
// per step, the median over the rounds of its longest stall, the longest of all and how many passed 100 ms
// (a stall counts to the step it began in).
//   bench/ui/clerk_day.sh     (KILOMARK_BENCH_SCALE=0.01 KILOMARK_BENCH_ROUNDS=5 KILOMARK_BENCH_PAUSE_MINUTES=0 quickly)
//   KILOMARK_BENCH_STEPS=1 KILOMARK_BENCH_ROUNDS=20 KILOMARK_BENCH_REST_MINUTES=0 KILOMARK_BENCH_PAUSE_MINUTES=0 bench/ui/clerk_day.sh
import { mkdirSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { artifactsDir, launch, programPath, waitFor } from '../../tests/e2e/harness.mjs';
import { HOME_DRAWN, LAG_MONITOR, homeWithShop, median, must, pastFirstRun } from './common.mjs';
import { mb, memoryOf, ownMegabytes, programProcesses } from './process_memory.mjs';

// The driver's library lives with the end-to-end tests.
const { By, Key } = createRequire(new URL('../../tests/e2e/package.json', import.meta.url))('selenium-webdriver');

const [shopFile, binary = programPath] = process.argv.slice(2);
const ROUNDS = Number(process.env.KILOMARK_BENCH_ROUNDS ?? 200);
const MINUTE = 60000;
const REST_MINUTES = Number(process.env.KILOMARK_BENCH_REST_MINUTES ?? 2);
const STEPS = Boolean(process.env.KILOMARK_BENCH_STEPS);
const PAUSE_MINUTES = Number(process.env.KILOMARK_BENCH_PAUSE_MINUTES ?? 5);
// The written plate, or the benchmark shop's "10 ب 100 - 10": both are typed as the four parts.
const PLATE = /^(\d\d) (\S+) (\d\d\d) (?:ایران|-) (\d\d)$/u;
// Conditions are looked at often (the round's pace is the clerk's) and waited on generously (busy cores).
const SOON = { timeout: 120000, interval: 25 };

const home = homeWithShop(shopFile);
await pastFirstRun(home, binary);

/** The round's cast, read once: 20 vehicles of one plate each and no open invoice, two products by a code no other product's name or code contains, the shop's accounts. */
async function cast(driver) {
  const vehicles = await must(driver, 'list_vehicles', {});
  const drafts = new Set((await must(driver, 'list_invoice_drafts', {})).map((d) => d.vehicleId));
  const plates = new Map();
  for (const v of vehicles) plates.set(v.plate, (plates.get(v.plate) ?? 0) + 1);
  const chosen = vehicles.filter((v) => PLATE.test(v.plate) && plates.get(v.plate) === 1 && !drafts.has(v.id) && v.partyId != null).slice(0, 20);
  const products = await must(driver, 'list_products', {});
  const fold = (text) => (text ?? '').toLowerCase();
  const alone = products.filter((p) => (!p.trackStock || p.stock >= 1000 * (ROUNDS + 2)) && p.code && products.every((o) => o === p || (!fold(o.code).includes(fold(p.code)) && !fold(o.name).includes(fold(p.code)))));
  const accounts = await must(driver, 'list_accounts', {});
  if (chosen.length < 20 || alone.length < 2 || accounts.length < 2) {
    throw new Error(`the shop lacks the cast: ${chosen.length} vehicles, ${alone.length} products, ${accounts.length} accounts`);
  }
  return { vehicles: chosen, products: alone.slice(0, 2), accounts };
}

const count = (driver, css) => driver.executeScript('return document.querySelectorAll(arguments[0]).length', css);
const shown = (driver, css) => waitFor(css, async () => (await driver.findElements(By.css(css)))[0], SOON);
const gone = (driver, css) => waitFor(`${css} gone`, async () => (await count(driver, css)) === 0, SOON);
const focusOn = (driver, label) =>
  waitFor(`the focus on ${label}`, () => driver.executeScript('return document.activeElement?.getAttribute("aria-label") === arguments[0]', label), SOON);
const keys = (driver, ...typed) => driver.actions().sendKeys(...typed).perform();
// In the page: the step that begins now, kept in `window.__steps` as [when (performance.now()), step].
const step = STEPS
  ? (driver, name) => driver.executeScript('(window.__steps ??= []).push([performance.now(), arguments[0]])', name)
  : async () => {};
const railTo = async (driver, label) => (await shown(driver, `nav[aria-label] button[aria-label^="${label}"]`)).click();

/** One clerk's round on `vehicle` at `odometer`. */
async function round(driver, { vehicle, odometer, products, secondAccount }) {
  // The home page: the plate part by part, its one match, Enter.
  await shown(driver, '[data-page="dashboard"] [data-plate-field]');
  await step(driver, 'home: the plate typed');
  const [, first, letter, second, region] = PLATE.exec(vehicle.plate);
  const field = await shown(driver, '[data-plate-field]');
  await field.findElement(By.css('[aria-label="دو رقم اول پلاک"]')).sendKeys(first);
  await field.findElement(By.css('[aria-label="حرف پلاک"]')).sendKeys(letter);
  await focusOn(driver, 'سه رقم پلاک');
  await driver.executeScript('document.querySelector(\'[role="listbox"]\') && document.activeElement.blur()');
  await field.findElement(By.css('[aria-label="سه رقم پلاک"]')).sendKeys(second);
  const regionField = await field.findElement(By.css('[aria-label="کد استان پلاک"]'));
  await regionField.sendKeys(region);
  await waitFor('the one match', async () => (await count(driver, `[data-match="${vehicle.id}"]`)) === 1 && (await count(driver, '[data-match]')) === 1, SOON);
  await step(driver, 'Enter to the sale form');
  await regionField.sendKeys(Key.ENTER);

  // The sale form: the odometer, Enter to the picker, each product's code and Enter on its one card, Escape.
  await shown(driver, '[data-invoice-form]');
  await focusOn(driver, 'کیلومتر فعلی خودرو');
  await step(driver, 'the odometer, Enter to the picker');
  await keys(driver, String(odometer), Key.ENTER);
  await shown(driver, '[data-product-picker]');
  await focusOn(driver, 'جستجوی کالا');
  for (const [picked, product] of products.entries()) {
    await step(driver, 'picker: a code typed');
    await keys(driver, product.code);
    await waitFor(`the card ${product.id} alone`, () => driver.executeScript(
      'const cards = document.querySelectorAll("[data-product-card]"); return cards.length === 1 && cards[0].dataset.productCard === arguments[0]',
      String(product.id),
    ), SOON);
    await step(driver, 'picker: Enter adds the line');
    await keys(driver, Key.ENTER);
    // The picked card's line is in the form; the search empties itself for the next.
    await waitFor(`the line of ${product.id}`, async () => (await count(driver, '[data-invoice-line]')) === picked + 1, SOON);
    // The caret stays in the emptied search, where a clerk types the next code (a click there would be the
    // bench's own work, drawn in the frames the add is drawn in).
    await focusOn(driver, 'جستجوی کالا');
  }
  await step(driver, 'Escape closes the picker');
  await keys(driver, Key.ESCAPE);
  await gone(driver, '[data-product-picker]');
  await step(driver, 'the payment');

  // The payment: the whole total to the second account, then Ctrl+Enter until the viewer shows its actions.
  const whole = await driver.executeScript(
    `let at = document.querySelector('[data-invoice-payments] [aria-label="' + arguments[0] + '"]');
     const whole = (el) => [...el.querySelectorAll('button')].find((b) => b.textContent.trim() === 'کل مبلغ');
     while (at && !whole(at)) at = at.parentElement;
     return at && whole(at);`,
    secondAccount.name,
  );
  await whole.click();
  await waitFor('the payment on the second account', () => driver.executeScript(
    'return document.querySelector(\'[data-invoice-payments] [aria-label="\' + arguments[0] + \'"]\')?.value.replace(/\\D/g, "") === document.querySelector("[data-invoice-total]").textContent.replace(/\\D/g, "")',
    secondAccount.name,
  ), SOON);
  await step(driver, 'Ctrl+Enter to the viewer');
  await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.ENTER).keyUp(Key.CONTROL).perform();
  await shown(driver, '#invoice-viewer [data-action="pdf"]');
  await step(driver, 'Escape closes the viewer and the form');
  await keys(driver, Key.ESCAPE);
  await gone(driver, '#invoice-viewer');
  await gone(driver, '[data-invoice-form]');

  // The invoices page, the viewer on its first row, Escape.
  await step(driver, 'route: the invoices page');
  await railTo(driver, 'فاکتورها');
  await shown(driver, '[data-page="sales"][data-ready="true"] [data-invoice-row] td');
  await step(driver, 'the viewer from the invoices page');
  await (await shown(driver, '[data-invoice-row] td')).click();
  await shown(driver, '#invoice-viewer [data-action="pdf"]');
  await step(driver, 'Escape closes the viewer');
  await keys(driver, Key.ESCAPE);
  await gone(driver, '#invoice-viewer');

  // The vehicles page, its list of vehicles, the first row's file, Escape; home.
  await step(driver, 'route: the vehicles page and its list');
  await railTo(driver, 'خودروها');
  await (await shown(driver, '[aria-label="نمای خودروها"] button:first-child')).click();
  const row = await shown(driver, '[data-vehicle-row] td');
  await step(driver, 'a vehicle file opens');
  await row.click();
  await shown(driver, '[data-vehicle-file][data-ready="true"]');
  await step(driver, 'Escape closes the file');
  await keys(driver, Key.ESCAPE);
  await gone(driver, '[data-vehicle-file]');
  await step(driver, 'route: home');
  await railTo(driver, 'پذیرش');
  await shown(driver, '[data-page="dashboard"]');
  await driver.executeAsyncScript(HOME_DRAWN);
}

const app = await launch({ home, binary });
const { driver } = app;
const began = Date.now();
const samples = [];
const roundStalls = []; // per round: the page's stalls (ms) through it
let processes;
let done = 0;
let stalls = []; // the page's stalls (ms) since the last sample
const stepStalls = new Map(); // per step: for each round, its stalls (ms)
// In the page: the stalls since the last take as [when it began, how late], and the steps marked; both are emptied.
const TAKEN = 'return [window.__stalls.splice(0).map(([at, late]) => [at - late, late]), (window.__steps ??= []).splice(0)]';
const takeStalls = async () => {
  const [spans, steps] = await driver.executeScript(TAKEN);
  const taken = spans.map(([, late]) => Math.round(late));
  stalls.push(...taken);
  if (steps.length) {
    const inRound = new Map(steps.map(([, name]) => [name, []]));
    for (const [began, late] of spans) {
      const at = steps.findLast(([when]) => when <= began) ?? steps[0];
      inRound.get(at[1]).push(Math.round(late));
    }
    for (const [name, list] of inRound) stepStalls.set(name, [...(stepStalls.get(name) ?? []), list]);
  }
  return taken;
};
const sample = (what) => {
  const memory = { ...memoryOf(processes), webOwn: ownMegabytes(processes.web), programOwn: ownMegabytes(processes.program) };
  const longestStall = Math.max(0, ...stalls);
  const over100 = stalls.filter((late) => late > 100).length;
  const over50 = stalls.filter((late) => late > 50).length;
  stalls = [];
  samples.push({ what, minute: (Date.now() - began) / MINUTE, rounds: done, load: loadavg()[0], ...memory, longestStall, over100, over50 });
  console.error(what, `round ${done}`, `load ${loadavg()[0].toFixed(1)}`, JSON.stringify(Object.fromEntries(Object.entries(memory).map(([k, v]) => [k, mb(v)]))), `longest stall ${longestStall}`);
};
const restMinutes = async (minutes, what) => {
  for (let m = 1; m <= minutes; m++) {
    await driver.sleep(MINUTE); // the measure is "at rest for a minute", not a wait for a state
    await takeStalls();
    sample(`${what} ${m} min`);
  }
};

let timer;
let roundsTook = 0;
try {
  await driver.executeAsyncScript(HOME_DRAWN);
  processes = programProcesses(app.programPid);
  const { vehicles, products, accounts } = await cast(driver);
  const odometers = vehicles.map((v) => (v.lastOdometer ?? 0) + 1000);
  const next = (n) => {
    const at = n % vehicles.length;
    odometers[at] += 700;
    return { vehicle: vehicles[at], odometer: odometers[at], products, secondAccount: accounts[1] };
  };
  await round(driver, next(0)); // every page's code and first drawing: no growth
  await driver.sleep(20000); // at rest before, as after
  sample('at rest before');
  await driver.executeScript(`${LAG_MONITOR}; window.__steps = [];`); // the first round's steps were not watched
  timer = setInterval(() => sample('minute'), MINUTE);
  const start = Date.now();
  while (done < ROUNDS) {
    const t = Date.now();
    await round(driver, next(done + 1));
    done++;
    if (done % 10 === 0) console.error(`round ${done} took ${((Date.now() - t) / 1000).toFixed(1)} s`);
    roundStalls.push(await takeStalls());
  }
  roundsTook = Date.now() - start;
  clearInterval(timer);
  await takeStalls();
  sample('last round');
  await restMinutes(REST_MINUTES, 'at rest');
  await restMinutes(PAUSE_MINUTES, 'at rest, pauses');
} catch (error) {
  // What the window showed when a round lost its way.
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(join(artifactsDir, 'clerk-day-failure.png'), await driver.takeScreenshot(), 'base64');
  throw error;
} finally {
  clearInterval(timer);
  await app.stop();
}

const tenth = Math.max(1, Math.round(ROUNDS / 10));
const stallFigures = (group) => {
  const all = group.flat();
  return `longest ${Math.max(0, ...all)} ms, ${all.filter((late) => late > 100).length} over 100 ms`;
};
const first = samples[0];
const after = samples.find((s) => s.what === 'at rest 1 min') ?? samples.at(-1); // without the rest, the last round
const pauses = samples.filter((s) => s.what.startsWith('at rest, pauses'));
console.log(`| a clerk's day: ${ROUNDS} rounds through the form (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, ${(roundsTook / ROUNDS / 1000).toFixed(1)} s a round, load average ${first.load.toFixed(1)}-${after.load.toFixed(1)}) | before MB | a minute after the last round MB | grew MB | target |`);
console.log('|---|---|---|---|---|');
const processRows = [
  ['all three', 'total', 'under 450 MB'],
  ['the program', 'program'],
  ["the program's own memory", 'programOwn'],
  ['the web process', 'web'],
  ["the web process's own memory", 'webOwn'],
  ['the network process', 'network'],
];
for (const [what, key, target = '-'] of processRows) {
  console.log(`| ${what} | ${mb(first[key])} | ${mb(after[key])} | ${mb(after[key] - first[key])} | ${target} |`);
}
console.log('');
console.log(`| the page's stalls | figure |`);
console.log('|---|---|');
console.log(`| the first ${tenth} rounds | ${stallFigures(roundStalls.slice(0, tenth))} |`);
console.log(`| the last ${tenth} rounds | ${stallFigures(roundStalls.slice(-tenth))} |`);
console.log(`| ${PAUSE_MINUTES} minutes at rest after the ${REST_MINUTES} (target: none over 50 ms) | longest ${Math.max(0, ...pauses.map((s) => s.longestStall))} ms, ${pauses.reduce((n, s) => n + s.over50, 0)} over 50 ms |`);
if (STEPS) {
  console.log('');
  const over100 = (rounds) => rounds.flat().filter((late) => late > 100).length;
  console.log(`| a round's step (${ROUNDS} rounds) | longest stall, median of the rounds ms | longest ms | over 100 ms | in the first ${tenth} rounds / the last ${tenth} |`);
  console.log('|---|---|---|---|---|');
  for (const [name, rounds] of stepStalls) {
    const all = rounds.flat();
    console.log(`| ${name} | ${median(rounds.map((r) => Math.max(0, ...r)))} | ${Math.max(0, ...all)} | ${over100(rounds)} | ${over100(rounds.slice(0, tenth))} / ${over100(rounds.slice(-tenth))} |`);
  }
}
console.log('');
console.log("| reading | minute | rounds | load | program MB | its own MB | web process MB | its own MB | network MB | all MB | longest stall since the last row ms | over 100 ms |");
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|');
for (const s of samples) {
  console.log(`| ${s.what} | ${s.minute.toFixed(1)} | ${s.rounds} | ${s.load.toFixed(1)} | ${mb(s.program)} | ${mb(s.programOwn)} | ${mb(s.web)} | ${mb(s.webOwn)} | ${mb(s.network)} | ${mb(s.total)} | ${s.longestStall} | ${s.over100} |`);
}
