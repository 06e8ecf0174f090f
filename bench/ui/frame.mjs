// The interface frame on a copy of the ten-year shop, driven by WebDriver through the real program.
// Medians of 5: process start to a painted home page, each route change until its page is shown, and
// when the lookup lists (accounts, categories, parties, products, vehicles) first stood loaded.
//   bench/ui/run.sh     (KILOMARK_BENCH_SCALE=0.01 for a quick pass)
import { invoke, launch } from '../../tests/e2e/harness.mjs';
import { RUNS, median, homeWithShop } from './common.mjs';

const shopFile = process.argv[2];
const ROUTES = [
  ['/vehicles', 'خودروها'],
  ['/sales', 'فاکتورها'],
  ['/money', 'دخل و خرج'],
  ['/parties', 'مشتریها'],
  ['/products', 'کالا و خدمات'],
  ['/cheques', 'چکها'],
  ['/reports', 'گزارشها'],
  ['/', 'پذیرش'],
];

// In the page: resolves once the routed page shows `heading` and a frame has been painted after it.
const PAINTED = `
  const painted = (heading) => new Promise((done) => {
    const look = () => document.querySelector('[data-app-main] h1')?.textContent.trim() === heading
      ? requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())))
      : requestAnimationFrame(look);
    look();
  });`;

const home = homeWithShop(shopFile);

// Past the first-run dialogs once, so every timed start opens on the home page.
{
  const app = await launch({ home });
  try {
    await invoke(app.driver, 'leave_sample', {});
    await invoke(app.driver, 'finish_setup', {});
  } finally {
    await app.stop();
  }
}

const startToHome = [];
const pageToHome = [];
const lookupLoaded = [];
const dueLoaded = [];
const routeTimes = Object.fromEntries(ROUTES.map(([path]) => [path, []]));
const productsShown = [];

for (let run = 0; run < RUNS; run++) {
  const before = Date.now();
  const app = await launch({ home });
  const { driver } = app;
  try {
    // The first paint of the home page (the frame and its heading render in the first mount), from the
    // page's own paint timing; both clocks are the machine's wall clock.
    const paint = await driver.executeAsyncScript(`const done = arguments[0]; ${PAINTED}
      painted('پذیرش').then(() => {
        const first = performance.getEntriesByName('first-contentful-paint')[0];
        done(first ? { at: first.startTime, origin: performance.timeOrigin } : null);
      });`);
    if (!paint) throw new Error('the web view reports no first-contentful-paint');
    startToHome.push(paint.origin + paint.at - before);
    pageToHome.push(paint.at);
    const marks = await driver.executeAsyncScript(`const done = arguments[0];
      const look = () => {
        const [lookup] = performance.getEntriesByName('kilomark-lookup-loaded');
        const [due] = performance.getEntriesByName('kilomark-due-loaded');
        lookup && due ? done([lookup.startTime, due.startTime]) : setTimeout(look, 20);
      };
      look();`);
    lookupLoaded.push(marks[0]);
    dueLoaded.push(marks[1]);
    for (const [path, heading] of ROUTES) {
      const ms = await driver.executeAsyncScript(
        `const [path, heading, done] = arguments; ${PAINTED}
         const button = [...document.querySelectorAll('nav[aria-label] button')]
           .find((b) => b.getAttribute('aria-label').startsWith(heading));
         const t = performance.now();
         button.click();
         painted(heading).then((at) => done(at - t));`,
        path,
        heading,
      );
      routeTimes[path].push(ms);
    }
    // The products page with its table's first rows painted (the loop ends on the home page).
    productsShown.push(
      await driver.executeAsyncScript(
        `const done = arguments[0];
         const button = [...document.querySelectorAll('nav[aria-label] button')]
           .find((b) => b.getAttribute('aria-label').startsWith('کالا و خدمات'));
         const t = performance.now();
         button.click();
         const look = () => document.querySelector('[data-product-row]')
           ? requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t)))
           : requestAnimationFrame(look);
         look();`,
      ),
    );
  } finally {
    await app.stop();
  }
}

const row = (what, ms, target) => {
  const met = target === null ? '-' : ms <= target ? 'yes' : 'no';
  console.log(`| ${what} | ${ms.toFixed(1)} | ${target ?? '-'} | ${met} |`);
};
console.log(`| interface (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, median of ${RUNS}) | ms | target ms | met |`);
console.log('|---|---|---|---|');
row('driver and process start to first paint of the home page', median(startToHome), null);
row('page load to first paint of the home page', median(pageToHome), null);
row('page load to lookup lists loaded', median(lookupLoaded), 1000);
row('page load to due items loaded', median(dueLoaded), null);
for (const [path] of ROUTES) row(`route change to ${path}`, median(routeTimes[path]), 150);
row('route change to /products with its table rows painted', median(productsShown), 300);
console.log('| keystroke in a plate field to its matches | comes with the home page | 100 | - |');
