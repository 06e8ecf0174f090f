// The memory of the program through a busy stretch on a copy of the ten-year shop: 100 sales, each saved
// through the bridge and followed by the data-changed event (as the invoice form does), then the
// invoices page, the vehicles page with a vehicle's invoice form and its file each opened and closed, the
// home page, and the invoice viewer on the sale just saved. One such round first opens every page and
// dialog once (their code and first drawing are no growth); then the proportional set size of the
// program, its web process and its network process is taken at rest (20 s with nothing asked), every
// minute through the 100 sales, at rest after them, and a minute after the last sale; for the web
// process also its own memory (its heap and anonymous memory: PSS also counts its share of the
// libraries, which moves with other programs). Through the sales a lag monitor runs in the page
// (bench/ui/common.mjs): each sample also gives the page's longest stall since the one before, and how
// many stalls passed 100 ms. One start.
//   bench/ui/memory_with_use.sh     (KILOMARK_BENCH_SCALE=0.01 for a quick pass; KILOMARK_BENCH_SALES)
import { loadavg } from 'node:os';
import { launch, programPath } from '../../tests/e2e/harness.mjs';
import { HOME_DRAWN, LAG_MONITOR, STALLS_TAKEN, homeWithShop, pastFirstRun } from './common.mjs';
import { mb, memoryOf, ownMegabytes, programProcesses } from './process_memory.mjs';
import { salesRounds } from './sales_round.mjs';

const [shopFile, binary = programPath] = process.argv.slice(2);
const SALES = Number(process.env.KILOMARK_BENCH_SALES ?? 100);
const REST_MS = 20000;
const SAMPLE_EVERY_MS = 60000;

const home = homeWithShop(shopFile);
await pastFirstRun(home, binary);

const app = await launch({ home, binary });
const { driver } = app;
const samples = [];
let processes;
let rounds;
let stalls = []; // the page's stalls (ms) since the last sample
const began = Date.now();
const sample = (what) => {
  const memory = { ...memoryOf(processes), webOwn: ownMegabytes(processes.web) };
  const longestStall = Math.max(0, ...stalls);
  const over100 = stalls.filter((late) => late > 100).length;
  stalls = [];
  samples.push({ what, minute: (Date.now() - began) / 60000, sold: rounds?.sold ?? 0, load: loadavg()[0], ...memory, longestStall, over100 });
  console.error(what, `sale ${rounds?.sold ?? 0}`, JSON.stringify(Object.fromEntries(Object.entries(memory).map(([k, v]) => [k, mb(v)]))));
};
let timer;
try {
  await driver.executeAsyncScript(HOME_DRAWN);
  processes = programProcesses(app.programPid);
  rounds = await salesRounds(driver);
  await rounds.round();
  rounds.restart();
  await driver.sleep(REST_MS); // the measure is "at rest", not a wait for a state
  sample('at rest before');
  await driver.executeScript(LAG_MONITOR);
  const takeStalls = async () =>
    stalls.push(...(await driver.executeScript(STALLS_TAKEN)).map(Math.round));
  timer = setInterval(() => sample('minute'), SAMPLE_EVERY_MS);
  while (rounds.sold < SALES) {
    await rounds.round();
    await takeStalls();
  }
  clearInterval(timer);
  await driver.sleep(REST_MS); // as before the loop: 20 s with nothing asked
  await takeStalls();
  sample('at rest after');
  await driver.sleep(60000 - REST_MS); // and once more a minute after the last sale
  await takeStalls();
  sample('a minute at rest after');
} finally {
  clearInterval(timer);
  await app.stop();
}

const first = samples[0];
const last = samples.find((s) => s.what === 'at rest after');
const half = samples.find((s) => s.sold >= SALES / 2) ?? last;
console.log(`| memory through ${SALES} sales (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, ${((Date.now() - began) / 60000).toFixed(0)} min, load average ${first.load.toFixed(1)}-${last.load.toFixed(1)}) | before MB | after ${SALES / 2} sales MB | after MB | grew MB | target |`);
console.log('|---|---|---|---|---|---|');
const row = (what, key, target) =>
  console.log(`| ${what} | ${mb(first[key])} | ${mb(half[key])} | ${mb(last[key])} | ${mb(last[key] - first[key])} | ${target} |`);
row('the web process', 'web', 'grows under 10 MB');
row("the web process's own memory", 'webOwn', 'grows under 10 MB');
row('the program', 'program', 'levels off');
row('the network process', 'network', '-');
row('all three', 'total', '-');
console.log('');
console.log("| reading | minute | sales | program MB | web process MB | its own memory MB | network process MB | all MB | page's longest stall since the last row ms | stalls over 100 ms |");
console.log('|---|---|---|---|---|---|---|---|---|---|');
for (const s of samples) {
  console.log(`| ${s.what} | ${s.minute.toFixed(1)} | ${s.sold} | ${mb(s.program)} | ${mb(s.web)} | ${mb(s.webOwn)} | ${mb(s.network)} | ${mb(s.total)} | ${s.longestStall} | ${s.over100} |`);
}
