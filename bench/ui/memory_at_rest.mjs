// The memory of the program at rest on a copy of the ten-year shop: from the start until the home page
// has drawn every card's data, then 20 s with nothing asked, then the proportional set size of the
// program, its web process and its network process. Medians of 5 starts.
//   bench/ui/memory_at_rest.sh     (KILOMARK_BENCH_SCALE=0.01 for a quick pass)
import { loadavg } from 'node:os';
import { launch, programPath } from '../../tests/e2e/harness.mjs';
import { HOME_DRAWN, RUNS, median, homeWithShop, pastFirstRun } from './common.mjs';
import { mb, memoryOf, programProcesses } from './process_memory.mjs';

const [shopFile, binary = programPath] = process.argv.slice(2);
const REST_MS = 20000;

const home = homeWithShop(shopFile);
await pastFirstRun(home, binary);

const figures = { program: [], web: [], network: [], total: [] };
const loads = [];
for (let run = 0; run < RUNS; run++) {
  const app = await launch({ home, binary });
  try {
    await app.driver.executeAsyncScript(HOME_DRAWN);
    await app.driver.sleep(REST_MS); // the measure is "20 s after the home page", not a wait for a state
    loads.push(loadavg()[0]);
    const memory = memoryOf(programProcesses(app.programPid));
    for (const key of Object.keys(figures)) figures[key].push(memory[key]);
    console.error('run', run, JSON.stringify(Object.fromEntries(Object.entries(memory).map(([k, v]) => [k, mb(v)]))));
  } finally {
    await app.stop();
  }
}

const range = (values) => `${mb(Math.min(...values))}-${mb(Math.max(...values))}`;
console.log(`| memory at rest (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, median of ${RUNS}, load average ${median(loads).toFixed(1)}) | PSS MB | runs MB | target MB |`);
console.log('|---|---|---|---|');
console.log(`| the program | ${mb(median(figures.program))} | ${range(figures.program)} | - |`);
console.log(`| its web process | ${mb(median(figures.web))} | ${range(figures.web)} | - |`);
console.log(`| its network process | ${mb(median(figures.network))} | ${range(figures.network)} | - |`);
console.log(`| all three | ${mb(median(figures.total))} | ${range(figures.total)} | 450 |`);
