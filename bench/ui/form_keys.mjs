// Key to screen per key in the sale form and in the expense form on a copy of the ten-year shop: each key
// is sent alone and timed in the page from its keydown (taken before any handler of the page) to the end of
// the task that handled it with the updates it started ("handled"), and to the end of the first frame drawn
// after it ("on screen": a message posted from that frame's animation callback runs once the frame's style,
// layout and paint are done). The sale form is opened as a clerk opens it, by a known plate and Enter on the
// home page, with a product line and a hand line; the expense form by "هزینه" on the home page. Keys go into
// each form's figure and text fields. This build and another program (an older build) are started in turn,
// KILOMARK_BENCH_RUNS (5) starts each, alternating; the figures are medians and 90th percentiles of every key.
//   bench/ui/form_keys.sh [/path/to/other/kilomark]
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';
import { programPath, waitFor } from '../../tests/e2e/harness.mjs';
import { RUNS, homeWithPlateAndCode, median } from './common.mjs';

const { Key } = createRequire(new URL('../../tests/e2e/harness.mjs', import.meta.url))('selenium-webdriver');

const [shopFile, other] = process.argv.slice(2);
const programs = [['this build', programPath], ...(other ? [['the other program', other]] : [])];
const TIMEOUT = { timeout: 60000 };

// In the page: each keydown's times, kept in `window.__keyTimes` as [handled, on screen] in ms after it.
const KEY_PROBE = `window.__keyTimes = [];
  window.addEventListener('keydown', () => {
    const from = performance.now();
    const times = [null, null];
    const after = (at) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        times[at] = performance.now() - from;
        if (times[0] !== null && times[1] !== null) window.__keyTimes.push(times);
      };
      channel.port2.postMessage(null);
    };
    after(0);
    requestAnimationFrame(() => after(1));
  }, { capture: true });`;

const focused = (driver, css) => driver.executeScript('return !!document.activeElement?.matches(arguments[0])', css);
const sendKeys = (driver, text) => driver.actions().sendKeys(text).perform();
const percentile = (values, share) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * share))];

/** Focuses `css` (its text selected) and types `text` one key at a time, each key's times taken alone. */
async function timedKeys(driver, css, text) {
  await driver.executeScript('const f = document.querySelector(arguments[0]); f.scrollIntoView({ block: "nearest" }); f.focus(); f.select()', css);
  await waitFor(`${css} focused`, () => focused(driver, css), TIMEOUT);
  const times = [];
  for (const key of text) {
    await driver.executeScript('window.__keyTimes.length = 0');
    await sendKeys(driver, key);
    times.push(await waitFor('the key drawn', () => driver.executeScript('return window.__keyTimes[0] ?? null'), TIMEOUT));
  }
  return times;
}

const SALE_FIELDS = [
  ['odometer', '#invoice-odometer', '139200'],
  ['hand line, its title', '[data-invoice-form] input[aria-label="شرح قلم"]', 'تعویض روغن'],
  ['hand line, its unit price', '[data-invoice-form] input[aria-label="قیمت واحد"]', '1500000'],
  ['note', '#invoice-note', 'بازدید ترمز'],
];
// The same figures typed on the Persian keyboard layout, whose digits the page turns into Latin ones; kept
// out of each form's "every key", so the forms' figures compare with those taken before these rows.
const PERSIAN_DIGITS = (digits) => digits.replace(/[0-9]/g, (d) => String.fromCharCode(0x6f0 + Number(d)));
const SALE_PERSIAN = [['Persian layout, sale form: odometer', '#invoice-odometer', PERSIAN_DIGITS('139200')]];
const EXPENSE_PERSIAN = [['Persian layout, expense form: amount', '#tx-amount', PERSIAN_DIGITS('1500000')]];
const EXPENSE_FIELDS = [
  ['amount', '#tx-amount', '1500000'],
  ['title', '#tx-title', 'قبض برق'],
  ['note', '#tx-note', 'بازدید ترمز'],
];

async function saleForm(driver, plateKeys, code) {
  await waitFor('the plate focused', () => focused(driver, '[aria-label="دو رقم اول پلاک"]'), TIMEOUT);
  await sendKeys(driver, plateKeys);
  await waitFor('one match', () => driver.executeScript(`return document.querySelectorAll('[data-matches] > *').length === 1`), TIMEOUT);
  await sendKeys(driver, Key.ENTER);
  await waitFor('the form', () => focused(driver, '#invoice-odometer'), TIMEOUT);
  const pickerOpen = () => driver.executeScript(`return !!document.querySelector('[data-product-picker]')`);
  await driver.executeScript(`document.querySelector('[data-add-products]').click()`);
  await waitFor('the picker', pickerOpen, TIMEOUT);
  await sendKeys(driver, code);
  await sendKeys(driver, Key.ENTER);
  await waitFor('a line', () => driver.executeScript(`return document.querySelectorAll('[data-invoice-line]').length === 1`), TIMEOUT);
  await sendKeys(driver, Key.ESCAPE);
  await waitFor('the picker closed', async () => !(await pickerOpen()), TIMEOUT);
  await driver.executeScript(`[...document.querySelectorAll('[data-invoice-form] button')].find((b) => b.textContent.trim() === 'قلم دستی (بدون کالا)').click()`);
  await waitFor('the hand line', () => driver.executeScript(`return document.querySelectorAll('[data-invoice-line]').length === 2`), TIMEOUT);
}

async function expenseForm(driver) {
  await driver.executeScript(`[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'هزینه').click()`);
  await waitFor('the expense form', () => driver.executeScript(`return !!document.getElementById('tx-amount')`), TIMEOUT);
}

/** Escape until no dialog is left; a question about typed work is answered by throwing it away. */
async function closeAll(driver) {
  await waitFor('the dialogs closed', async () => {
    const left = await driver.executeScript(`const discard = [...document.querySelectorAll('[role="alertdialog"] button')].find((b) => b.textContent.trim() === 'بستن بدون ذخیره');
      if (discard) discard.click();
      return document.querySelectorAll('[role="dialog"], [role="alertdialog"]').length`);
    if (left > 0) await sendKeys(driver, Key.ESCAPE);
    return left === 0;
  }, TIMEOUT);
}

// [form, field] → { handled: [], screen: [] } for each program
const results = new Map(programs.map(([name]) => [name, new Map()]));
const loads = [];
const keep = (name, label, times) => {
  const own = results.get(name);
  if (!own.has(label)) own.set(label, { handled: [], screen: [] });
  for (const [handled, screen] of times) {
    own.get(label).handled.push(handled);
    own.get(label).screen.push(screen);
  }
};

for (let run = 0; run < RUNS; run++) {
  for (const [name, binary] of programs) {
    const { app, plateKeys, code } = await homeWithPlateAndCode(shopFile, binary);
    try {
      const { driver } = app;
      await driver.executeScript(KEY_PROBE);
      await saleForm(driver, plateKeys, code);
      for (const [label, css, text] of SALE_FIELDS) keep(name, `sale form: ${label}`, await timedKeys(driver, css, text));
      for (const [label, css, text] of SALE_PERSIAN) keep(name, label, await timedKeys(driver, css, text));
      await closeAll(driver);
      await expenseForm(driver);
      for (const [label, css, text] of EXPENSE_FIELDS) keep(name, `expense form: ${label}`, await timedKeys(driver, css, text));
      for (const [label, css, text] of EXPENSE_PERSIAN) keep(name, label, await timedKeys(driver, css, text));
      await closeAll(driver);
      loads.push(loadavg()[0]);
      console.error(name, run, 'done, load', loadavg()[0].toFixed(1));
    } finally {
      await app.stop();
    }
  }
}

const labels = [...results.get(programs[0][0]).keys()];
const forms = ['sale form', 'expense form'];
const cell = (values) => `${median(values).toFixed(1)} / ${percentile(values, 0.9).toFixed(1)}`;
console.log(`| key to screen, ms, median / 90th percentile (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, ${RUNS} starts each, load ${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)}) | ${programs.map(([name]) => `${name}: handled | ${name}: on screen`).join(' | ')} |`);
console.log(`|---|${programs.map(() => '---|---|').join('')}`);
for (const label of [...labels, ...forms.map((form) => `${form}: every key`)]) {
  const of = (name) => {
    const own = results.get(name);
    if (own.has(label)) return own.get(label);
    const all = [...own].filter(([key]) => key.startsWith(label.split(':')[0] + ':')).map(([, times]) => times);
    return { handled: all.flatMap((t) => t.handled), screen: all.flatMap((t) => t.screen) };
  };
  console.log(`| ${label} | ${programs.map(([name]) => `${cell(of(name).handled)} | ${cell(of(name).screen)}`).join(' | ')} |`);
}
