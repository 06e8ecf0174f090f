// The page's longest stall while it changes to each page by the rail, on the ten-year shop: from the click
// until the page's heading stands and a second has passed (its lists land in that second). Medians of
// KILOMARK_BENCH_RUNS starts, each page visited from the home page.
import { loadavg } from 'node:os';
import { launch, waitFor } from '../../tests/e2e/harness.mjs';
import { LAG_MONITOR, RUNS, STALLS_TAKEN, homePastFirstRun, median } from './common.mjs';

const shopFile = process.argv[2];
const PAGES = [['/reports', 'گزارشها'], ['/settings', 'تنظیمات'], ['/sales', 'فاکتورها'], ['/money', 'دخل و خرج'],
  ['/parties', 'مشتریها'], ['/products', 'کالا و خدمات'], ['/cheques', 'چکها'], ['/vehicles', 'خودروها']];

// In the page: clicks the rail's entry `label`, resolves once the routed page's heading reads `heading`
// (the home page: its own mark) and a second has passed.
const ROUTE = `const [label, heading, done] = arguments;
  [...document.querySelectorAll('nav[aria-label] button, header button[aria-label]')].find((b) => b.getAttribute('aria-label').startsWith(label)).click();
  const ready = () => heading ? document.querySelector('[data-app-main] h1')?.textContent.trim() === heading : document.querySelector('[data-page="dashboard"]');
  const look = () => ready() ? setTimeout(done, 1000) : setTimeout(look, 20);
  look();`;

const home = await homePastFirstRun(shopFile);
const longest = new Map(PAGES.map(([path]) => [path, []]));
const loads = [];
for (let run = 0; run < RUNS; run++) {
  const app = await launch({ home });
  try {
    const { driver } = app;
    const marks = "return ['kilomark-lookup-loaded', 'kilomark-due-loaded'].every((m) => performance.getEntriesByName(m).length)";
    await waitFor('the lists loaded', () => driver.executeScript(marks), { timeout: 120000 });
    await driver.sleep(3000);
    await driver.executeScript(LAG_MONITOR);
    loads.push(loadavg()[0]);
    for (const [path, heading] of PAGES) {
      await driver.executeAsyncScript(ROUTE, 'پذیرش', null);
      await driver.executeScript(STALLS_TAKEN);
      await driver.executeAsyncScript(ROUTE, heading, heading);
      longest.get(path).push(Math.max(0, ...(await driver.executeScript(STALLS_TAKEN))));
    }
  } finally {
    await app.stop();
  }
}
console.log(`| route change's longest stall (median of ${RUNS}, load ${median(loads).toFixed(1)}) | ms | runs | target ms |`);
console.log('|---|---|---|---|');
for (const [path] of PAGES) console.log(`| ${path} | ${median(longest.get(path))} | ${longest.get(path).map(Math.round).join(', ')} | 100 |`);
