// Every form with an amount or quantity field, found in the interface's source, how to open it with all of
// its figure fields shown, and a small shop that gives each of them something to show (a vehicle with its
// owner, a product with stock, two accounts). Read by the tests that hold a rule over every figure field.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { repoRoot, settled, waitFor } from './harness.mjs';
import { go } from './frame-helpers.mjs';
import { call, clickButton, dialogCount, press } from './books-helpers.mjs';
import { addProduct, addVehicle, newInvoiceFor, twoAccounts } from './workshop-helpers.mjs';

export const FIELDS_CSS = 'input[inputmode="numeric"], input[inputmode="decimal"]';

// A form opened by its button on a page.
const byButton = (route, label) => async (driver) => {
  await go(driver, route);
  await clickButton(driver, label);
};

// Each form's opener; null for a part drawn inside another form.
export const FORMS = {
  'lib/invoice/InvoiceForm.svelte': async (driver, ids) => {
    await go(driver, '#/vehicles');
    await clickButton(driver, 'خودروها').catch(() => {});
    const form = await newInvoiceFor(driver, ids.vehicle);
    await clickButton(driver, 'قلم دستی (بدون کالا)', form);
    await clickButton(driver, 'کسر قیمت', form);
    return form;
  },
  'lib/invoice/InvoiceLineRow.svelte': null, // the invoice form's lines
  'lib/books/TransactionForm.svelte': byButton('#/', 'هزینه'),
  'routes/parties/PartyForm.svelte': byButton('#/parties', 'طرفحساب جدید'),
  'routes/cheques/ChequeForm.svelte': byButton('#/cheques', 'چک دریافتی جدید'),
  'routes/products/StockCount.svelte': byButton('#/products', 'شمارش'),
  'routes/products/ProductForm.svelte': byButton('#/products', 'کالای جدید'),
  'routes/accounts/AccountForm.svelte': byButton('#/settings/accounts', 'حساب جدید'),
};

function svelteFiles(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return svelteFiles(path);
    return name.endsWith('.svelte') && !name.includes('.test.') ? [path] : [];
  });
}

/** The interface's source files (under ui/src) that draw an amount or a quantity field. */
export function formsWithFigureFields() {
  const ui = join(repoRoot, 'ui/src');
  return svelteFiles(ui)
    .filter((path) => /<(MoneyInput|QuantityInput)\b/.test(readFileSync(path, 'utf8')))
    .map((path) => relative(ui, path));
}

/** Two accounts, a vehicle with its owner and a product with stock; answers what the openers need. */
export async function figureShop(driver) {
  await twoAccounts(driver);
  const owner = await call(driver, 'save_party', { input: { id: null, name: 'آقای محمدی', phone: '09121234567', address: '', note: '', kind: 'customer', openingBalance: 0 } });
  const vehicle = await addVehicle(driver, '12 ب 345 ایران 67', 'پژو 206');
  await call(driver, 'save_vehicle', { input: { id: vehicle, plate: '12 ب 345 ایران 67', model: 'پژو 206', year: null, color: '', note: '', partyId: owner } });
  await addProduct(driver, 'روغن موتور', { trackStock: true, stock: 10_000 });
  return { vehicle };
}

/** Opens the form of `file` and answers its dialog once it stands still. */
export async function openForm(driver, file, ids) {
  await FORMS[file](driver, ids);
  const form = await waitFor(`the form of ${file}`, async () => (await driver.findElements(By.css('[role="dialog"]'))).at(-1));
  await settled(driver, form);
  return form;
}

/** Escape, and the typed work thrown away when the form asks. */
export async function leaveForm(driver) {
  await press(driver, Key.ESCAPE);
  const question = (await driver.findElements(By.xpath('//button[normalize-space()="بستن بدون ذخیره"]')))[0];
  if (question) await question.click();
  await waitFor('the form to close', async () => (await dialogCount(driver)) === 0);
}
