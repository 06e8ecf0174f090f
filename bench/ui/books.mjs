// The books pages on a copy of the ten-year shop, driven by WebDriver through the real program.
// Medians of 5: a route change until the page shows its data (painted), a year's report with its chart,
// and a party's statement of 500 rows until its first screen of rows is painted.
//   bench/ui/books.sh     (KILOMARK_BENCH_SCALE=0.01 for a quick pass)
import { readFileSync } from 'node:fs';
import { launch } from '../../tests/e2e/harness.mjs';
import { RUNS, median, homeWithShop, must, PAINTED } from './common.mjs';

const STATEMENT_ROWS = 500;
const shopFile = process.argv[2];
const PAGES = [
  ['money', 'دخل و خرج'],
  ['cheques', 'چکها'],
  ['parties', 'مشتریها'],
  ['reports', 'گزارشها'],
];

const home = homeWithShop(shopFile);

// Past the first-run dialogs once, and a party whose statement has 500 rows (an opening row and receipts).
const partyName = 'صورتحساب پانصد ردیفی';
{
  const app = await launch({ home });
  try {
    await must(app.driver, 'leave_sample', {});
    await must(app.driver, 'finish_setup', {});
    const partyId = await must(app.driver, 'save_party', {
      input: { id: null, name: partyName, phone: '', address: '', note: '', kind: 'customer', openingBalance: 100_000_000 },
    });
    const [account] = await must(app.driver, 'list_accounts', {});
    const now = Math.floor(Date.now() / 1000);
    await app.driver.executeAsyncScript(
      `const [partyId, accountId, now, count, done] = arguments;
       const jobs = [];
       for (let i = 0; i < count; i++) {
         jobs.push(window.__kilomarkShell.invoke('save_transaction', { input: {
           kind: 'receipt', at: now - i * 3600, amount: 1000 + i, accountId, partyId, title: '', note: '', paid: true } }));
       }
       Promise.all(jobs).then(() => done(), (e) => done(String(e)));`,
      partyId,
      account.id,
      now,
      STATEMENT_ROWS - 1,
    );
  } finally {
    await app.stop();
  }
}

const pageTimes = Object.fromEntries(PAGES.map(([page]) => [page, []]));
const yearTimes = [];
const statementTimes = [];

for (let run = 0; run < RUNS; run++) {
  const app = await launch({ home });
  const { driver } = app;
  try {
    await driver.executeAsyncScript(`const done = arguments[0]; ${PAINTED}
      painted(() => document.querySelector('nav[aria-label="ناوبری اصلی"]')).then(done);`);
    // Let the start-up loads (lookup lists, then due items) settle, as a user's first click would: the due
    // items are the largest reply of all, and parsing it must not fall inside the first page's timing.
    await driver.executeAsyncScript(`const done = arguments[0];
      const loaded = (mark) => performance.getEntriesByName(mark).length > 0;
      const look = () => loaded('kilomark-lookup-loaded') && loaded('kilomark-due-loaded') ? setTimeout(done, 500) : setTimeout(look, 20);
      look(); setTimeout(done, 30000);`);
    for (const [page, label] of PAGES) {
      const ms = await driver.executeAsyncScript(
        `const [page, label, done] = arguments; ${PAINTED}
         const button = [...document.querySelectorAll('nav[aria-label] button')]
           .find((b) => b.getAttribute('aria-label').startsWith(label));
         const t = performance.now();
         button.click();
         painted(() => document.querySelector('[data-page="' + page + '"][data-ready="true"]')).then((at) => done(at - t));`,
        page,
        label,
      );
      pageTimes[page].push(ms);
    }
    // On the reports page: the year's report with its chart.
    yearTimes.push(
      await driver.executeAsyncScript(
        `const done = arguments[0]; ${PAINTED}
         const year = [...document.querySelectorAll('[aria-label="بازه گزارش"] button')].find((b) => b.textContent.trim() === 'سال');
         const t = performance.now();
         year.click();
         painted(() => document.querySelector('[data-period-title]')?.textContent.startsWith('سال')
           && document.querySelector('[data-page="reports"][data-ready="true"]')
           && document.querySelectorAll('[data-page="reports"] svg path').length > 0).then((at) => done(at - t));`,
      ),
    );
    // The statement of the party with 500 rows, from the parties page.
    statementTimes.push(
      await driver.executeAsyncScript(
        `const [name, rows, done] = arguments; ${PAINTED}
         location.hash = '#/parties';
         const open = () => {
           const search = document.querySelector('input[aria-label="جستجوی طرفحساب"]');
           if (!search) return setTimeout(open, 20);
           search.value = name;
           search.dispatchEvent(new Event('input', { bubbles: true }));
           const pick = () => {
             const row = [...document.querySelectorAll('tr[data-party-id]')].find((tr) => tr.textContent.includes(name));
             if (!row) return setTimeout(pick, 20);
             const t = performance.now();
             row.querySelector('[aria-label="صورتحساب"]').click();
             // Shown: every row loaded and the first screen of them painted. The table draws a screen at
             // a time (more as it is scrolled); code that drew every row at once is timed until all are drawn.
             painted(() => document.querySelector('[role="dialog"] [data-statement-rows="' + rows + '"] td[data-running]')
               || document.querySelectorAll('[role="dialog"] td[data-running]').length === rows)
               .then((at) => done(at - t));
           };
           pick();
         };
         open();`,
        partyName,
        STATEMENT_ROWS,
      ),
    );
  } finally {
    await app.stop();
  }
}

const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
const row = (what, ms, target) => console.log(`| ${what} | ${ms.toFixed(1)} | ${target} | ${ms <= target ? 'yes' : 'no'} |`);
console.log(`| books pages (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, median of ${RUNS}, load ${load}) | ms | target ms | met |`);
console.log('|---|---|---|---|');
for (const [page] of PAGES) row(`route change to /${page}, data shown`, median(pageTimes[page]), 300);
row('reports: a year with its chart', median(yearTimes), 400);
row(`statement of a party with ${STATEMENT_ROWS} rows`, median(statementTimes), 150);
