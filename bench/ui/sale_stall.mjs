// One sale saved through the invoice form by keys, as a clerk saves it, on a copy of the ten-year shop: a
// known plate and Enter on the home page, one product by its code in the picker, Ctrl+Enter; then the
// time from the chord to the viewer painted and the page's longest stall in the 5 s after it (the lag
// monitor of bench/ui/kept_lists.sh), the lists refreshed on the data-changed event included. The viewer
// is closed by Escape before the next sale. Medians of KILOMARK_BENCH_RUNS (5) sales in one start, this
// build and another program (an older build) started in turn. KILOMARK_BENCH_TIMELINE=1 prints each sale's
// timeline after the chord (the data-changed event, dialogs put on and taken off the page, the viewer's
// invoice drawn, each stall's span and the frames of the first second), and KILOMARK_BENCH_NO_REFRESH=1 holds the data-changed
// event back from the page's lists, to see what their refresh costs.
//   bench/ui/sale_stall.sh [/path/to/other/kilomark]
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';
import { programPath, waitFor } from '../../tests/e2e/harness.mjs';
import { LAG_MONITOR, PAINTED, RUNS, homeWithPlateAndCode, median } from './common.mjs';

// The driver's keys, from where the end-to-end tests install it.
const { Key } = createRequire(new URL('../../tests/e2e/harness.mjs', import.meta.url))('selenium-webdriver');

const [shopFile, other] = process.argv.slice(2);
const AFTER_SAVE_MS = 5000;
const programs = [['this build', programPath], ...(other ? [['the other program', other]] : [])];

// In the page: the moment of the chord, taken before the form's own handler runs.
const WATCH_CHORD = `window.__chordAt = null;
  document.addEventListener('keydown', (e) => { if (e.ctrlKey && e.key === 'Enter') window.__chordAt = performance.now(); }, { capture: true });`;

// In the page: from the chord to the viewer painted, then the longest stall in the window after the chord.
const AFTER_CHORD = `const [windowMs, done] = arguments;
  ${PAINTED}
  (async () => {
    const shown = await painted(() => document.querySelector('#invoice-viewer [data-viewer-subtitle]'));
    const from = window.__chordAt;
    await new Promise((next) => setTimeout(next, Math.max(0, from + windowMs - performance.now())));
    const late = window.__stalls.filter(([at]) => at >= from).map(([, ms]) => ms);
    window.__stallSpans?.push(...window.__stalls);
    window.__stalls.length = 0;
    done([shown - from, Math.max(0, ...late), late.filter((ms) => ms > 100).length]);
  })();`;

const TIMELINE = Boolean(process.env.KILOMARK_BENCH_TIMELINE);
const NO_REFRESH = Boolean(process.env.KILOMARK_BENCH_NO_REFRESH);

// In the page: a timeline of what happens after the chord, kept in `window.__timeline` as [when, what].
const WATCH_TIMELINE = `window.__timeline = [];
  const mark = (what) => window.__timeline.push([performance.now(), what]);
  const dispatch = window.dispatchEvent.bind(window);
  window.dispatchEvent = (event) => {
    if (event.type !== 'kilomark-data-changed') return dispatch(event);
    if (${NO_REFRESH}) return mark('data-changed held back'), true;
    const from = performance.now();
    const answer = dispatch(event);
    mark('data-changed, its listeners ' + (performance.now() - from).toFixed(0) + ' ms');
    return answer;
  };
  const named = (el) => el.id || el.getAttribute('data-viewer-subtitle') !== null && 'viewer subtitle' || el.tagName.toLowerCase();
  new MutationObserver((records) => {
    for (const record of records) {
      for (const el of record.addedNodes) if (el.nodeType === 1 && el.childElementCount) mark('+ ' + named(el) + ' (' + el.querySelectorAll('*').length + ' elements)');
      for (const el of record.removedNodes) if (el.nodeType === 1 && el.childElementCount) mark('- ' + named(el) + ' (' + el.querySelectorAll('*').length + ' elements)');
    }
  }).observe(document.body, { childList: true, subtree: true });
  const frame = () => { mark('frame'); requestAnimationFrame(frame); };
  requestAnimationFrame(frame);`;

// In the page: the timeline and the stalls' spans since the chord, in ms after it; both are emptied.
const TIMELINE_TAKEN = `const from = window.__chordAt;
  const after = (at) => (at - from).toFixed(0);
  const events = window.__timeline.splice(0).filter(([at]) => at >= from);
  return [
    ...events.filter(([, what]) => what !== 'frame').map(([at, what]) => after(at) + ' ' + what),
    'frames in the first second ' + events.filter(([at, what]) => what === 'frame' && at < from + 1000).map(([at]) => after(at)).join(' '),
    'stalls ' + window.__stallSpans.splice(0).filter(([end]) => end >= from).map(([end, late]) => after(end - late) + '..' + after(end)).join(' '),
  ];`;

const sendKeys = (driver, text) => driver.actions().sendKeys(text).perform();
const focused = (driver, css) => driver.executeScript('return !!document.activeElement?.matches(arguments[0])', css);

async function oneSale(driver, plateKeys, code) {
  await waitFor('the plate focused', () => focused(driver, '[aria-label="دو رقم اول پلاک"]'), { timeout: 60000 });
  await sendKeys(driver, plateKeys);
  await waitFor('one match', () => driver.executeScript(`return document.querySelectorAll('[data-matches] > *').length === 1`), { timeout: 60000 });
  await sendKeys(driver, Key.ENTER);
  await waitFor('the form', () => focused(driver, '#invoice-odometer'), { timeout: 60000 });
  if (await driver.executeScript(`return !!document.querySelector('[data-add-products]')`)) await sendKeys(driver, Key.ENTER);
  const pickerOpen = () => driver.executeScript(`return !!document.querySelector('[data-product-picker]')`);
  if (!(await pickerOpen())) {
    await driver.executeScript(`[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'افزودن کالا').focus()`);
    await sendKeys(driver, Key.ENTER);
  }
  await waitFor('the picker', pickerOpen, { timeout: 60000 });
  await sendKeys(driver, code);
  await sendKeys(driver, Key.ENTER);
  await waitFor('a line', () => driver.executeScript(`return document.querySelectorAll('[data-invoice-line]').length === 1`), { timeout: 60000 });
  await sendKeys(driver, Key.ESCAPE);
  await waitFor('the picker closed', async () => !(await pickerOpen()), { timeout: 60000 });
  await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.ENTER).keyUp(Key.CONTROL).perform();
  const figures = await driver.executeAsyncScript(AFTER_CHORD, AFTER_SAVE_MS);
  if (TIMELINE) console.error((await driver.executeScript(TIMELINE_TAKEN)).join('\n'));
  await sendKeys(driver, Key.ESCAPE);
  await waitFor('the viewer closed', async () => !(await driver.executeScript(`return !!document.getElementById('invoice-viewer')`)), { timeout: 60000 });
  return figures;
}

const results = new Map();
for (const [name, binary] of programs) {
  const { app, plateKeys, code } = await homeWithPlateAndCode(shopFile, binary);
  try {
    const { driver } = app;
    await driver.executeScript(LAG_MONITOR + WATCH_CHORD + (TIMELINE || NO_REFRESH ? `window.__stallSpans = []; ${WATCH_TIMELINE}` : ''));
    const own = { viewer: [], stall: [], over100: [], loads: [] };
    for (let run = 0; run < RUNS; run++) {
      const [viewer, stall, over100] = await oneSale(driver, plateKeys, code);
      own.viewer.push(viewer);
      own.stall.push(stall);
      own.over100.push(over100);
      own.loads.push(loadavg()[0]);
      console.error(name, run, viewer.toFixed(0), stall.toFixed(0), over100);
    }
    results.set(name, own);
  } finally {
    await app.stop();
  }
}

console.log(`| one sale through the form (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, median of ${RUNS}) | ${programs.map(([name]) => name).join(' | ')} | target |`);
console.log(`|---|${programs.map(() => '---|').join('')}---|`);
const row = (label, key, target) =>
  console.log(`| ${label} | ${programs.map(([name]) => median(results.get(name)[key]).toFixed(key === 'loads' ? 1 : 0)).join(' | ')} | ${target} |`);
row('Ctrl+Enter to the viewer painted, ms', 'viewer', '-');
row(`the page's longest stall in the ${AFTER_SAVE_MS / 1000} s after Ctrl+Enter, ms`, 'stall', 100);
row('stalls over 100 ms in those 5 s', 'over100', 0);
row('load average', 'loads', '-');
