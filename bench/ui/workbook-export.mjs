// The spreadsheet export of the ten-year shop from the settings card, in the real program: from the click
// on "خروجی اکسل" to the notification that the file is saved; the page's longest stall meanwhile (a lag
// monitor: a 10 ms interval timer, a tick more than 30 ms late is a stall), beside the same monitor's
// longest stall afterwards, as long again with nothing asked of the page (the floor under the machine's
// load); the resident memory of the program and of its web process, sampled every 100 ms, at their peak
// during the export and 5 s after it, each against what it held before the click. Then the file is read back by Python's zipfile and each
// sheet's rows are counted against the shop's tables (bench/support/workbook_rows.py). Medians of
// KILOMARK_BENCH_RUNS (5) runs; memory in MB.
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { childrenOf, launch, repoRoot, waitFor } from '../../tests/e2e/harness.mjs';
import { LAG_MONITOR, RUNS, STALLS_TAKEN, median, homePastFirstRun } from './common.mjs';

const [shopFile] = process.argv.slice(2);

const MB = 1024 * 1024;

/**
 * A process's memory in bytes: its own (RssAnon) and all it has resident (VmRSS, which also counts the
 * pages of files it maps, as the program maps the shop's file to read it); 0 once it is gone.
 */
function memoryOf(pid) {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n');
    const field = (name) => Number(status.find((l) => l.startsWith(`${name}:`)).split(/\s+/)[1]) * 1024;
    return { own: field('RssAnon'), resident: field('VmRSS') };
  } catch {
    return { own: 0, resident: 0 };
  }
}

const processName = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
};

const home = await homePastFirstRun(shopFile);
const shop = join(home.data, 'com.kilomark.app', 'kilomark.db');
const saved = join(home.data, 'records.xlsx');

const results = { seconds: [], quiet: [], stall: [] };
for (const name of ['program', 'web']) {
  for (const kind of ['own', 'resident']) results[`${name}Peak_${kind}`] = results[`${name}After_${kind}`] = null;
}
for (const key of Object.keys(results)) results[key] = [];
const loads = [];
let check = null;
for (let run = 0; run < RUNS; run++) {
  rmSync(saved, { force: true });
  const app = await launch({ home, env: { KILOMARK_TEST_SAVE_PATH: saved } });
  const { driver, programPid } = app;
  try {
    const marks = "return ['kilomark-lookup-loaded', 'kilomark-due-loaded'].every((m) => performance.getEntriesByName(m).length)";
    await waitFor('the lists loaded', () => driver.executeScript(marks), { timeout: 120000 });
    const web = childrenOf(programPid).find((pid) => processName(pid).startsWith('WebKitWebProces'));
    await driver.executeScript(`location.hash = '#/settings'`);
    await waitFor('the export card', () => driver.executeScript(`return document.getElementById('settings-excel') !== null`));
    await driver.executeScript(`document.getElementById('settings-excel').scrollIntoView({ block: 'center' })`);
    await driver.sleep(3000);
    await driver.executeScript(LAG_MONITOR);
    loads.push(loadavg()[0]);
    await driver.executeScript('window.__stalls.length = 0');
    const pids = { program: programPid, web };
    const before = { program: memoryOf(programPid), web: memoryOf(web) };
    const peak = structuredClone(before);
    const sampler = setInterval(() => {
      for (const [name, pid] of Object.entries(pids)) {
        const now = memoryOf(pid);
        peak[name] = { own: Math.max(peak[name].own, now.own), resident: Math.max(peak[name].resident, now.resident) };
      }
    }, 100);
    const start = Date.now();
    await driver.executeScript(`window.__clickAt = performance.now(); [...document.querySelectorAll('#settings-excel button')]
      .find((b) => b.textContent.trim() === 'خروجی اکسل').click()`);
    const toasts = `return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())`;
    const outcome = await waitFor('the export to end', async () => {
      const shown = await driver.executeScript(toasts);
      return shown.find((text) => text.includes('فایل اکسل ذخیره شد')) ? 'saved' : shown.length ? shown.join(' | ') : null;
    }, { timeout: 600000, interval: 100 });
    const seconds = (Date.now() - start) / 1000;
    if (outcome !== 'saved') throw new Error(`the export failed: ${outcome}`);
    // Each stall as [ms after the click, its length].
    const stalls = await driver.executeScript('return window.__stalls.splice(0).map(([at, late]) => [Math.round(at - window.__clickAt), Math.round(late)])');
    await driver.sleep(5000);
    clearInterval(sampler);
    const after = Object.fromEntries(Object.entries(pids).map(([name, pid]) => [name, memoryOf(pid)]));
    // The floor under this machine's load: the same monitor, as long again, with nothing asked of the page.
    await driver.executeScript('window.__stalls.length = 0');
    await driver.sleep(seconds * 1000);
    results.quiet.push(Math.max(0, ...(await driver.executeScript(STALLS_TAKEN))));
    results.seconds.push(seconds);
    results.stall.push(Math.max(0, ...stalls.map(([, late]) => late)));
    for (const name of Object.keys(pids)) {
      for (const kind of ['own', 'resident']) {
        results[`${name}Peak_${kind}`].push((peak[name][kind] - before[name][kind]) / MB);
        results[`${name}After_${kind}`].push((after[name][kind] - before[name][kind]) / MB);
      }
    }
    console.error('run', run, JSON.stringify(Object.fromEntries(Object.entries(results).map(([k, v]) => [k, v.at(-1)]))),
      'stalls', JSON.stringify(stalls));
    if (run === 0) {
      const reader = join(repoRoot, 'bench', 'support', 'workbook_rows.py');
      check = JSON.parse(execFileSync('python3', [reader, saved, shop], { encoding: 'utf8' }));
    }
  } finally {
    await app.stop();
  }
}

const row = (what, values, target, met) =>
  `| ${what} | ${median(values).toFixed(1)} | ${target} | ${met(median(values)) ? 'yes' : 'no'} |`;
console.log(`load average ${loads.map((l) => l.toFixed(1)).join(', ')}; ${RUNS} runs; the file ${check.match ? 'read back whole: every sheet has its rows' : `does not match: ${JSON.stringify(check)}`}`);
console.log('| measure | median | target | met |');
console.log('|---|---|---|---|');
console.log(row('export from the click to the saved notice, s', results.seconds, '20', (v) => v <= 20));
console.log(row("the page's longest stall, ms", results.stall, '100', (v) => v <= 100));
console.log(row("the page's longest stall with nothing asked of it (this machine's floor), ms", results.quiet, '-', () => true));
for (const [name, label] of [['program', 'program'], ['web', 'web process']]) {
  for (const [kind, words] of [['own', 'its own (RssAnon)'], ['resident', 'resident (VmRSS)']]) {
    console.log(row(`${label}: memory added at the peak, ${words}, MB`, results[`${name}Peak_${kind}`], '-', () => true));
    console.log(row(`${label}: memory added 5 s after, ${words}, MB`, results[`${name}After_${kind}`], '50', (v) => v <= 50));
  }
}
