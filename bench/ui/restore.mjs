// A restore of the ten-year shop over a copy of itself from the settings card, in the real program, while
// the page saves a one-line sale through the bridge every 300 ms: from the confirmation to the notice that
// the restore is done; the page's longest stall until the core answered the restore (the lag monitor of
// common.mjs: a 10 ms interval timer, a tick more than 30 ms late is a stall), and in the 3 s after, as
// the page reads the restored shop's lists again; the longest time a sale saved meanwhile waited for its
// answer, beside the longest of the sales before the restore (this machine's floor). Medians of
// KILOMARK_BENCH_RUNS (5) runs, each in a fresh data folder.
import { copyFileSync, rmSync } from 'node:fs';
import { loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { launch, waitFor } from '../../tests/e2e/harness.mjs';
import { LAG_MONITOR, RUNS, median, homePastFirstRun } from './common.mjs';

const [shopFile] = process.argv.slice(2);

// In the page: a sale every 300 ms, each kept as [began, answered] (performance.now()).
const START_SALES = `window.__sales = [];
  window.__salesTimer = setInterval(() => {
    const sale = [performance.now(), null];
    window.__sales.push(sale);
    const input = { kind: 'sale', at: Math.floor(Date.now() / 1000) - 60, note: 'bench',
      items: [{ title: 'روغن', quantity: 1000, unitPrice: 5000 }], payments: [{ accountId: 1, amount: 5000 }] };
    const done = () => { sale[1] = performance.now(); };
    window.__kilomarkShell.invoke('save_invoice', { input }).then(done, done);
  }, 300);`;

const results = { seconds: [], stall: [], stallAfter: [], saleWait: [], saleFloor: [], sales: [] };
const loads = [];
for (let run = 0; run < RUNS; run++) {
  const home = await homePastFirstRun(shopFile);
  const backup = join(dirname(home.data), 'ten-year-backup.db');
  copyFileSync(shopFile, backup);
  const app = await launch({ home, env: { KILOMARK_TEST_OPEN_PATH: backup } });
  const { driver } = app;
  try {
    const marks = "return ['kilomark-lookup-loaded', 'kilomark-due-loaded'].every((m) => performance.getEntriesByName(m).length)";
    await waitFor('the lists loaded', () => driver.executeScript(marks), { timeout: 120000 });
    await driver.executeScript(`location.hash = '#/settings'`);
    await waitFor('the backup card', () =>
      driver.executeScript(`return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'انتخاب فایل و بازیابی')`));
    await driver.sleep(3000);
    await driver.executeScript(LAG_MONITOR);
    await driver.executeScript(START_SALES);
    await driver.sleep(3000);
    loads.push(loadavg()[0]);
    await driver.executeScript(`[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'انتخاب فایل و بازیابی').click()`);
    await waitFor('the confirmation', () => driver.executeScript(`return document.querySelector('[role="alertdialog"]') !== null`));
    await driver.executeScript('window.__stalls.length = 0');
    const start = Date.now();
    await driver.executeScript(`window.__restoreFrom = performance.now();
      [...document.querySelectorAll('[role="alertdialog"] button')].find((b) => b.textContent.trim() === 'بازیابی').click()`);
    const toasts = `return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())`;
    const outcome = await waitFor('the restore to end', async () => {
      const shown = await driver.executeScript(toasts);
      return shown.find((text) => text.includes('بازیابی شد')) ? 'restored' : shown.length ? shown.join(' | ') : null;
    }, { timeout: 900000, interval: 100 });
    const seconds = (Date.now() - start) / 1000;
    if (outcome !== 'restored') throw new Error(`the restore failed: ${outcome}`);
    await driver.sleep(3000);
    const restoredAt = await driver.executeScript(`return performance.getEntriesByName('kilomark-restore-answered')[0].startTime`);
    // Each stall as [ms after the confirmation, its length].
    const stalls = await driver.executeScript('return window.__stalls.splice(0).map(([at, late]) => [Math.round(at - window.__restoreFrom), Math.round(late)])');
    await driver.executeScript('clearInterval(window.__salesTimer)');
    const sales = await waitFor('every sale answered', () =>
      driver.executeScript('return window.__sales.every(([, answered]) => answered !== null) && window.__sales'), { timeout: 120000 });
    const from = await driver.executeScript('return window.__restoreFrom');
    const waits = (keep) => sales.filter(keep).map(([began, answered]) => answered - began);
    const during = waits(([began, answered]) => answered >= from && began <= restoredAt);
    results.seconds.push(seconds);
    const answered = restoredAt - from;
    results.stall.push(Math.max(0, ...stalls.filter(([at]) => at <= answered).map(([, late]) => late)));
    results.stallAfter.push(Math.max(0, ...stalls.filter(([at]) => at > answered).map(([, late]) => late)));
    results.saleWait.push(Math.max(0, ...during));
    results.saleFloor.push(Math.max(0, ...waits(([, answered]) => answered < from)));
    results.sales.push(during.length);
    console.error('run', run, JSON.stringify(Object.fromEntries(Object.entries(results).map(([k, v]) => [k, v.at(-1)]))),
      'stalls', JSON.stringify(stalls), 'restored at', Math.round(restoredAt - from));
  } finally {
    await app.stop();
    rmSync(dirname(home.data), { recursive: true, force: true });
  }
}

const row = (what, values, target, met) =>
  `| ${what} | ${median(values).toFixed(1)} | ${target} | ${met(median(values)) ? 'yes' : 'no'} |`;
console.log(`load average ${loads.map((l) => l.toFixed(1)).join(', ')}; ${RUNS} runs`);
console.log('| measure | median | target | met |');
console.log('|---|---|---|---|');
console.log(row('restore from the confirmation to the notice, s', results.seconds, '-', () => true));
console.log(row("the page's longest stall until the core answered the restore, ms", results.stall, '200', (v) => v <= 200));
console.log(row("the page's longest stall in the 3 s after (the restored lists read again), ms", results.stallAfter, '-', () => true));
console.log(row('the longest wait of a sale saved during the restore, ms', results.saleWait, '-', () => true));
console.log(row('the longest wait of a sale before the restore (the floor), ms', results.saleFloor, '-', () => true));
console.log(row('sales answered during the restore', results.sales, '-', () => true));
