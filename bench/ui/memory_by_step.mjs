// What the web process keeps from some steps of the busy-hour round (bench/ui/sales_round.mjs), to find
// which step keeps what: two whole rounds first (code and first drawing are no growth), then the steps
// named, round after round, with the page's garbage collected and 15 s at rest before each reading. Run it
// with every collection a full one (`JSC_useGenerationalGC=0`): otherwise a reading also holds whatever
// garbage the last young-generation collections left for a later full one, and two runs of one build
// differ by more than a round's growth. A style sheet laid over the page hides a part of it (its elements
// stay, but are neither laid out nor drawn). One start; prints one row.
//   bench/ui/memory_by_step.sh [other program]
//   KILOMARK_BENCH_STEPS=vehicles,home   the steps each round takes (default: all of them)
//   KILOMARK_BENCH_CSS='.plate{display:none!important}'   the style sheet laid over the page
import { launch, programPath } from '../../tests/e2e/harness.mjs';
import { HOME_DRAWN, homeWithShop, pastFirstRun } from './common.mjs';
import { webMemoryAtRest } from './page_changes.mjs';
import { programProcesses } from './process_memory.mjs';
import { NAMED_STEPS, salesRounds, STEPS } from './sales_round.mjs';

const [shopFile, binary = programPath] = process.argv.slice(2);
const ROUNDS = Number(process.env.KILOMARK_BENCH_ROUNDS ?? 40);
const steps = process.env.KILOMARK_BENCH_STEPS?.split(',') ?? STEPS;
const css = process.env.KILOMARK_BENCH_CSS ?? '';
const unknown = steps.filter((step) => !STEPS.includes(step) && !NAMED_STEPS.includes(step));
if (unknown.length) throw new Error(`no such step: ${unknown.join(', ')} (the steps: ${[...NAMED_STEPS, ...STEPS].join(', ')})`);
const REST_MS = 15000;

const home = homeWithShop(shopFile);
await pastFirstRun(home, binary);
const app = await launch({ home, binary });
const { driver } = app;
let before;
let after;
try {
  await driver.executeAsyncScript(HOME_DRAWN);
  const processes = programProcesses(app.programPid);
  if (css) {
    await driver.executeScript("const sheet = document.createElement('style'); sheet.textContent = arguments[0]; document.head.append(sheet);", css);
  }
  const rounds = await salesRounds(driver);
  await rounds.round();
  await rounds.round();
  const reading = () => webMemoryAtRest(driver, processes, REST_MS);
  before = await reading();
  for (let i = 0; i < ROUNDS; i++) await rounds.round(steps);
  after = await reading();
} finally {
  await app.stop();
}

const full = process.env.JSC_useGenerationalGC === '0' ? 'every collection full' : 'usual collections';
console.log(`| steps (${ROUNDS} rounds, scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, ${full}) | style laid over | web process's own memory before / after MB | per round MB | its PSS before / after MB |`);
console.log('|---|---|---|---|---|');
console.log(`| ${steps.join(', ')} | ${css ? `\`${css}\`` : '-'} | ${before.own.toFixed(1)} / ${after.own.toFixed(1)} | ${((after.own - before.own) / ROUNDS).toFixed(2)} | ${before.pss.toFixed(0)} / ${after.pss.toFixed(0)} |`);
