// The workshop through the real program with real clicks and typing: a vehicle registered with a new
// owner, its sale with the odometer and the next service, the vehicle file with its gauge, and the
// vehicles' open invoices kept, moved, replaced only when agreed and never billed twice.
// Screenshots in light and dark go to build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { focusLanded, launch, settled, steadyCount, waitFor } from './harness.mjs';
import { bothThemes, frameShown, go, pastFirstRun, screenshot } from './frame-helpers.mjs';
import { call, clickButton, clickLabelled, dialogsClosed, listedOnly, pageReady, textOf, toastShown, typeInto } from './books-helpers.mjs';
import {
  addProduct,
  addVehicle,
  closeForm,
  drafts,
  formOpen,
  invoiceForm,
  lineCount,
  newInvoiceFor,
  pickProducts,
  switchVehicle,
  twoAccounts,
} from './workshop-helpers.mjs';

const FAR = 2 ** 40;

async function startShop() {
  const app = await launch();
  await frameShown(app.driver);
  await pastFirstRun(app.driver);
  return app;
}

async function openVehicles(driver) {
  await go(driver, '#/vehicles');
  await pageReady(driver, 'vehicles');
  await settled(driver);
}

async function lastSale(driver) {
  const [row] = await call(driver, 'list_invoices', { kind: 'sale', partyId: null, from: 0, to: FAR });
  return call(driver, 'get_invoice', { id: row.id });
}

test('a vehicle with a new owner, its sale with the next service, and its file with the gauge', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const accounts = await twoAccounts(driver);
    const oil = await addProduct(driver, 'روغن موتور بهران', { salePrice: 1200000, serviceIntervalKm: 5000 });
    await openVehicles(driver);

    // Register the vehicle with a new owner.
    await clickButton(driver, 'خودرو جدید');
    const form = await waitFor('the vehicle form', async () => (await driver.findElements(By.css('[data-vehicle-form]')))[0]);
    await form.findElement(By.css('[aria-label="دو رقم اول پلاک"]')).sendKeys('12');
    await form.findElement(By.css('[aria-label="حرف پلاک"]')).sendKeys('ب');
    await focusLanded(driver, '[data-vehicle-form] [aria-label="سه رقم پلاک"]');
    await form.findElement(By.css('[aria-label="سه رقم پلاک"]')).sendKeys('345');
    await form.findElement(By.css('[aria-label="کد استان پلاک"]')).sendKeys('67');
    await form.findElement(By.id('vehicle-model')).sendKeys('پژو 206');
    const year = form.findElement(By.id('vehicle-year'));
    await year.sendKeys('2200');
    // The text as the document holds it: WebDriver's visible text is empty while the dialog fades in.
    const yearError = await waitFor('the year message', () =>
      driver.executeScript(`return document.getElementById('vehicle-year-error')?.textContent.trim() ?? null`));
    assert.equal(yearError, 'سال ساخت را چهار رقمی بنویسید، مثل 1398 یا 2017.');
    assert.equal(await driver.executeScript(`return document.querySelector('button[form="vehicle-form"]').disabled`), true);
    await typeInto(year, '1398');
    await form.findElement(By.id('vehicle-owner-name')).sendKeys('رضا محمدی');
    await form.findElement(By.id('vehicle-owner-phone')).sendKeys('09121234567');
    await clickButton(driver, 'ذخیره');
    await toastShown(driver, 'ذخیره شد');
    await dialogsClosed(driver);

    const [vehicle] = await call(driver, 'list_vehicles');
    assert.equal(vehicle.model, 'پژو 206');
    assert.equal(vehicle.year, 1398);
    assert.equal(vehicle.partyName, 'رضا محمدی');
    assert.equal(vehicle.partyPhone, '09121234567');
    const owners = (await call(driver, 'list_parties')).filter((p) => p.name === 'رضا محمدی');
    assert.equal(owners.length, 1, 'the owner is one new customer');
    assert.equal(owners[0].kind, 'customer');

    // A sale for it: the odometer has the focus; the product's interval sets the next service.
    const invoice = await newInvoiceFor(driver, vehicle.id);
    await waitFor('the odometer focused', async () => (await driver.executeScript('return document.activeElement?.id')) === 'invoice-odometer');
    await driver.switchTo().activeElement().sendKeys('120000');
    await pickProducts(driver, [oil]);
    assert.equal(await invoice.findElement(By.css('[data-line-next]')).getText(), '125,000');
    assert.equal(await invoice.findElement(By.css('[data-invoice-total]')).getText(), '1,200,000');
    await bothThemes(driver, 'invoice-form');
    await clickButton(driver, 'ثبت فروش — 1,200,000', invoice);
    await toastShown(driver, 'فاکتور فروش ثبت شد');
    const close = await waitFor('the viewer', async () => (await driver.findElements(By.css('#invoice-viewer button[data-action="close"]')))[0]);
    await close.click();
    await dialogsClosed(driver);

    const stored = await lastSale(driver);
    assert.equal(stored.vehicleId, vehicle.id);
    assert.equal(stored.odometer, 120000);
    assert.equal(stored.partyId, owners[0].id, 'the owner became the party');
    assert.equal(stored.items[0].nextOdometer, 125000);
    assert.deepEqual(stored.payments.map((p) => [p.accountId, p.amount]), [[accounts[0].id, stored.totalAmount]]);
    assert.equal(stored.totalAmount, 1200000);
    assert.deepEqual(await call(driver, 'list_invoice_drafts'), [], 'a stored sale keeps no open invoice');

    await bothThemes(driver, 'vehicles-page');

    // The file: the next service on its arc gauge.
    await (await driver.findElement(By.css(`[data-vehicle-row="${vehicle.id}"] td`))).click();
    const file = await waitFor('the vehicle file', async () => (await driver.findElements(By.css('[data-vehicle-file][data-ready="true"]')))[0]);
    const next = await file.findElement(By.css('[data-next-service]'));
    // WebDriver reads the text of a dialog that is still fading in as empty.
    await waitFor('the file shown', async () => /روغن موتور بهران/.test(await next.getText()));
    const gauge = await next.findElement(By.css('[data-service-gauge] svg'));
    assert.equal(await gauge.getAttribute('aria-label'), '5,000 کیلومتر مانده');
    assert.match(await file.findElement(By.css('[data-visits]')).getText(), /125,000/);
    // A file that fits the window shows no scroll bar (it would cover the history's edge).
    assert.deepEqual(
      await driver.executeScript(`const s = document.querySelector('[data-vehicle-file] [data-scroll-root]');
        return s.scrollHeight <= s.clientHeight ? 'fits' : [s.scrollHeight, s.clientHeight];`),
      'fits',
    );
    await bothThemes(driver, 'vehicle-file');
    await clickButton(driver, 'بستن', file);
    await dialogsClosed(driver);
  } finally {
    await app.stop();
  }
});

test('open invoices: kept and restored, moved only after the new one is stored, replaced only when agreed, never billed twice', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    await twoAccounts(driver);
    const filter = await addProduct(driver, 'فیلتر روغن', { salePrice: 300000 });
    const labour = await addProduct(driver, 'اجرت تعویض روغن', { salePrice: 200000 });
    const first = await addVehicle(driver, '11 ب 111 ایران 11', 'سمند');
    const second = await addVehicle(driver, '22 د 222 ایران 22', 'پراید');
    const third = await addVehicle(driver, '33 س 333 ایران 33', 'تیبا');
    await openVehicles(driver);

    // Closing a sale with two lines keeps them as the vehicle's open invoice; they come back.
    await newInvoiceFor(driver, first);
    await pickProducts(driver, [filter, labour]);
    await closeForm(driver);
    await toastShown(driver, 'فاکتور باز این خودرو نگه داشته شد');
    await dialogsClosed(driver);
    assert.equal((await drafts(driver))[first].itemCount, 2);
    await newInvoiceFor(driver, first);
    await waitFor('the open invoice to come back', async () => (await lineCount(driver)) === 2);

    // Moved to another vehicle: stored under the second, then gone from the first.
    await switchVehicle(driver, 'پراید');
    await closeForm(driver);
    await dialogsClosed(driver);
    let open = await drafts(driver);
    assert.deepEqual(Object.keys(open).map(Number), [second]);
    assert.equal(open[second].itemCount, 2);

    // A refused save keeps the form and the open invoice it came from: the chosen customer is
    // deleted behind the form, so the core refuses to keep the open invoice under it.
    const customer = await call(driver, 'save_party', {
      input: { id: null, name: 'مشتری رفتنی', phone: '', address: '', note: '', kind: 'customer', openingBalance: 0 },
    });
    await newInvoiceFor(driver, second);
    await waitFor('the lines', async () => (await lineCount(driver)) === 2);
    await switchVehicle(driver, 'تیبا');
    await clickLabelled(driver, 'مشتری گذری', await invoiceForm(driver));
    const partySearch = await waitFor('the party search', async () => (await driver.findElements(By.css('input[aria-label="جستجوی طرفحساب"]')))[0]);
    await partySearch.sendKeys('مشتری رفتنی');
    await listedOnly(driver, '[role="listbox"][aria-label="طرفحسابها"] [role="option"]', 'مشتری رفتنی');
    await partySearch.sendKeys(Key.ENTER);
    await waitFor('the party chosen', async () => (await driver.findElements(By.css('[aria-label="مشتری رفتنی — تغییر"]'))).length > 0);
    await call(driver, 'delete_party', { id: customer });
    await closeForm(driver);
    await toastShown(driver, 'مشتری پیدا نشد');
    await settled(driver); // a form that was closing anyway would be gone by now
    assert.equal(await formOpen(driver), true, 'the form stays open');
    assert.equal(await lineCount(driver), 2, 'with its lines');
    open = await drafts(driver);
    assert.equal(open[second]?.itemCount, 2, 'the open invoice it was read from is still there');
    assert.equal(open[third], undefined);
    await clickLabelled(driver, 'برداشتن خودرو', await invoiceForm(driver));
    await closeForm(driver);
    // Without a vehicle nothing keeps the lines: the form asks first.
    await clickButton(driver, 'بستن بدون ذخیره', await waitFor('the question', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]));
    await dialogsClosed(driver);
    assert.equal((await drafts(driver))[second]?.itemCount, 2, 'lines left without a vehicle delete nothing');

    // Another vehicle's open invoice that the form did not read is replaced only when the user agrees.
    await newInvoiceFor(driver, first);
    await pickProducts(driver, [labour]);
    await switchVehicle(driver, 'پراید');
    assert.equal(await lineCount(driver), 1, 'a form with lines reads no open invoice');
    await closeForm(driver);
    const question = 'این خودرو فاکتور باز دیگری دارد؛ جایگزین شود؟';
    await waitFor('the question', async () => (await driver.findElements(By.xpath(`//*[normalize-space()="${question}"]`))).length > 0);
    await clickButton(driver, 'برگشت به فاکتور');
    await waitFor('the question to close', async () => (await driver.findElements(By.xpath(`//*[normalize-space()="${question}"]`))).length === 0);
    await settled(driver);
    assert.equal(await formOpen(driver), true, 'declining keeps the form open');
    assert.equal((await drafts(driver))[second].itemCount, 2, 'and the other open invoice as it was');
    await closeForm(driver);
    await clickButton(driver, 'جایگزین شود');
    await dialogsClosed(driver);
    open = await drafts(driver);
    assert.equal(open[second].itemCount, 1);
    assert.equal(open[first], undefined);

    // A sale written from the second's open invoice for the first vehicle deletes that open invoice too.
    await newInvoiceFor(driver, second);
    await waitFor('the line', async () => (await lineCount(driver)) === 1);
    await switchVehicle(driver, 'سمند');
    await clickButton(driver, 'ثبت فروش — 200,000', await invoiceForm(driver));
    await toastShown(driver, 'فاکتور فروش ثبت شد');
    const close = await waitFor('the viewer', async () => (await driver.findElements(By.css('#invoice-viewer button[data-action="close"]')))[0]);
    await close.click();
    await dialogsClosed(driver);
    assert.deepEqual(await call(driver, 'list_invoice_drafts'), [], 'the billed open invoice is gone');
    const sale = await lastSale(driver);
    assert.equal(sale.vehicleId, first);
    assert.deepEqual(sale.items.map((item) => item.title), ['اجرت تعویض روغن']);
  } finally {
    await app.stop();
  }
});

test('invoice checks in the form: the footer names the first failing check and saving stays disabled', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    await twoAccounts(driver);
    const vehicle = await addVehicle(driver, '44 ج 444 ایران 44', 'رانا');
    await openVehicles(driver);
    const form = await newInvoiceFor(driver, vehicle);
    await clickButton(driver, 'قلم دستی (بدون کالا)', form);
    const problem = () => form.findElement(By.css('[data-invoice-problem]')).getText();
    assert.equal(await problem(), 'شرح یک قلم خالی است');
    await form.findElement(By.css('input[aria-label="شرح قلم"]')).sendKeys('تعویض روغن');
    await form.findElement(By.css('[aria-label="قیمت واحد"]')).sendKeys('500000');
    await form.findElement(By.css('[aria-label="کیلومتر بعدی «تعویض روغن»"]')).sendKeys('100');
    assert.equal(await problem(), 'کیلومتر فعلی خودرو را وارد کنید');
    await typeInto(await form.findElement(By.id('invoice-odometer')), '150');
    assert.equal(await problem(), 'کیلومتر بعدی باید بیشتر از کیلومتر فعلی باشد');
    await clickButton(driver, 'همه نسیه (بدون دریافت)', form);
    await waitFor('the problem after the click', async () => (await problem()) !== 'کیلومتر بعدی باید بیشتر از کیلومتر فعلی باشد');
    assert.equal(await problem(), 'برای فروش نسیه، مشتری را انتخاب کنید', 'credit without a customer comes before the kilometres');
    const save = await form.findElement(By.xpath('.//button[starts-with(normalize-space(), "ثبت فروش")]'));
    assert.equal(await save.isEnabled(), false);
    await screenshot(driver, 'invoice-form-checks-light.png');
    await form.sendKeys(Key.ESCAPE);
  } finally {
    await app.stop();
  }
});

test('a long vehicle list draws the rows the view shows, and every other one as the user scrolls to it', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const count = 60;
    for (let i = 0; i < count; i++) await addVehicle(driver, `${10 + (i % 90)} ب ${100 + i} ایران 67`, `خودرو ${i}`);
    await go(driver, '#/vehicles');
    await waitFor('the figures', async () => (await driver.findElement(By.css('[data-figure="vehicles"]')).getText()) === String(count));
    const rowCount = () => driver.executeScript(`return document.querySelectorAll('[data-vehicle-row]').length`);
    await waitFor('the first rows', async () => (await rowCount()) > 0);
    const firstRows = await steadyCount(driver, '[data-vehicle-row]');
    assert.ok(firstRows < count, `only the first rows are drawn (${firstRows})`);
    // The first rows reach just past the view and the 400 px below it, where more are drawn: a shorter
    // first batch draws a second one unasked, right after the table shows.
    const beyondReach = await driver.executeScript(`const limit = document.querySelector('[data-app-main]').getBoundingClientRect().bottom + 400;
      return [...document.querySelectorAll('[data-vehicle-row]')].filter((row) => row.getBoundingClientRect().top > limit).length;`);
    assert.ok(beyondReach <= 2, `${beyondReach} rows drawn beyond the reach before any scrolling`);
    assert.ok(
      await driver.executeScript(`const rows = document.querySelectorAll('[data-vehicle-row]');
        return rows[rows.length - 1].getBoundingClientRect().bottom >= document.querySelector('[data-app-main]').getBoundingClientRect().bottom;`),
      'the first rows fill the view',
    );
    await waitFor('every row, drawn by scrolling', async () => {
      await driver.executeScript(`const main = document.querySelector('[data-app-main]'); main.scrollTop = main.scrollHeight;`);
      return (await rowCount()) === count;
    });
    // A search draws its matches from the whole list: the oldest vehicle, the list's last row.
    await typeInto(await driver.findElement(By.css('input[aria-label="جستجوی خودرو"]')), '10 ب 100');
    await waitFor('the match', async () => (await rowCount()) === 1);
    // The document's text: this driver leaves a cell cut with an ellipsis out of its visible text.
    assert.match(await textOf(await driver.findElement(By.css('[data-vehicle-row]'))), /خودرو 0/);
  } finally {
    await app.stop();
  }
});

test('the product picker draws a screenful of cards and the rest as its card box is scrolled', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    for (let i = 0; i < 70; i++) await addProduct(driver, `قطعه ${i}`);
    const vehicle = await addVehicle(driver, '44 ط 444 ایران 44', 'سمند');
    await openVehicles(driver);
    await newInvoiceFor(driver, vehicle);
    await clickButton(driver, 'افزودن کالا', await invoiceForm(driver));
    const picker = await waitFor('the product picker', async () => (await driver.findElements(By.css('[data-product-picker]')))[0]);
    const cardCount = () => driver.executeScript(`return document.querySelectorAll('[data-product-card]').length`);
    await waitFor('the first cards', async () => (await cardCount()) > 0);
    await steadyCount(driver, '[data-product-card]');
    assert.ok((await cardCount()) < 60, `only the first cards are drawn (${await cardCount()})`);
    // Sixty cards at the most; the count of the others comes from every match.
    assert.match(await textOf(picker), /10 کالای دیگر — برای دیدنشان جستجو کنید\./);
    const box = await picker.findElement(By.css('[data-scroll-root]'));
    await waitFor('every card, drawn by scrolling', async () => {
      await driver.executeScript('arguments[0].scrollTop = arguments[0].scrollHeight', box);
      return (await cardCount()) === 60;
    });
  } finally {
    await app.stop();
  }
});
