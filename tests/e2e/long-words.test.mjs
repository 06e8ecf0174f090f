// Every text a record keeps, filled to its limit with one unbroken word, on every page of the route table and
// in the dialogs its rows open, through the real program at its own window size: no element is pushed wider
// than its box (a word spilling out, a table scrolling sideways) and every button lies inside the window.
// The fields come from the interface's limits table and the pages from the route table, so a field or a page
// added later is covered or this test says it is not.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, repoRoot, waitFor } from './harness.mjs';
import { bothThemes, frameShown, go, pastFirstRun } from './frame-helpers.mjs';
import { call, dialogCount, midnight } from './books-helpers.mjs';
import { product } from './workshop-helpers.mjs';

const source = (path) => readFileSync(join(repoRoot, path), 'utf8');
const LIMITS = Object.fromEntries(
  [...source('ui/src/lib/format/textLimits.ts').matchAll(/'([\w.]+)': (\d+),/g)].map(([, field, most]) => [field, Number(most)]),
);
const ROUTES = [...source('ui/src/routes/routes.ts').matchAll(/\{ path: '([^']+)'/g)].map(([, path]) => path);

/** One word of `length` letters, no space in it, so only the layout can break it. */
const word = (length) => 'پژو'.repeat(Math.ceil(length / 3)).slice(0, length);
/** A field's text at its whole limit. */
const fill = (field) => word(LIMITS[field]);

// Fields that are no text of a record: a folder path is checked against the file system, and a plate has
// the fixed shape of a plate (it is filled with a whole one).
const NOT_FILLED = new Set(['backup.destination', 'vehicle.plate']);
const PLATE = '74 ت 907 ایران 33';

/** Writes every kind of record with every text at its limit; answers the invoices to view. */
async function fillShop(driver) {
  const filled = new Set();
  const text = (field) => {
    filled.add(field);
    return fill(field);
  };
  await call(driver, 'set_tarvo_name', { name: text('shop.name') });
  await call(driver, 'set_invoice_details', { phone: text('shop.phone'), address: text('shop.address'), note: text('shop.invoiceNote') });
  await call(driver, 'set_window_title', { title: text('window.title') });
  const account = await call(driver, 'save_account', { input: { id: null, name: text('account.name'), kind: 'cash', openingBalance: 5_000_000_000_000, note: text('account.note') } });
  await call(driver, 'save_account', { input: { id: null, name: fill('account.name'), kind: 'bank', openingBalance: 0, note: fill('account.note') } });
  const expenseCategory = await call(driver, 'save_category', { input: { id: null, name: text('category.name'), kind: 'expense' } });
  await call(driver, 'save_category', { input: { id: null, name: fill('category.name'), kind: 'income' } });
  const party = (kind) => ({ id: null, name: text('party.name'), phone: text('party.phone'), address: text('party.address'), note: text('party.note'), kind, openingBalance: 1_000_000_000_064 });
  const customer = await call(driver, 'save_party', { input: party('customer') });
  const supplier = await call(driver, 'save_party', { input: party('supplier') });
  const vehicle = await call(driver, 'save_vehicle', {
    input: { id: null, plate: PLATE, model: text('vehicle.model'), year: 1402, color: text('vehicle.color'), note: text('vehicle.note'), partyId: customer },
  });
  const productId = await call(driver, 'save_product', {
    input: product(text('product.name'), { code: word(LIMITS['product.code']), unit: text('product.unit'), serviceName: text('product.serviceName'), serviceIntervalKm: 5000, trackStock: true, stock: 900_000_000, salePrice: 999_999_999_999 }),
  });
  filled.add('product.code');
  await call(driver, 'adjust_product_stock', { productId, stock: 800_000_000, note: text('stockCount.note') });
  const at = (await midnight(driver)) + 600;
  const item = (productId, unitPrice) => ({ productId, title: text('invoiceItem.title'), quantity: 1000, unitPrice, nextOdometer: null });
  const sale = await call(driver, 'save_invoice', {
    input: {
      kind: 'sale', partyId: customer, at, vehicleId: vehicle, odometer: 45_000, note: text('invoice.note'), discountAmount: 0,
      items: [item(productId, 999_999_999_999), { ...item(null, 100_000_000_000), nextOdometer: 50_000 }],
      payments: [{ accountId: account, amount: 1_000_000 }],
    },
  });
  const purchase = await call(driver, 'save_invoice', {
    input: { kind: 'purchase', partyId: supplier, at, vehicleId: null, odometer: null, note: fill('invoice.note'), discountAmount: 0, items: [item(productId, 50_000_000_000)], payments: [] },
  });
  const transaction = (kind, over) => ({ id: null, kind, at, amount: 1_000_000_000_064, accountId: account, title: text('transaction.title'), note: text('transaction.note'), paid: true, ...over });
  await call(driver, 'save_transaction', { input: transaction('expense', { categoryId: expenseCategory }) });
  await call(driver, 'save_transaction', { input: transaction('expense', { categoryId: expenseCategory, paid: false, accountId: null }) });
  await call(driver, 'save_transaction', { input: transaction('receipt', { partyId: customer, amount: 1_000_000 }) });
  await call(driver, 'save_transaction', { input: transaction('payment', { partyId: supplier, amount: 1_000_000 }) });
  const cheque = (kind, partyId) => ({ id: null, kind, partyId, amount: 1_000_000_000_064, dueAt: at + 86400, number: text('cheque.number'), bank: text('cheque.bank'), note: text('cheque.note') });
  await call(driver, 'save_cheque', { input: cheque('received', customer) });
  await call(driver, 'save_cheque', { input: cheque('issued', supplier) });
  const missing = Object.keys(LIMITS).filter((field) => !filled.has(field) && !NOT_FILLED.has(field));
  assert.deepEqual(missing, [], 'every text field of the limits table is filled');
  return [sale, purchase];
}

// What breaks the rule on screen now: an element that sticks out of its parent's box (beyond the margins it
// takes on purpose, as a footer that reaches the dialog's edges does), text spilling out of its element, a box
// scrolling sideways, a figure broken across lines, and a button that is not wholly inside the window. Text
// cut with an ellipsis is meant, and so are popovers, tooltips and badges placed over an edge.
const PROBLEMS = `
  const width = window.innerWidth;
  const SPILL = 2;
  const name = (el) => el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') + ' "' + (el.getAttribute('aria-label') ?? el.textContent).trim().slice(0, 30) + '"';
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const placed = (el) => ['absolute', 'fixed'].includes(getComputedStyle(el).position);
  const cut = (el) => el.closest('input, textarea, select, svg, [data-sonner-toaster], .sr-only')
    || [...ancestors(el)].some((a) => getComputedStyle(a).textOverflow === 'ellipsis' || placed(a) && !a.matches('[role="dialog"], [role="alertdialog"]'));
  function* ancestors(el) { for (let a = el.parentElement; a && a.id !== 'app'; a = a.parentElement) yield a; }
  const problems = [];
  for (const el of document.querySelectorAll('#app *')) {
    if (!shown(el) || cut(el)) continue;
    const style = getComputedStyle(el);
    const box = el.getBoundingClientRect();
    const parent = el.parentElement;
    if (parent && !placed(el) && parent.id !== 'app') {
      const outer = parent.getBoundingClientRect();
      const bleedLeft = Math.max(0, -parseFloat(style.marginLeft));
      const bleedRight = Math.max(0, -parseFloat(style.marginRight));
      if (box.width > 0 && (box.left < outer.left - bleedLeft - SPILL || box.right > outer.right + bleedRight + SPILL))
        problems.push(name(el) + ' sticks out of its parent: ' + Math.round(box.left) + '..' + Math.round(box.right) + ' in ' + Math.round(outer.left) + '..' + Math.round(outer.right));
    }
    const text = [...el.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.data.trim() !== '');
    if ((text || ['auto', 'scroll'].includes(style.overflowX)) && el.clientWidth > 0 && el.scrollWidth > el.clientWidth + SPILL && style.textOverflow !== 'ellipsis')
      problems.push(name(el) + ' holds ' + el.scrollWidth + ' px in ' + el.clientWidth);
    if (el.matches('.num')) {
      const range = document.createRange();
      range.selectNodeContents(el);
      const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.bottom)));
      if (lines.size > 1) problems.push(name(el) + ' breaks across ' + lines.size + ' lines');
    }
    if (el.matches('button, [role="button"], a[href]') && box.width > 0 && (box.left < -1 || box.right > width + 1))
      problems.push(name(el) + ' lies at ' + Math.round(box.left) + '..' + Math.round(box.right) + ' of ' + width);
  }
  return problems;`;

/** Waits for the long texts to be drawn and still, then for the rule to hold; fails with what breaks it. */
async function holds(driver, where) {
  let state = null;
  try {
    await waitFor(`the long texts on ${where}`, async () => {
      state = await driver.executeScript(`return { shown: [document.getElementById('app').textContent, ...[...document.querySelectorAll('#app input, #app textarea')].map((f) => f.value)]
          .some((text) => text.includes('پژوپژوپژوپژو')),
        moving: document.getAnimations().filter((a) => a.playState === 'running' && a.effect?.getComputedTiming().endTime !== Infinity).length }`);
      return state.shown && state.moving === 0;
    });
  } catch (error) {
    throw new Error(`${error.message}: ${JSON.stringify(state)}`);
  }
  let problems = [];
  try {
    await waitFor(`the rule on ${where}`, async () => (problems = await driver.executeScript(PROBLEMS)).length === 0, { timeout: 5000 });
  } catch {
    assert.fail(`${where}: ${problems.slice(0, 12).join('; ')}`);
  }
}

// Row buttons that open a dialog showing the row's texts.
const OPENERS = ['ویرایش', 'صورتحساب', 'پرونده', 'گردش کالا', 'شمارش موجودی'];

test('every record filled with long words keeps every page and dialog inside the window', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await frameShown(driver);
    await pastFirstRun(driver);
    const invoices = await fillShop(driver);
    // The shop's details are read once as the page starts.
    await driver.executeScript('window.__beforeReload = true; location.reload()');
    await waitFor('the reload', async () => driver.executeScript('return !window.__beforeReload').catch(() => false));
    await frameShown(driver);
    assert.ok(ROUTES.length >= 10, `the route table is read: ${ROUTES}`);
    for (const route of ROUTES) {
      await go(driver, `#${route}`);
      await waitFor(`the route ${route}`, async () => (await driver.executeScript('return location.hash')) === `#${route}`);
      await holds(driver, route);
      for (const label of OPENERS) {
        const buttons = await driver.findElements(By.css(`[data-app-main] button[aria-label="${label}"]`));
        if (buttons.length === 0) continue;
        await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', buttons[0]);
        await buttons[0].click();
        await waitFor(`the dialog of "${label}" on ${route}`, async () => (await dialogCount(driver)) > 0);
        await holds(driver, `the dialog of "${label}" on ${route}`);
        await driver.actions().sendKeys(Key.ESCAPE).perform();
        await waitFor('the dialog to close', async () => (await dialogCount(driver)) === 0);
      }
    }
    for (const id of invoices) {
      await driver.executeScript('window.__kilomarkTest.openInvoiceViewer(arguments[0])', id);
      await waitFor('the viewer', async () => (await dialogCount(driver)) > 0);
      await holds(driver, `the viewer of invoice ${id}`);
      if (id === invoices[0]) await bothThemes(driver, 'long-words-viewer');
      await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
      await waitFor('the viewer to close', async () => (await dialogCount(driver)) === 0);
    }
    for (const [route, name] of [['/parties', 'customers'], ['/money', 'money'], ['/cheques', 'cheques']]) {
      await go(driver, `#${route}`);
      await holds(driver, route);
      await bothThemes(driver, `long-words-${name}`);
    }
  } finally {
    await app.stop();
  }
});
