// The page's longest stall while it changes to each page by the rail, on the ten-year shop: from the click
// until the page's heading stands and a second has passed (its lists land in that second). Medians of
// KILOMARK_BENCH_RUNS starts, each page visited from the home page, then home again; every page twice. With another program (an older build)
// the two are started in turn, so that both meet the same load.
//   bench/ui/route_stalls.sh [/path/to/other/kilomark]   KILOMARK_BENCH_PAGES=/reports,/sales for some pages
import { loadavg } from 'node:os';
import { launch, programPath, waitFor } from '../../tests/e2e/harness.mjs';
import { LAG_MONITOR, RUNS, STALLS_TAKEN, homeWithShop, median, pastFirstRun } from './common.mjs';

const [shopFile, other] = process.argv.slice(2);
const ALL_PAGES = [['/reports', 'گزارشها'], ['/settings', 'تنظیمات'], ['/sales', 'فاکتورها'], ['/money', 'دخل و خرج'],
  ['/parties', 'مشتریها'], ['/products', 'کالا و خدمات'], ['/cheques', 'چکها'], ['/vehicles', 'خودروها']];
const chosen = process.env.KILOMARK_BENCH_PAGES?.split(',');
const PAGES = chosen ? ALL_PAGES.filter(([path]) => chosen.includes(path)) : ALL_PAGES;
const programs = [['this build', programPath], ...(other ? [['the other program', other]] : [])];

// In the page: clicks the rail's entry `label`, resolves once the routed page's heading reads `heading`
// (the home page: its own mark) and a second has passed.
const ROUTE = `const [label, heading, done] = arguments;
  [...document.querySelectorAll('nav[aria-label] button, header button[aria-label]')].find((b) => b.getAttribute('aria-label').startsWith(label)).click();
  const ready = () => heading ? document.querySelector('[data-app-main] h1')?.textContent.trim() === heading : document.querySelector('[data-page="dashboard"]');
  const look = () => ready() ? setTimeout(done, 1000) : setTimeout(look, 20);
  look();`;

const homes = new Map();
for (const [name, binary] of programs) {
  const home = homeWithShop(shopFile);
  await pastFirstRun(home, binary);
  homes.set(name, home);
}
// Each page's first visit, the way back home from it, and a later visit (the page's code and lists then warm).
const STEPS = PAGES.flatMap(([path]) => [path, `/ from ${path}`, `${path} again`]);
const longest = new Map(programs.map(([name]) => [name, new Map(STEPS.map((step) => [step, []]))]));
const loads = [];
for (let run = 0; run < RUNS; run++) {
  for (const [name, binary] of programs) {
    const app = await launch({ home: homes.get(name), binary });
    try {
      const { driver } = app;
      const marks = "return ['kilomark-lookup-loaded', 'kilomark-due-loaded'].every((m) => performance.getEntriesByName(m).length)";
      await waitFor('the lists loaded', () => driver.executeScript(marks), { timeout: 120000 });
      await driver.sleep(3000);
      await driver.executeScript(LAG_MONITOR);
      loads.push(loadavg()[0]);
      const taken = async () => Math.max(0, ...(await driver.executeScript(STALLS_TAKEN)));
      await taken();
      for (const visit of ['', ' again']) {
        for (const [path, heading] of PAGES) {
          await driver.executeAsyncScript(ROUTE, heading, heading);
          longest.get(name).get(path + visit).push(await taken());
          await driver.executeAsyncScript(ROUTE, 'پذیرش', null);
          const home = await taken();
          if (!visit) longest.get(name).get(`/ from ${path}`).push(home);
        }
      }
    } finally {
      await app.stop();
    }
  }
}
const names = programs.map(([name]) => name);
console.log(`| route change's longest stall (median of ${RUNS}, load ${median(loads).toFixed(1)}) | ${names.map((n) => `${n} ms | runs`).join(' | ')} | target ms |`);
console.log(`|---|${names.map(() => '---|---').join('|')}|---|`);
for (const step of STEPS) {
  const cells = names.map((name) => {
    const runs = longest.get(name).get(step);
    return `${Math.round(median(runs))} | ${runs.map(Math.round).join(', ')}`;
  });
  console.log(`| ${step} | ${cells.join(' | ')} | 100 |`);
}
