// Every text a record keeps, filled to its limit with one unbroken word, on every page of the route table and
// in the dialogs its rows open, through the real program at its default and at its smallest window size: no
// element is pushed wider than its box (a word spilling out, a table scrolling sideways), every button lies
// inside the window, and no word that fits its box is broken across lines. Each record is written three times,
// once for each way a shop types a word without spaces: one script, Persian run together with Latin letters
// and digits (brands and grades), and an address with Persian commas. The fields come from the interface's
// limits table and the pages from the route table, so a field or a page added later is covered or this test
// says it is not.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, repoRoot, waitFor } from './harness.mjs';
import { bothThemes, frameShown, go, pastFirstRun, reloadAt } from './frame-helpers.mjs';
import { call, clickButton, dialogCount, midnight, pageReady } from './books-helpers.mjs';
import { closeForm, invoiceForm, newInvoiceFor, pickProducts, product } from './workshop-helpers.mjs';
import { PROBLEMS, reload, windowSize } from './layout-rules.mjs';

const source = (path) => readFileSync(join(repoRoot, path), 'utf8');
const LIMITS = Object.fromEntries(
  [...source('ui/src/lib/format/textLimits.ts').matchAll(/'([\w.]+)': (\d+),/g)].map(([, field, most]) => [field, Number(most)]),
);
const ROUTES = [...source('ui/src/routes/routes.ts').matchAll(/\{ path: '([^']+)'/g)].map(([, path]) => path);

// The three kinds of unbroken word, each repeated to a field's limit. A mixed word is drawn in several
// direction runs, which the web view once measured as one unbreakable piece.
const WORDS = {
  script: 'پژو',
  mixed: 'روغنCastrolEdge5W30موتور1234',
  address: 'تهران،خیابان\u200cآزادی،کوچه5،پلاک12،واحد3،کدپستی1234567890',
};
const KINDS = Object.keys(WORDS);
/** One word of `length` characters of `kind`, no space in it, so only the layout can break it. */
const word = (kind, length) => WORDS[kind].repeat(Math.ceil(length / WORDS[kind].length)).slice(0, length);
/** How each kind of word shows on screen, whatever field it fills. */
const MARKS = Object.fromEntries(KINDS.map((kind) => [kind, word(kind, 12)]));

// Fields that are no text of a record: a folder path is checked against the file system, and a plate has
// the fixed shape of a plate (it is filled with a whole one).
const NOT_FILLED = new Set(['backup.destination', 'vehicle.plate']);

const PLATES = { script: '74 ت 907 ایران 33', mixed: '75 ت 908 ایران 34', address: '76 ت 909 ایران 35' };
const SHOP_FIELDS = ['shop.name', 'shop.phone', 'shop.address', 'shop.invoiceNote', 'window.title'];

/** Writes the shop's own texts, each at its limit in the kind `kindOf(field)` answers. */
async function fillShopDetails(driver, kindOf) {
  const text = (field) => word(kindOf(field), LIMITS[field]);
  await call(driver, 'set_tarvo_name', { name: text('shop.name') });
  await call(driver, 'set_invoice_details', { phone: text('shop.phone'), address: text('shop.address'), note: text('shop.invoiceNote') });
  await call(driver, 'set_window_title', { title: text('window.title') });
}

/** Writes every kind of record with every text at its limit in one kind of word; answers the invoices to view. */
async function fillRecords(driver, kind, filled) {
  const fill = (field) => word(kind, LIMITS[field]);
  const text = (field) => {
    filled.add(field);
    return fill(field);
  };
  const account = await call(driver, 'save_account', { input: { id: null, name: text('account.name'), kind: 'cash', openingBalance: 5_000_000_000_000, note: text('account.note') } });
  await call(driver, 'save_account', { input: { id: null, name: fill('account.name'), kind: 'bank', openingBalance: 0, note: fill('account.note') } });
  const expenseCategory = await call(driver, 'save_category', { input: { id: null, name: text('category.name'), kind: 'expense' } });
  await call(driver, 'save_category', { input: { id: null, name: fill('category.name'), kind: 'income' } });
  const party = (kind) => ({ id: null, name: text('party.name'), phone: text('party.phone'), address: text('party.address'), note: text('party.note'), kind, openingBalance: 1_000_000_000_064 });
  const customer = await call(driver, 'save_party', { input: party('customer') });
  const supplier = await call(driver, 'save_party', { input: party('supplier') });
  const vehicle = await call(driver, 'save_vehicle', {
    input: { id: null, plate: PLATES[kind], model: text('vehicle.model'), year: 1402, color: text('vehicle.color'), note: text('vehicle.note'), partyId: customer },
  });
  const productId = await call(driver, 'save_product', {
    input: product(text('product.name'), { code: text('product.code'), unit: text('product.unit'), serviceName: text('product.serviceName'), serviceIntervalKm: 5000, trackStock: true, stock: 900_000_000, salePrice: 999_999_999_999 }),
  });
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
  return { sale, purchase };
}

/** The shop with every record in each kind of word; answers each kind's invoices. */
async function fillShop(driver) {
  const filled = new Set(SHOP_FIELDS);
  const invoices = {};
  for (const kind of KINDS) invoices[kind] = await fillRecords(driver, kind, filled);
  const missing = Object.keys(LIMITS).filter((field) => !filled.has(field) && !NOT_FILLED.has(field));
  assert.deepEqual(missing, [], 'every text field of the limits table is filled');
  return invoices;
}

/** Waits for `marks` (the long texts) to be drawn and the page still, then for the rule to hold; fails with what breaks it. */
async function holds(driver, where, marks = Object.values(MARKS)) {
  let state = null;
  try {
    await waitFor(`the long texts on ${where}`, async () => {
      state = await driver.executeScript(`return { shown: [document.getElementById('app').textContent, ...[...document.querySelectorAll('#app input, #app textarea')].map((f) => f.value)]
          .some((text) => arguments[0].some((mark) => text.includes(mark))) || arguments[0].length === 0,
        moving: document.getAnimations().filter((a) => a.playState === 'running' && a.effect?.getComputedTiming().endTime !== Infinity).length }`, marks);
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

/** The buttons named `label` in the page, the first of the rows of each kind of word. */
async function oneRowOfEachKind(driver, label) {
  const { count, found } = await driver.executeScript(
    `const [label, marks] = arguments;
     const found = {};
     const buttons = document.querySelectorAll('[data-app-main] button[aria-label="' + label + '"]');
     for (const button of buttons) {
       let row = button.parentElement;
       while (row && !Object.values(marks).some((mark) => row.textContent.includes(mark))) row = row.parentElement;
       const kinds = row ? Object.keys(marks).filter((kind) => row.textContent.includes(marks[kind])) : [];
       if (kinds.length === 1 && !(kinds[0] in found)) found[kinds[0]] = button;
     }
     return { count: buttons.length, found: Object.values(found) };`,
    label,
    MARKS,
  );
  assert.ok(count === 0 || found.length > 0, `the rows of "${label}" are told apart by their words`);
  return found;
}

// The window's default size and its smallest.
const SIZES = [[1280, 800], [1024, 680]];

test('every record filled with long words of each kind keeps every page and dialog inside the window at both sizes', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await frameShown(driver);
    await pastFirstRun(driver);
    const invoices = await fillShop(driver);
    assert.ok(ROUTES.length >= 10, `the route table is read: ${ROUTES}`);
    for (const [round, [width, height]] of SIZES.entries()) {
      // The shop's own texts take each kind in turn; they are read once as the page starts.
      await fillShopDetails(driver, (field) => KINDS[(SHOP_FIELDS.indexOf(field) + round) % KINDS.length]);
      await reload(driver);
      await windowSize(driver, width, height);
      const at = `${width} × ${height}`;
      for (const route of ROUTES) {
        await go(driver, `#${route}`);
        await waitFor(`the route ${route}`, async () => (await driver.executeScript('return location.hash')) === `#${route}`);
        await holds(driver, `${route} at ${at}`);
        for (const label of OPENERS) {
          for (const button of await oneRowOfEachKind(driver, label)) {
            await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', button);
            await button.click();
            await waitFor(`the dialog of "${label}" on ${route}`, async () => (await dialogCount(driver)) > 0);
            await holds(driver, `the dialog of "${label}" on ${route} at ${at}`);
            await driver.actions().sendKeys(Key.ESCAPE).perform();
            await waitFor('the dialog to close', async () => (await dialogCount(driver)) === 0);
          }
        }
      }
      for (const kind of KINDS) {
        for (const [which, id] of Object.entries(invoices[kind])) {
          await driver.executeScript('window.__kilomarkTest.openInvoiceViewer(arguments[0])', id);
          await waitFor('the viewer', async () => (await dialogCount(driver)) > 0);
          await holds(driver, `the viewer of the ${kind} ${which} at ${at}`);
          if (kind === 'mixed' && which === 'sale') await bothThemes(driver, `long-words-viewer-${width}`);
          await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
          await waitFor('the viewer to close', async () => (await dialogCount(driver)) === 0);
        }
      }
      for (const [route, name] of [['/sales', 'sales'], ['/parties', 'customers'], ['/money', 'money'], ['/cheques', 'cheques']]) {
        await go(driver, `#${route}`);
        await holds(driver, `${route} at ${at}`);
        await bothThemes(driver, `long-words-${name}-${width}`);
      }
    }
  } finally {
    await app.stop();
  }
});

test('the sample shop keeps its sales list, products, an invoice and a four-line invoice form inside the window at both sizes, its units whole', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await frameShown(driver);
    await call(driver, 'open_sample', { fresh: false });
    await reloadAt(driver, '#/');
    await frameShown(driver);
    const units = new Set((await call(driver, 'list_products')).map((p) => p.unit));
    for (const unit of ['گالن', 'عدد', 'مورد']) assert.ok(units.has(unit), `the sample shop sells by the ${unit}`);
    // Three products of different units and a line typed by hand, for a vehicle with an odometer so the
    // next kilometre shows too.
    const products = (await call(driver, 'list_products')).filter((p) => !p.trackStock || p.stock > 0);
    const three = products.filter((p, i) => products.findIndex((q) => q.unit === p.unit) === i).slice(0, 3);
    assert.equal(three.length, 3, 'three units are sold');
    const vehicles = await call(driver, 'list_vehicles');
    const [sale] = (await call(driver, 'list_invoices', { kind: 'sale', partyId: null, from: 0, to: 4102444800 })).filter((row) => row.itemCount >= 3);
    for (const [width, height] of SIZES) {
      await windowSize(driver, width, height);
      const at = `${width} × ${height}`;
      for (const [route, page] of [['/sales', 'sales'], ['/reports', 'reports']]) {
        await go(driver, `#${route}`);
        await pageReady(driver, page);
        await holds(driver, `the sample shop's ${route} at ${at}`, []);
      }
      await go(driver, '#/products');
      await waitFor('the products', async () => (await driver.findElements(By.css('[data-products-page] tbody tr'))).length > 0);
      await holds(driver, `the sample shop's products at ${at}`, []);
      await driver.executeScript('window.__kilomarkTest.openInvoiceViewer(arguments[0])', sale.id);
      await waitFor('the viewer', async () => (await dialogCount(driver)) > 0);
      await holds(driver, `the viewer of a sample sale at ${at}`, [sale.number]);
      await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
      await waitFor('the viewer to close', async () => (await dialogCount(driver)) === 0);
      await go(driver, '#/vehicles');
      // The sample shop has services due, so the page opens on them.
      await waitFor('the dues', async () => (await driver.findElements(By.css('[data-due-row]'))).length > 0);
      await holds(driver, `the sample shop's services due at ${at}`, []);
      await clickButton(driver, 'خودروها');
      const row = await waitFor('a vehicle', async () => (await driver.findElements(By.css('[data-vehicle-row]')))[0]);
      const id = await row.getAttribute('data-vehicle-row');
      const vehicle = vehicles.find((v) => String(v.id) === id);
      await newInvoiceFor(driver, vehicle.id);
      const form = await invoiceForm(driver);
      // The first round writes the lines; the form closed open keeps them for the second.
      if (width === SIZES[0][0]) {
        await form.findElement(By.id('invoice-odometer')).sendKeys(String((vehicle.lastOdometer ?? 0) + 1000));
        await pickProducts(driver, three.map((p) => p.id));
        // A line typed by hand has fields where a product's line has figures.
        await clickButton(driver, 'قلم دستی (بدون کالا)', form);
        const title = await waitFor('the free line', async () => (await form.findElements(By.css('input[aria-label="شرح قلم"]')))[0]);
        await title.sendKeys(WORDS.mixed);
        await (await form.findElements(By.css('input[aria-label="قیمت واحد"]'))).at(-1).sendKeys('1250000');
      }
      await waitFor('four lines', async () => (await driver.findElements(By.css('[data-invoice-line]'))).length === 4);
      await bothThemes(driver, `long-words-sample-invoice-form-${width}`);
      await holds(driver, `a four-line invoice form at ${at}`, []);
      await closeForm(driver);
      await waitFor('the form to close', async () => (await dialogCount(driver)) === 0);
    }
  } finally {
    await app.stop();
  }
});
