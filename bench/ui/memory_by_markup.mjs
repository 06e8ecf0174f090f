// What this web view keeps of a piece of markup once it has left the page: the piece repeated
// `KILOMARK_BENCH_COPIES` times (200) in a right-to-left box laid over the home page, laid out and
// painted, then removed, `KILOMARK_BENCH_ROUNDS` times (100); the web process's own memory before and
// after, its garbage collected and 10 s at rest before each reading. The page's style sheets apply, so a
// piece can use the interface's classes. With `KILOMARK_BENCH_PIECE=script` the piece is instead the body
// of a script run once a copy, given `box` (the box) and `i` (a number new each copy): what script does to
// elements (their `style` object, their animations) can keep more than their markup. Run it with every
// collection a full one (`JSC_useGenerationalGC=0`). One start; prints one row.
//   JSC_useGenerationalGC=0 bench/ui/memory_by_markup.sh '<span class="plate plate-sm"></span>'
//   JSC_useGenerationalGC=0 KILOMARK_BENCH_PIECE=script bench/ui/memory_by_markup.sh \
//     "const d = document.createElement('div'); d.style.color = 'red'; box.append(d);"
import { launch, programPath } from '../../tests/e2e/harness.mjs';
import { HOME_DRAWN, homeWithShop, pastFirstRun } from './common.mjs';
import { webMemoryAtRest } from './page_changes.mjs';
import { programProcesses } from './process_memory.mjs';

const [shopFile, markup, binary = programPath] = process.argv.slice(2);
if (!markup) throw new Error('give the markup (or script) to repeat');
const PIECE = process.env.KILOMARK_BENCH_PIECE ?? 'markup';
if (!['markup', 'script'].includes(PIECE)) throw new Error(`KILOMARK_BENCH_PIECE: markup or script, not ${PIECE}`);
const COPIES = Number(process.env.KILOMARK_BENCH_COPIES ?? 200);
const ROUNDS = Number(process.env.KILOMARK_BENCH_ROUNDS ?? 100);
const REST_MS = 10000;

// In the page: the copies in a box over the page until two frames have been painted, then gone. A script
// piece is written into this script's own source: the page's content policy refuses strings as code.
const FILL = PIECE === 'script'
  ? `window.__benchCopy ??= 0;
  for (let copy = 0; copy < copies; copy++) ((box, i) => {
${markup}
  })(box, ++window.__benchCopy);`
  : 'box.innerHTML = markup.repeat(copies);';
const ROUND = `const [markup, copies, done] = arguments;
  const box = document.createElement('div');
  box.dir = 'rtl';
  box.style.cssText = 'position:fixed;inset:0;background:#fff;z-index:99999;overflow:hidden';
  ${FILL}
  document.body.append(box);
  void box.offsetHeight;
  requestAnimationFrame(() => requestAnimationFrame(() => { box.remove(); done(); }));`;

const home = homeWithShop(shopFile);
await pastFirstRun(home, binary);
const app = await launch({ home, binary });
const { driver } = app;
let before;
let after;
try {
  await driver.executeAsyncScript(HOME_DRAWN);
  const processes = programProcesses(app.programPid);
  for (let i = 0; i < 10; i++) await driver.executeAsyncScript(ROUND, markup, COPIES);
  const reading = async () => (await webMemoryAtRest(driver, processes, REST_MS)).own;
  before = await reading();
  for (let i = 0; i < ROUNDS; i++) await driver.executeAsyncScript(ROUND, markup, COPIES);
  after = await reading();
} finally {
  await app.stop();
}

console.log('| markup | copies drawn | own memory before / after MB | kept per copy KB |');
console.log('|---|---|---|---|');
console.log(`| \`${markup}\` | ${COPIES * ROUNDS} | ${before.toFixed(1)} / ${after.toFixed(1)} | ${(((after - before) * 1024) / (COPIES * ROUNDS)).toFixed(2)} |`);
