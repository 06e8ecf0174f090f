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
import { programProcesses } from './process_memory.mjs';
import { HOME, KINDS, STEP, WARM_UP, webMemoryAtRest } from './page_changes.mjs';

const [shopFile, only, binary = programPath] = process.argv.slice(2);
const ROUNDS = Number(process.env.KILOMARK_BENCH_ROUNDS ?? 50);
const REST_MS = 20000;

const rows = [];
for (const kind of only ? [only] : Object.keys(KINDS)) {
  const home = homeWithShop(shopFile);
  await pastFirstRun(home, binary);
  const app = await launch({ home, binary });
  const { driver } = app;
  try {
    await driver.executeAsyncScript(HOME_DRAWN);
    const processes = programProcesses(app.programPid);
    const settled = () => webMemoryAtRest(driver, processes, REST_MS);
    const batch = async () => {
      for (let i = 0; i < ROUNDS; i++) for (const step of KINDS[kind]) await driver.executeAsyncScript(STEP, ...step);
      await driver.executeAsyncScript(STEP, ...HOME);
    };
    for (const step of WARM_UP) await driver.executeAsyncScript(STEP, ...step);
    const start = await settled();
    await batch();
    const first = await settled();
    await batch();
    const second = await settled();
    rows.push({ kind, start, first, second });
    console.error(kind, [start, first, second].map(({ pss, own }) => `${pss.toFixed(1)} (own ${own.toFixed(1)})`).join(' '));
  } finally {
    await app.stop();
  }
}

// PSS also counts the process's share of the libraries it maps, which moves with what else runs and
// jumps once the software renderer's libraries are first paged in; its own memory does not.
const columns = (field) => rows.map(({ kind, start, first, second }) =>
  `| ${kind}: ${field === 'pss' ? 'PSS' : 'its own memory'} | ${start[field].toFixed(0)} | ${first[field].toFixed(0)} | ${second[field].toFixed(0)} | ${((second[field] - first[field]) / ROUNDS).toFixed(2)} |`);
console.log(`| kind (${ROUNDS} rounds a batch, scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, load ${loadavg()[0].toFixed(0)}) | at start MB | after batch 1 | after batch 2 | batch 2, per round MB |`);
console.log('|---|---|---|---|---|');
for (const line of [...columns('pss'), ...columns('own')]) console.log(line);
