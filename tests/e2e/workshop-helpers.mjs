// Helpers for the workshop screens: the shop's products, accounts and vehicles set up through the core,
// and the invoice form and vehicle picker driven with real clicks and typing.
import { By, Key } from 'selenium-webdriver';
import { settled, waitFor } from './harness.mjs';
import { call, clickButton, clickLabelled, dialog, listedOnly } from './books-helpers.mjs';

export const product = (name, over = {}) => ({
  id: null, code: '', name, unit: 'عدد', salePrice: 100000, buyPrice: 70000, trackStock: false,
  lowStock: 0, serviceIntervalKm: 0, serviceName: '', stock: 0, ...over,
});

export const addProduct = (driver, name, over) => call(driver, 'save_product', { input: product(name, over) });

/** The shop's accounts, two at least (a cash box first). */
export async function twoAccounts(driver) {
  let accounts = await call(driver, 'list_accounts');
  if (accounts.length === 0) {
    await call(driver, 'save_account', { input: { id: null, name: 'صندوق', kind: 'cash', openingBalance: 0, note: '' } });
  }
  if (accounts.length < 2) {
    await call(driver, 'save_account', { input: { id: null, name: 'بانک ملت', kind: 'bank', openingBalance: 0, note: '' } });
  }
  accounts = await call(driver, 'list_accounts');
  return accounts;
}

export const addVehicle = (driver, plate, model) =>
  call(driver, 'save_vehicle', { input: { id: null, plate, model, year: null, color: '', note: '', partyId: null } });

export const drafts = async (driver) =>
  Object.fromEntries((await call(driver, 'list_invoice_drafts')).map((d) => [d.vehicleId, d]));

/** The open invoice form. */
export const invoiceForm = (driver) =>
  waitFor('the invoice form', async () => (await driver.findElements(By.css('[data-invoice-form]')))[0] ?? null);

/** Opens a sale without a car and gives it a hand line titled `title`; answers the form. */
export async function walkInHandLine(driver, title) {
  await twoAccounts(driver);
  await clickButton(driver, 'فاکتور بدون خودرو');
  const form = await invoiceForm(driver);
  await clickButton(driver, 'قلم دستی (بدون کالا)', form);
  const line = await waitFor('the line', async () => (await form.findElements(By.css('input[aria-label="شرح قلم"]')))[0]);
  await line.sendKeys(title);
  return form;
}

export const lineCount = async (driver) => (await driver.findElements(By.css('[data-invoice-line]'))).length;

/** Opens the product picker from the form, picks the products by id and closes it. */
export async function pickProducts(driver, ids) {
  await clickButton(driver, 'افزودن کالا', await invoiceForm(driver));
  const picker = await waitFor('the product picker', async () => (await driver.findElements(By.css('[data-product-picker]')))[0]);
  for (const id of ids) {
    const card = await waitFor(`the card ${id}`, async () => (await picker.findElements(By.css(`[data-product-card="${id}"]`)))[0]);
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', card); // a card below the fold takes no click
    await card.click();
    await waitFor(`the card ${id} picked`, async () =>
      (await picker.findElements(By.css(`[data-product-card="${id}"][aria-pressed="true"]`))).length > 0);
  }
  await clickButton(driver, 'تمام', picker);
  await waitFor('the picker to close', async () => (await driver.findElements(By.css('[data-product-picker]'))).length === 0);
}

/** Chooses another vehicle in the form's vehicle picker by a search text and Enter. */
export async function switchVehicle(driver, search) {
  const form = await invoiceForm(driver);
  if ((await form.findElements(By.css('[aria-label="برداشتن خودرو"]'))).length) await clickLabelled(driver, 'برداشتن خودرو', form);
  await clickLabelled(driver, 'بدون خودرو — انتخاب با پلاک', form);
  const field = await waitFor('the vehicle search', async () => (await driver.findElements(By.css('input[placeholder="جستجو با پلاک، نام خودرو، مالک یا موبایل"]')))[0]);
  await field.sendKeys(search);
  await listedOnly(driver, '[data-vehicle-options] [role="option"]', search);
  await field.sendKeys(Key.ENTER);
  await waitFor('the vehicle picker to close', async () =>
    (await driver.findElements(By.css('input[placeholder="جستجو با پلاک، نام خودرو، مالک یا موبایل"]'))).length === 0);
  await settled(driver);
}

/** The invoice form's own close button, whatever its label. */
export async function closeForm(driver) {
  const form = await invoiceForm(driver);
  const label = (await form.findElements(By.xpath('.//button[normalize-space()="بستن (فاکتور باز بماند)"]'))).length
    ? 'بستن (فاکتور باز بماند)'
    : 'انصراف';
  await clickButton(driver, label, form);
}

/** Opens "فاکتور جدید" on the vehicles page row of the vehicle. */
export async function newInvoiceFor(driver, vehicleId) {
  const row = await waitFor('the vehicle row', async () => (await driver.findElements(By.css(`[data-vehicle-row="${vehicleId}"]`)))[0]);
  await clickButton(driver, 'فاکتور جدید', row);
  return invoiceForm(driver);
}

export const formOpen = async (driver) => (await driver.findElements(By.css('[data-invoice-form]'))).length > 0;
export { dialog };
