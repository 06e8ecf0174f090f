// Every figure field of every form (an amount, a quantity, a kilometre, a plate's cell, a year) has its whole
// figure selected however the focus arrives, so the digits typed next replace the figure, never join it: the
// form opening on kept values, a picker closing, the focus a form or a picker gives by script, Tab, a click
// while the field already has the focus, and a click from elsewhere; a second click then places the caret,
// so a digit in the middle can still be mended. The forms are the interface's source files that show a figure
// field, and the fields are the ones each form marks in the page, so a field added later is covered. And in the
// payment form Tab after the party goes on to the amount.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { repoRoot, settled, waitFor } from './harness.mjs';
import { go, inShop } from './frame-helpers.mjs';
import { call, chord, clickButton, dialog, dialogCount, midnight, pageReady, press } from './books-helpers.mjs';
import { addProduct, newInvoiceFor, pickProducts, twoAccounts } from './workshop-helpers.mjs';

const FIGURE = '[data-figure-field]';
const ODOMETER = 137_580;

/** The field's state for a message: its name, text and selection. */
const stateOf = (driver, field) =>
  driver.executeScript(`const f = arguments[0];
    return \`\${f.getAttribute('aria-label') ?? f.id} "\${f.value}" [\${f.selectionStart}, \${f.selectionEnd}]\${document.activeElement === f ? '' : ' without the focus'}\`;`, field);

/** The ways in checked and those that left the figure anything but selected whole. */
const tally = () => ({ count: 0, misses: [] });

/** Waits until the field has the focus with its whole, non-empty figure selected; a miss is noted, not thrown. */
async function wholeSelected(driver, field, way, ways) {
  ways.count++;
  const whole = () => driver.executeScript(`const f = arguments[0];
    return document.activeElement === f && f.value !== '' && f.selectionStart === 0 && f.selectionEnd === f.value.length;`, field);
  await waitFor(`the figure selected (${way})`, whole, { timeout: 5000 }).catch(async () =>
    ways.misses.push(`${way}: ${await stateOf(driver, field)}`));
}

const clickAt = (driver, field, x) => driver.actions().move({ origin: field, x, y: 0 }).click().perform();

// The forms with a figure field, found in the source, and how each opens with its fields shown; `opens` checks
// the ways in a form has of its own (opening on kept values, a picker closing) and answers where its fields are.
const FORMS = {
  'routes/dashboard/PlateSearchCard.svelte': {
    opens: async (driver) => {
      await go(driver, '#/');
      return waitFor('the plate card', async () => (await driver.findElements(By.css('[data-plate-search]')))[0]);
    },
  },
  'lib/workshop/VehicleForm.svelte': {
    opens: async (driver) => {
      await go(driver, '#/vehicles');
      await clickButton(driver, 'خودرو جدید');
      return dialog(driver);
    },
  },
  'lib/invoice/InvoiceForm.svelte': {
    opens: async (driver, shop, ways) => {
      await go(driver, '#/vehicles');
      const form = await newInvoiceFor(driver, shop.vehicle);
      const odometer = await form.findElement(By.id('invoice-odometer'));
      await waitFor('the kept odometer', async () => (await odometer.getAttribute('value')) !== '');
      await wholeSelected(driver, odometer, 'the form opening on its open invoice', ways);
      await pickProducts(driver, [shop.product]);
      const quantity = await waitFor('the new line', async () => (await form.findElements(By.css('[data-invoice-line] input[aria-label="تعداد"]'))).at(-1));
      await wholeSelected(driver, quantity, 'the product picker closing', ways);
      await clickButton(driver, 'قلم دستی (بدون کالا)', form);
      await clickButton(driver, 'کسر قیمت', form);
      return form;
    },
  },
  'lib/invoice/InvoiceLineRow.svelte': null, // the invoice form's lines
  'lib/books/TransactionForm.svelte': {
    opens: async (driver, shop, ways) => {
      await go(driver, '#/money');
      await pageReady(driver, 'money');
      await (await waitFor('the payment row', async () => (await driver.findElements(By.css('[data-page="money"] button[aria-label="ویرایش"]')))[0])).click();
      const form = await dialog(driver);
      await wholeSelected(driver, await form.findElement(By.id('tx-amount')), 'the form opening on the kept payment', ways);
      return form;
    },
  },
  'routes/parties/PartyForm.svelte': { opens: async (driver) => (await go(driver, '#/parties'), await clickButton(driver, 'طرفحساب جدید'), dialog(driver)) },
  'routes/cheques/ChequeForm.svelte': { opens: async (driver) => (await go(driver, '#/cheques'), await clickButton(driver, 'چک دریافتی جدید'), dialog(driver)) },
  'routes/products/StockCount.svelte': { opens: async (driver) => (await go(driver, '#/products'), await clickButton(driver, 'شمارش'), dialog(driver)) },
  'routes/products/ProductForm.svelte': { opens: async (driver) => (await go(driver, '#/products'), await clickButton(driver, 'کالای جدید'), dialog(driver)) },
  'routes/accounts/AccountForm.svelte': { opens: async (driver) => (await go(driver, '#/settings/accounts'), await clickButton(driver, 'حساب جدید'), dialog(driver)) },
};

function svelteFiles(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return svelteFiles(path);
    return name.endsWith('.svelte') ? [path] : [];
  });
}

/** The interface's files that show a figure field (the fields themselves, in lib/components, aside). */
function formsWithFigures() {
  const ui = join(repoRoot, 'ui/src');
  return svelteFiles(ui)
    .map((path) => relative(ui, path))
    .filter((file) => !file.startsWith('lib/components/'))
    .filter((file) => /<(MoneyInput|QuantityInput|PlateInput)\b|@attach selectWhole\b/.test(readFileSync(join(ui, file), 'utf8')));
}

/** The figure fields the clerk can reach in `scope`, each with a figure in it. */
async function filledFigureFields(driver, scope) {
  for (let round = 0; round < 3; round++) {
    const empty = await driver.executeScript(`return [...arguments[0].querySelectorAll('${FIGURE}')]
      .filter((f) => !f.disabled && f.getClientRects().length > 0 && f.value === '')`, scope);
    if (empty.length === 0) break;
    for (const field of empty) {
      // A plate's cell takes as many digits as its placeholder shows, the year its four.
      const digits = await driver.executeScript(`const f = arguments[0];
        f.scrollIntoView({ block: 'center' }); f.focus();
        if (f.maxLength > 0) return '1398'.slice(0, f.maxLength);
        return f.closest('.plate') ? '1'.repeat(f.placeholder.length) : '4321';`, field);
      await press(driver, digits);
      await waitFor('the figure typed', async () => (await field.getAttribute('value')) !== '');
    }
  }
  return driver.executeScript(`return [...arguments[0].querySelectorAll('${FIGURE}')]
    .filter((f) => !f.disabled && f.getClientRects().length > 0)`, scope);
}

/** The control before the field in the Tab order of its dialog (or page), else the one after it. */
const neighbour = (driver, field) => driver.executeScript(`const field = arguments[0];
  const controls = [...(field.closest('[role="dialog"]') ?? document).querySelectorAll('input, button, select, textarea, [tabindex]')]
    .filter((c) => c === field || (!c.disabled && c.tabIndex >= 0 && c.getClientRects().length > 0));
  const at = controls.indexOf(field);
  return controls[at - 1] ?? controls[at + 1];`, field);

/** Tab from the control before the field (Shift+Tab from the one after it, when the field comes first). */
async function tabInto(driver, field) {
  const from = await neighbour(driver, field);
  const before = await driver.executeScript('return !!(arguments[0].compareDocumentPosition(arguments[1]) & Node.DOCUMENT_POSITION_FOLLOWING)', from, field);
  await driver.executeScript('arguments[0].focus()', from);
  if (before) await press(driver, Key.TAB);
  else await chord(driver, Key.SHIFT, Key.TAB);
}

/**
 * Each way into the field, each to leave its whole figure selected; the figure typed again over the selection
 * reads as it did; a second click places the caret.
 */
async function everyWayIn(driver, field, ways) {
  const figure = await field.getAttribute('value');
  const width = (await field.getRect()).width;
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[1].focus(); arguments[0].focus()', field, await neighbour(driver, field));
  await wholeSelected(driver, field, 'the focus given by a script', ways);
  await tabInto(driver, field);
  await wholeSelected(driver, field, 'Tab', ways);
  await clickAt(driver, field, 0);
  await wholeSelected(driver, field, 'a click while it has the focus', ways);
  // A quantity keeps its text as typed, without grouping, while it has the focus.
  const digits = figure.replaceAll(',', '');
  const reads = async () => (await field.getAttribute('value')).replaceAll(',', '') === digits;
  await press(driver, digits);
  await waitFor('the figure typed over itself', reads, { timeout: 5000 }).catch(async () =>
    ways.misses.push(`typed over after that click: ${await stateOf(driver, field)}, not "${figure}"`));
  if (!(await reads())) {
    await driver.executeScript('arguments[0].focus(); arguments[0].select()', field);
    await press(driver, digits);
  }
  await driver.executeScript('arguments[0].focus()', await neighbour(driver, field));
  // Clicks apart from each other, so none is taken for the second of a double click.
  await clickAt(driver, field, -Math.floor(width / 4));
  await wholeSelected(driver, field, 'a click from elsewhere', ways);
  await clickAt(driver, field, Math.floor(width / 4));
  const caret = await driver.executeScript('const f = arguments[0]; return document.activeElement === f && f.selectionStart === f.selectionEnd', field);
  if (!caret) ways.misses.push(`the second click places no caret: ${await stateOf(driver, field)}`);
}

async function closeForm(driver) {
  if ((await dialogCount(driver)) === 0) return;
  await press(driver, Key.ESCAPE);
  const question = await waitFor('the form to close or ask', async () => {
    if ((await dialogCount(driver)) === 0) return 'closed';
    return (await driver.findElements(By.xpath('//button[normalize-space()="بستن بدون ذخیره"]')))[0];
  });
  if (question !== 'closed') await question.click();
  await waitFor('the form to close', async () => (await dialogCount(driver)) === 0);
}

async function shopWithKeptFigures(driver) {
  const [cash] = await twoAccounts(driver);
  const owner = await call(driver, 'save_party', { input: { id: null, name: 'آقای محمدی', phone: '09121234567', address: '', note: '', kind: 'customer', openingBalance: 0 } });
  const supplier = await call(driver, 'save_party', { input: { id: null, name: 'پخش سپهر', phone: '', address: '', note: '', kind: 'supplier', openingBalance: -500_000 } });
  const vehicle = await call(driver, 'save_vehicle', { input: { id: null, plate: '13 ب 100 ایران 10', model: 'دنا', year: 1398, color: '', note: '', partyId: owner } });
  const product = await addProduct(driver, 'روغن موتور', { trackStock: true, stock: 10_000 });
  await call(driver, 'save_invoice_draft', {
    input: { vehicleId: vehicle, partyId: owner, data: JSON.stringify({ odometer: ODOMETER, note: '', lines: [{ productId: null, title: 'اجرت', quantity: 1000, unitPrice: 950_000, deduction: 0, nextTyped: null }] }), itemCount: 1, totalAmount: 950_000, summary: 'اجرت', updatedAt: 0, plate: '', model: '', partyName: null },
  });
  await call(driver, 'save_transaction', { input: { id: null, kind: 'payment', at: (await midnight(driver)) + 9 * 3600, amount: 250_000, accountId: cash.id, partyId: supplier, title: '', note: '', paid: true } });
  return { vehicle, product };
}

test('every figure field of every form has its whole figure selected however the focus arrives', inShop(async (driver) => {
  const forms = formsWithFigures();
  assert.deepEqual(forms.filter((file) => !(file in FORMS)), [], 'every form with a figure field is opened here');
  const shop = await shopWithKeptFigures(driver);
  const ways = tally();
  let fields = 0;
  for (const [file, form] of Object.entries(FORMS)) {
    if (!form) continue;
    const scope = await form.opens(driver, shop, ways);
    await settled(driver, scope);
    const unmarked = await driver.executeScript(`return [...arguments[0].querySelectorAll('input[inputmode="numeric"], input[inputmode="decimal"]')]
      .filter((f) => !f.matches('${FIGURE}')).map((f) => f.getAttribute('aria-label') ?? f.id)`, scope);
    assert.deepEqual(unmarked, [], `every figure field of ${file} follows the rule`);
    const shown = await filledFigureFields(driver, scope);
    assert.ok(shown.length > 0, `${file} shows its figure fields`);
    for (const field of shown) await everyWayIn(driver, field, ways);
    fields += shown.length;
    await closeForm(driver);
  }
  console.log(`figure fields: ${fields}, ways in checked: ${ways.count}, missed: ${ways.misses.length}`);
  assert.deepEqual(ways.misses, [], 'every way in selects the whole figure');
  assert.ok(fields >= 20, `${fields} figure fields`);
}));

test('in the payment form Tab after the chosen party goes on to the amount, and the party stays chosen', inShop(async (driver) => {
  await shopWithKeptFigures(driver);
  await go(driver, '#/');
  await clickButton(driver, 'پرداخت به تأمینکننده');
  const form = await dialog(driver);
  const party = await form.findElement(By.css('button[aria-label="انتخاب طرفحساب"]'));
  await driver.executeScript('arguments[0].focus()', party);
  await press(driver, Key.ENTER);
  await waitFor('the party search', () => driver.executeScript('return document.activeElement?.getAttribute("aria-label") === "جستجوی طرفحساب"'));
  await press(driver, 'سپهر');
  await press(driver, Key.ENTER);
  const chosen = 'button[aria-label="پخش سپهر — تغییر"]';
  await waitFor('the focus back on the chosen party', () => driver.executeScript('return document.activeElement?.matches(arguments[0])', chosen));
  await press(driver, Key.TAB);
  await waitFor('the focus on the amount', () => driver.executeScript('return document.activeElement?.id === "tx-amount"'));
  await press(driver, '150000');
  await chord(driver, Key.SHIFT, Key.TAB);
  await press(driver, Key.ENTER);
  const amount = await form.findElement(By.id('tx-amount'));
  assert.equal(await amount.getAttribute('value'), '150,000');
  // Enter on the chosen party opens the picker again; the party stays chosen.
  await waitFor('the picker again', () => driver.executeScript('return document.activeElement?.getAttribute("aria-label") === "جستجوی طرفحساب"'));
  await press(driver, Key.ESCAPE);
  await waitFor('the party still chosen', async () => (await form.findElements(By.css(chosen))).length === 1);
  // Delete on it clears the choice, as the mouse's × does.
  await driver.executeScript('document.querySelector(arguments[0]).focus()', chosen);
  await press(driver, Key.DELETE);
  await waitFor('the party cleared', async () => (await form.findElements(By.css('button[aria-label="انتخاب طرفحساب"]'))).length === 1);
}));
