// The workshop screens on a copy of the ten-year shop, driven by WebDriver through the real program.
// Medians of 5, each until the result is painted: the route changes to /products and /vehicles, the vehicle file of a
// vehicle with visits, the invoice form opened for a vehicle, and one keystroke in the vehicle picker
// and in the product picker.
//   bench/ui/workshop.sh     (KILOMARK_BENCH_SCALE=0.01 for a quick pass)
import { loadavg } from 'node:os';
import { launch } from '../../tests/e2e/harness.mjs';
import { RUNS, median, homePastFirstRun, PAINTED } from './common.mjs';

const shopFile = process.argv[2];

const PAINTED_AND_UNTIL = `${PAINTED}
  const until = (ready) => new Promise((done) => { const look = () => ready() ? done(ready()) : setTimeout(look, 20); look(); });`;

const home = await homePastFirstRun(shopFile);

const loads = [];
const times = { products: [], page: [], file: [], form: [], vehiclePicker: [], productPicker: [] };

for (let run = 0; run < RUNS; run++) {
  const app = await launch({ home });
  const { driver } = app;
  try {
    await driver.executeAsyncScript(`const done = arguments[0];
      const look = () => performance.getEntriesByName('kilomark-lookup-loaded')[0]
        && performance.getEntriesByName('kilomark-due-loaded')[0] ? done() : setTimeout(look, 20);
      look(); setTimeout(done, 60000);`);
    // The products page from the home page, until its table's first rows are painted; then home again.
    const route = (label, shown) =>
      driver.executeAsyncScript(
        `const [label, shown, done] = arguments; ${PAINTED_AND_UNTIL}
         const button = [...document.querySelectorAll('nav[aria-label] button')]
           .find((b) => b.getAttribute('aria-label').startsWith(label));
         const t = performance.now();
         button.click();
         painted(() => document.querySelector(shown)).then((at) => done(at - t));`,
        label,
        shown,
      );
    loads.push(loadavg()[0]);
    times.products.push(await route('کالا و خدمات', '[data-product-row]'));
    await route('پذیرش', '[data-page="dashboard"]');
    times.page.push(
      await driver.executeAsyncScript(
        `const done = arguments[0]; ${PAINTED_AND_UNTIL}
         const button = [...document.querySelectorAll('nav[aria-label] button')]
           .find((b) => b.getAttribute('aria-label').startsWith('خودروها'));
         const t = performance.now();
         button.click();
         painted(() => document.querySelector('[data-page="vehicles"] [data-vehicle-row], [data-page="vehicles"] [data-due-row]'))
           .then((at) => done(at - t));`,
      ),
    );
    // The vehicle list view, then the file of its first vehicle.
    times.file.push(
      await driver.executeAsyncScript(
        `const done = arguments[0]; ${PAINTED_AND_UNTIL}
         (async () => {
           const tab = [...document.querySelectorAll('[aria-label="نمای خودروها"] button')].find((b) => b.textContent.trim() === 'خودروها');
           tab?.click();
           const row = await until(() => document.querySelector('[data-vehicle-row] td'));
           const t = performance.now();
           row.click();
           painted(() => document.querySelector('[data-vehicle-file][data-ready="true"]')).then((at) => done(at - t));
         })();`,
      ),
    );
    await driver.executeAsyncScript(`const done = arguments[0];
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
      const look = () => document.querySelector('[data-vehicle-file]') ? setTimeout(look, 20) : done(); look();`);
    times.form.push(
      await driver.executeAsyncScript(
        `const done = arguments[0]; ${PAINTED_AND_UNTIL}
         const row = document.querySelector('[data-vehicle-row]');
         const button = [...row.querySelectorAll('button')].find((b) => b.textContent.trim() === 'فاکتور جدید');
         const t = performance.now();
         button.click();
         painted(() => document.querySelector('[data-invoice-form]')).then((at) => done(at - t));`,
      ),
    );
    // A keystroke in each picker, from the input event to the painted results.
    const keystroke = (openLabel, field, text) =>
      driver.executeAsyncScript(
        `const [openLabel, field, text, done] = arguments; ${PAINTED_AND_UNTIL}
         (async () => {
           const form = await until(() => document.querySelector('[data-invoice-form]'));
           [...form.querySelectorAll('button')].find((b) => (b.getAttribute('aria-label') ?? b.textContent.trim()).includes(openLabel)).click();
           const input = await until(() => document.querySelector(field));
           await new Promise((r) => setTimeout(r, 300));
           const t = performance.now();
           input.value = text;
           input.dispatchEvent(new Event('input', { bubbles: true }));
           painted(() => true).then((at) => {
             done(at - t);
             input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
           });
         })().catch((e) => done(String(e)));`,
        openLabel,
        field,
        text,
      );
    console.error('run', run, JSON.stringify({ products: times.products.at(-1), page: times.page.at(-1), file: times.file.at(-1), form: times.form.at(-1) }));
    times.productPicker.push(await keystroke('افزودن کالا', 'input[aria-label="جستجوی کالا"]', 'ر'));
    console.error('product picker', times.productPicker.at(-1));
    await driver.sleep(500);
    times.vehiclePicker.push(await keystroke('— تغییر', 'input[placeholder="جستجو با پلاک، نام خودرو، مالک یا موبایل"]', '1'));
    console.error('vehicle picker', times.vehiclePicker.at(-1));
  } finally {
    await app.stop();
  }
}

const row = (what, ms, target) => console.log(`| ${what} | ${ms.toFixed(1)} | ${target} | ${ms <= target ? 'yes' : 'no'} |`);
console.log(`| workshop screens (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, median of ${RUNS}, load average ${median(loads).toFixed(1)}) | ms | target ms | met |`);
console.log('|---|---|---|---|');
row('route change to /products, rows shown', median(times.products), 300);
row('route change to /vehicles, rows shown', median(times.page), 300);
row('vehicle file open', median(times.file), 100);
row('invoice form open for a vehicle', median(times.form), 150);
row('vehicle picker: a keystroke to shown results', median(times.vehiclePicker), 50);
row('product picker: a keystroke to shown results', median(times.productPicker), 50);
