// The reception desk and the invoices page on a copy of the ten-year shop, driven by WebDriver through
// the real program. Medians of 5 starts: the hand-over ("app-ready") to the home page painted with every
// card's data (the dashboard's own mark, set on the frame after its open invoices, today's figures, the
// vehicle and product lists and the due items all stood: everything its cards draw from), a keystroke in
// the plate field to its matches painted (at once, and again once no transition runs), Enter to the invoice form, and a route change to /sales until
// the month's first rows are painted. For reference it also prints when all five lookup lists (the
// dialogs' parties, accounts and categories too) and the due items first stood. Each row prints the load
// average.
//   bench/ui/counter.sh     (KILOMARK_BENCH_SCALE=0.01 for a quick pass)
import { loadavg } from 'node:os';
import { invoke, launch } from '../../tests/e2e/harness.mjs';
import { RUNS, median, homeWithShop, PAINTED } from './common.mjs';

const shopFile = process.argv[2];

const home = homeWithShop(shopFile);

let phone = null;
let vehicleCount = 0;
{
  const app = await launch({ home });
  try {
    await invoke(app.driver, 'leave_sample', {});
    await invoke(app.driver, 'finish_setup', {});
    const vehicles = (await invoke(app.driver, 'list_vehicles', {})).value;
    vehicleCount = vehicles.length;
    // An owner's phone that names exactly one vehicle: Enter then opens its invoice form.
    const counts = new Map();
    for (const v of vehicles) if (v.partyPhone) counts.set(v.partyPhone, (counts.get(v.partyPhone) ?? 0) + 1);
    phone = [...counts].find(([, n]) => n === 1)?.[0] ?? null;
  } finally {
    await app.stop();
  }
}

const homeReady = [];
const lookupAfter = [];
const dueAfter = [];
const keystroke = [];
const settledKeystroke = [];
const enter = [];
const sales = [];
const loads = { home: [], keystroke: [], enter: [], sales: [] };

for (let run = 0; run < RUNS; run++) {
  const app = await launch({ home });
  const { driver } = app;
  try {
    loads.home.push(loadavg()[0]);
    const marks = await driver.executeAsyncScript(`const done = arguments[0];
        const names = ['kilomark-app-ready', 'kilomark-dashboard-ready', 'kilomark-lookup-loaded', 'kilomark-due-loaded'];
        const mark = (n) => performance.getEntriesByName(n)[0]?.startTime;
        // The home mark is set on the frame after the cards drew with their data.
        const look = () => names.every((n) => mark(n) !== undefined)
          ? done(names.slice(1).map((n) => mark(n) - mark(names[0])))
          : setTimeout(look, 10);
        look();`);
    homeReady.push(marks[0]);
    lookupAfter.push(marks[1]);
    dueAfter.push(marks[2]);

    // A keystroke ("1" then "2") in the first plate field until the matches are painted.
    loads.keystroke.push(loadavg()[0]);
    keystroke.push(
      await driver.executeAsyncScript(`const done = arguments[0]; ${PAINTED}
        const field = document.querySelector('[aria-label="دو رقم اول پلاک"]');
        const type = (text) => { field.value = text; field.dispatchEvent(new Event('input', { bubbles: true })); };
        type('1');
        painted(() => document.querySelector('[data-matches]')).then(() => {
          const t = performance.now();
          type('12');
          painted(() => document.querySelector('[data-matches]')).then((at) => { type(''); done(at - t); });
        });`),
    );

    // The same keystroke once the cards' entrance (their gauges' and bars' transitions) has ended: the
    // figure above meets those frames, each a software repaint of the window here.
    settledKeystroke.push(
      await driver.executeAsyncScript(`const done = arguments[0]; ${PAINTED}
        const field = document.querySelector('[aria-label="دو رقم اول پلاک"]');
        const type = (text) => { field.value = text; field.dispatchEvent(new Event('input', { bubbles: true })); };
        const still = () => document.getAnimations().every((a) => a.playState !== 'running');
        const settle = () => new Promise((ok) => { const look = () => still() ? setTimeout(ok, 300) : setTimeout(look, 50); look(); });
        (async () => {
          await settle();
          type('3');
          await painted(() => document.querySelector('[data-matches]'));
          await settle();
          const t = performance.now();
          type('34');
          const at = await painted(() => document.querySelector('[data-matches]'));
          type('');
          done(at - t);
        })();`),
    );

    // Enter with one owner match (its phone) until the invoice form is painted.
    if (phone) {
      loads.enter.push(loadavg()[0]);
      enter.push(
        await driver.executeAsyncScript(`const [phone, done] = arguments; ${PAINTED}
          const owner = document.querySelector('[data-owner-search]');
          owner.value = phone;
          owner.dispatchEvent(new Event('input', { bubbles: true }));
          painted(() => document.querySelectorAll('[data-match]').length === 1).then(() => {
            const t = performance.now();
            document.querySelector('[aria-label="دو رقم اول پلاک"]')
              .dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
            painted(() => document.querySelector('[data-invoice-form]')).then((at) => done(at - t));
          });`, phone),
      );
      await driver.executeScript('location.hash = "#/"; location.reload()');
      await new Promise((r) => setTimeout(r, 1500));
      await driver.executeAsyncScript(`const done = arguments[0];
        const look = () => document.querySelector('[data-page="dashboard"]') ? done() : setTimeout(look, 20); look();`);
    }

    // The invoices page of the current month, until its first rows are painted.
    loads.sales.push(loadavg()[0]);
    sales.push(
      await driver.executeAsyncScript(`const done = arguments[0]; ${PAINTED}
        const button = [...document.querySelectorAll('nav[aria-label] button')]
          .find((b) => b.getAttribute('aria-label').startsWith('فاکتورها'));
        const t = performance.now();
        button.click();
        painted(() => document.querySelector('[data-page="sales"][data-ready="true"]') &&
          (document.querySelector('[data-invoice-row]') || document.querySelector('[data-empty]')))
          .then((at) => done(at - t));`),
    );
  } finally {
    await app.stop();
  }
}

const row = (what, ms, target, load) => {
  const met = target === '-' ? '-' : ms <= target ? 'yes' : 'no';
  console.log(`| ${what} | ${ms.toFixed(1)} | ${target} | ${met} | ${median(load).toFixed(1)} |`);
};
console.log(`| reception and invoices (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, ${vehicleCount} vehicles, median of ${RUNS}) | ms | target ms | met | load average |`);
console.log('|---|---|---|---|---|');
row('hand-over to the home page with every card\'s data painted', median(homeReady), 400, loads.home);
row('hand-over to the five lookup lists loaded (for reference)', median(lookupAfter), '-', loads.home);
row('hand-over to the due items loaded (for reference)', median(dueAfter), '-', loads.home);
row('keystroke in the plate field to its matches painted, right after the home page', median(keystroke), 50, loads.keystroke);
row('the same keystroke once the cards\' entrance has ended', median(settledKeystroke), 50, loads.keystroke);
if (enter.length) row('Enter on one match to the invoice form painted', median(enter), 150, loads.enter);
else console.log('| Enter on one match to the invoice form painted | not measured: no owner phone names one vehicle | 150 | - | - |');
row('route change to /sales with the month\'s rows painted', median(sales), 200, loads.sales);
