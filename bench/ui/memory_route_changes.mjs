// What the web process keeps from page changes, by kind of change, with the page's garbage collected
// before each reading: a batch of rounds, then the page allocates and drops short-lived objects until the
// script engine has collected, and 20 s with nothing asked (the engine hands freed memory back), then the
// web process's proportional set size. Two batches per kind, one start each; the second batch is the one
// to read (the first also pays for code and drawing that run for the first time).
//   bench/ui/memory_route_changes.sh                         every kind
//   bench/ui/memory_route_changes.sh rail-invoices-home      one kind (see KINDS)
import { loadavg } from 'node:os';
import { launch, programPath } from '../../tests/e2e/harness.mjs';
import { HOME_DRAWN, homeWithShop, pastFirstRun } from './common.mjs';
import { anonymousMegabytes, memoryOf, programProcesses } from './process_memory.mjs';

const [shopFile, only, binary = programPath] = process.argv.slice(2);
const ROUNDS = Number(process.env.KILOMARK_BENCH_ROUNDS ?? 50);
const REST_MS = 20000;

// In the page: one step (a rail entry clicked, an address, or the home page's own commands through the
// bridge), then resolves once `shown` stands and two frames have been painted.
const STEP = `const [how, what, shown, done] = arguments;
  if (how === 'commands') {
    const to = Math.floor(Date.now() / 1000);
    const from = to - 86400;
    const calls = [['list_invoice_drafts', {}], ['get_report_rows', { from, to }],
      ['list_invoices', { kind: null, partyId: null, from, to }], ['list_backup_history', {}]];
    Promise.all(calls.map(([name, args]) => window.__kilomarkShell.invoke(name, args))).then(() => done(), (e) => done(String(e)));
    return;
  }
  if (how === 'rail') [...document.querySelectorAll('nav[aria-label] button')].find((b) => b.getAttribute('aria-label').startsWith(what)).click();
  else location.hash = what;
  const look = () => document.querySelector(shown) ? requestAnimationFrame(() => requestAnimationFrame(() => done())) : setTimeout(look, 20);
  look();`;

// In the page: short-lived objects until the engine has collected more than once.
const COLLECT = `const done = arguments[0];
  let made = 0;
  for (let i = 0; i < 20; i++) { const objects = []; for (let j = 0; j < 100000; j++) objects.push({ j }); made += objects.length; }
  setTimeout(() => done(made), 100);`;

const HOME = ['hash', '#/', '[data-page="dashboard"]'];
const KINDS = {
  // As the memory-with-use loop moves: the rail's entries.
  'rail-invoices-home': [['rail', 'فاکتورها', '[data-page="sales"]'], ['rail', 'پذیرش', '[data-page="dashboard"]']],
  'invoices-home': [['hash', '#/sales', '[data-page="sales"]'], HOME],
  // The home page alone, against an error page that holds nothing.
  'nowhere-home': [['hash', '#/nowhere', '[data-app-main] h1'], HOME],
  // Two pages, neither the home page.
  'invoices-money': [['hash', '#/sales', '[data-page="sales"]'], ['hash', '#/money', '[data-page="money"]']],
  // The home page's commands through the bridge, twice a round, with no page change.
  'home-commands': [['commands', '', ''], ['commands', '', '']],
  // Nothing: the floor of the reading's own noise.
  'nothing': [],
};

const rows = [];
for (const kind of only ? [only] : Object.keys(KINDS)) {
  const home = homeWithShop(shopFile);
  await pastFirstRun(home, binary);
  const app = await launch({ home, binary });
  const { driver } = app;
  try {
    await driver.executeAsyncScript(HOME_DRAWN);
    const processes = programProcesses(app.programPid);
    const settled = async () => {
      for (let i = 0; i < 10; i++) await driver.executeAsyncScript(COLLECT);
      await driver.sleep(REST_MS); // the reading is "at rest", not a wait for a state
      return { pss: memoryOf(processes).web, anonymous: anonymousMegabytes(processes.web) };
    };
    const batch = async () => {
      for (let i = 0; i < ROUNDS; i++) for (const step of KINDS[kind]) await driver.executeAsyncScript(STEP, ...step);
      await driver.executeAsyncScript(STEP, ...HOME);
    };
    // Every page of the loop drawn once before the first reading.
    for (const step of KINDS['rail-invoices-home']) await driver.executeAsyncScript(STEP, ...step);
    await driver.executeAsyncScript(STEP, 'hash', '#/money', '[data-page="money"]');
    await driver.executeAsyncScript(STEP, ...HOME);
    const start = await settled();
    await batch();
    const first = await settled();
    await batch();
    const second = await settled();
    rows.push({ kind, start, first, second });
    console.error(kind, ...[start, first, second].map(({ pss, anonymous }) => `${pss.toFixed(1)}/${anonymous.toFixed(1)}`));
  } finally {
    await app.stop();
  }
}

// PSS, then the web process's own (anonymous) memory, which other programs' processes do not move.
const perRound = (first, second) => ((second - first) / ROUNDS).toFixed(2);
console.log(`| kind (${ROUNDS} rounds a batch, scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, load ${loadavg()[0].toFixed(0)}) | at start MB | after batch 1 | after batch 2 | batch 2, per round MB | own: at start | after batch 1 | after batch 2 | batch 2, per round MB |`);
console.log('|---|---|---|---|---|---|---|---|---|');
for (const { kind, start, first, second } of rows) {
  const figures = (key) => `${start[key].toFixed(0)} | ${first[key].toFixed(0)} | ${second[key].toFixed(0)} | ${perRound(first[key], second[key])}`;
  console.log(`| ${kind} | ${figures('pss')} | ${figures('anonymous')} |`);
}
