// The dashboard and the invoices page, driven as a counter clerk drives them: a plate typed,
// Enter, the vehicle registered and its sale written; open invoices, reminders, the passcode's silence,
// the amount masks across a restart, and the month's invoices found by number and by plate.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { focusLanded, freshHome, invoke, launch, steadyCount, waitFor } from './harness.mjs';
import { go, pastFirstRun, reloadAt, screenshot } from './frame-helpers.mjs';
import { call, clickButton, clickLabelled, dialog, dialogsClosed, pageReady, textOf, toastShown } from './books-helpers.mjs';
import { addProduct, addVehicle, closeForm, invoiceForm, pickProducts, twoAccounts } from './workshop-helpers.mjs';

const PLATE = { first: '12', letter: 'ب', second: '345', region: '67' };
const PLATE_TEXT = '12 ب 345 ایران 67';

const $ = (driver, css) => driver.findElement(By.css(css));
const all = (driver, css) => driver.findElements(By.css(css));
// Counted in the page: lists that redraw while a driver lookup runs would leave it a stale handle.
const count = (driver, css) => driver.executeScript('return document.querySelectorAll(arguments[0]).length', css);
const textAt = (driver, css) => driver.executeScript(`return document.querySelector(arguments[0])?.textContent.replace(/\\s+/g, ' ').trim() ?? null`, css);
const activeLabel = (driver) => driver.executeScript('return document.activeElement?.getAttribute("aria-label")');

async function dashboardReady(driver) {
  await go(driver, '#/');
  await pageReady(driver, 'dashboard');
}

/** Types a plate into the dashboard's plate field, part by part, as the clerk does. */
async function typePlate(driver, plate = PLATE) {
  const field = await $(driver, '[data-plate-field]');
  await field.findElement(By.css('[aria-label="دو رقم اول پلاک"]')).sendKeys(plate.first);
  await field.findElement(By.css('[aria-label="حرف پلاک"]')).sendKeys(plate.letter);
  await focusLanded(driver, '[data-plate-field] [aria-label="سه رقم پلاک"]');
  await driver.executeScript('document.querySelector(\'[role="listbox"]\') && document.activeElement.blur()');
  await field.findElement(By.css('[aria-label="سه رقم پلاک"]')).sendKeys(plate.second);
  const region = await field.findElement(By.css('[aria-label="کد استان پلاک"]'));
  await region.sendKeys(plate.region);
  return region;
}

const gaugeLabels = (driver) =>
  driver.executeScript(`return [...document.querySelectorAll('[data-gauges] svg[role="img"]')].map((s) => s.getAttribute('aria-label').trim())`);

async function saleOnPage(driver, invoice) {
  const save = await invoice.findElement(By.xpath('.//button[starts-with(normalize-space(), "ثبت فروش")]'));
  await save.click();
  await toastShown(driver, 'فاکتور فروش ثبت شد');
  const close = await waitFor('the viewer', async () => (await all(driver, '#invoice-viewer button[data-action="close"]'))[0]);
  await close.click();
  await dialogsClosed(driver);
}

test('a new plate: Enter registers it, its sale moves the day; the plate again opens its invoice; open invoices, reminders, masks and the month', async () => {
  const home = freshHome();
  let app = await launch({ home });
  let { driver } = app;
  try {
    await pastFirstRun(driver);
    const [cash] = await twoAccounts(driver);
    const oil = await addProduct(driver, 'روغن موتور بهران', { salePrice: 1200000, serviceIntervalKm: 5000 });
    await dashboardReady(driver);
    await screenshot(driver, 'dashboard-empty-light.png');
    assert.deepEqual(await gaugeLabels(driver), ['پذیرش امروز: 0', 'وقت سرویس: 0', 'خودرو ثبتشده: 0']);

    // An unknown complete plate: the owner field shuts, the card says so, Enter opens the vehicle form.
    const region = await typePlate(driver);
    await waitFor('the unregistered note', async () => (await count(driver, '[data-match-note="unregistered"]')) > 0);
    assert.equal(await $(driver, '[data-owner-search]').isEnabled(), false);
    await region.sendKeys(Key.ENTER);
    const vehicleForm = await waitFor('the vehicle form', async () => (await all(driver, '[data-vehicle-form]'))[0]);
    await vehicleForm.findElement(By.id('vehicle-model')).sendKeys('پژو 206');
    await vehicleForm.findElement(By.id('vehicle-owner-name')).sendKeys('رضا محمدی');
    await vehicleForm.findElement(By.id('vehicle-owner-phone')).sendKeys('09121234567');
    await clickButton(driver, 'ذخیره');

    // Saved: the invoice form opens for the new vehicle.
    let invoice = await invoiceForm(driver);
    const [vehicle] = await call(driver, 'list_vehicles');
    assert.equal(vehicle.plate, PLATE_TEXT);
    assert.match(await textOf(invoice), /12.*345/);
    await waitFor('the odometer focused', async () => (await driver.executeScript('return document.activeElement?.id')) === 'invoice-odometer');
    await driver.switchTo().activeElement().sendKeys('120000');
    await pickProducts(driver, [oil]);
    await saleOnPage(driver, invoice);

    // Back on the desk: the fields are empty, the plate has the caret, the day's cards and gauges moved.
    await waitFor('the plate focused', async () => (await activeLabel(driver)) === 'دو رقم اول پلاک');
    assert.equal(await $(driver, '[aria-label="دو رقم اول پلاک"]').getAttribute('value'), '');
    assert.equal(await $(driver, '[data-owner-search]').getAttribute('value'), '');
    await waitFor('today\'s sale', async () => (await textAt(driver, '[data-sales]')) === '1,200,000');
    assert.equal(await textAt(driver, '[data-sale-count]'), 'فروش · 1 فاکتور');
    assert.equal(await textAt(driver, '[data-money-in]'), '1,200,000');
    await waitFor('the day\'s invoice', async () => (await count(driver, '[data-today-invoice]')) === 1);
    assert.match(await textAt(driver, '[data-today-invoice]'), /1,200,000$/);
    await waitFor('the gauges', async () => (await gaugeLabels(driver))[0] === 'پذیرش امروز: 1');
    assert.equal((await gaugeLabels(driver))[2], 'خودرو ثبتشده: 1');

    // The plate again: its one match, and Enter opens the invoice form at once.
    const again = await typePlate(driver);
    await waitFor('the single match', async () => (await count(driver, `[data-match="${vehicle.id}"]`)) === 1);
    const bodyElements = () => driver.executeScript('return document.body.children.length');
    const bodyBefore = await bodyElements();
    await again.sendKeys(Key.ENTER);
    invoice = await invoiceForm(driver);
    // The form's calendar opens in the dialogs' layer, not in the page's body, over the form, and gives its
    // day back to it.
    await clickLabelled(driver, 'تاریخ فاکتور', invoice);
    const calendar = await waitFor('the calendar', async () =>
      driver.executeScript(`const c = document.querySelector('[data-popover-content]');
        if (!c || !c.getBoundingClientRect().height) return null;
        const box = c.getBoundingClientRect();
        return { inLayer: !!c.closest('#dialog-layer'), onTop: c.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2)) };`),
    );
    assert.deepEqual(calendar, { inLayer: true, onTop: true });
    assert.equal(await bodyElements(), bodyBefore);
    const day = String((await driver.executeScript(`return new Intl.DateTimeFormat('en-US-u-ca-persian', { day: 'numeric' }).format(new Date())`)).replace(/\D/g, ''));
    await clickButton(driver, day, await $(driver, '[data-popover-content]'));
    await waitFor('the calendar closed', async () => (await count(driver, '[data-popover-content]')) === 0);
    assert.equal(await count(driver, '[data-invoice-form]'), 1);
    await pickProducts(driver, [oil]);
    await closeForm(driver); // kept as the vehicle's open invoice
    await dialogsClosed(driver);
    await waitFor('the open invoice row', async () => (await count(driver, `[data-open-invoice="${vehicle.id}"]`)) === 1);
    assert.match(await textAt(driver, `[data-open-invoice="${vehicle.id}"]`), /پژو 206 · رضا محمدی/);

    // Seven open invoices: six rows and one more.
    for (let i = 0; i < 6; i++) {
      const id = await addVehicle(driver, `2${i} د 11${i} ایران 44`, `خودرو ${i}`);
      await call(driver, 'save_invoice_draft', {
        input: { vehicleId: id, partyId: null, data: '{}', itemCount: 1, totalAmount: 5000, summary: 'شمع' },
      });
    }
    await waitFor('six rows', async () => (await count(driver, '[data-open-invoice]')) === 6);
    await waitFor('the count', async () => (await textAt(driver, '[data-open-invoices] [data-count]')) === '7');
    assert.equal(await textAt(driver, '[data-open-invoices] [data-more]'), 'و 1 فاکتور باز دیگر');

    // A reminder due tomorrow: a hand line whose next service is 10 km on.
    const due = await addVehicle(driver, '33 ق 333 ایران 55', 'پراید');
    await call(driver, 'save_invoice', {
      input: {
        kind: 'sale', partyId: null, at: Math.floor(Date.now() / 1000) - 60, vehicleId: due, odometer: 50000,
        items: [{ productId: null, title: 'تعویض تسمه', quantity: 1000, unitPrice: 300000, nextOdometer: 50010 }],
        discountAmount: 0, payments: [{ accountId: cash.id, amount: 300000 }], note: '',
      },
    });
    const tile = await waitFor('the reminder tile', async () => (await all(driver, '[data-reminder]'))[0]);
    assert.match(await textOf(tile), /تعویض تسمه/);
    await screenshot(driver, 'dashboard-shop-light.png');
    await clickButton(driver, 'تماس گرفتم', tile);
    await clickButton(driver, 'بستن یادآوری', await dialog(driver));
    await toastShown(driver, 'یادآوری بسته شد');
    await waitFor('the tile gone', async () => (await count(driver, '[data-reminder]')) === 0);

    // The masks, stored and kept across a restart.
    await driver.findElement(By.css('[aria-label="پنهان کردن مبلغهای امروز"]')).click();
    await driver.findElement(By.css('[aria-label="پنهان کردن مبلغ فاکتورهای امروز"]')).click();
    assert.equal(await textAt(driver, '[data-sales]'), '*****');
    await app.stop();
    app = await launch({ home });
    driver = app.driver;
    await pageReady(driver, 'dashboard');
    await waitFor('the day\'s cards', async () => (await textAt(driver, '[data-sale-count]')) === 'فروش · 2 فاکتور');
    assert.equal(await textAt(driver, '[data-sales]'), '*****');
    assert.equal(await textAt(driver, '[data-today-invoice] [data-amount]'), '*****');
    assert.equal(await $(driver, '[aria-label="نمایش مبلغهای امروز"]').getAttribute('aria-pressed'), 'true');
    await driver.findElement(By.css('[aria-label="نمایش مبلغهای امروز"]')).click();
    await waitFor('the amounts shown', async () => (await textAt(driver, '[data-sales]')) === '1,500,000');

    // The month's invoices: the sale listed, found by its number and by its plate, opened in the viewer.
    const [sale] = (await call(driver, 'list_invoices', { kind: 'sale', partyId: null, from: 0, to: 4102444800 }))
      .filter((row) => row.vehicleId === vehicle.id);
    await go(driver, '#/sales');
    await pageReady(driver, 'sales');
    await waitFor('the sale row', async () => (await count(driver, `[data-invoice-row="${sale.number}"]`)) === 1);
    assert.equal(await textAt(driver, `[data-invoice-row="${sale.number}"] [data-status]`), 'نقد');
    assert.match(await textAt(driver, '[data-month-figures]'), /فروش ماه \(2 فاکتور\) 1,500,000/);
    await screenshot(driver, 'sales-light.png');
    await driver.findElement(By.css('button[aria-label="حالت تیره"]')).click();
    await screenshot(driver, 'sales-dark.png');
    await go(driver, '#/');
    await pageReady(driver, 'dashboard');
    await screenshot(driver, 'dashboard-shop-dark.png');
    await driver.findElement(By.css('button[aria-label="حالت روشن"]')).click();
    await go(driver, '#/sales');
    await pageReady(driver, 'sales');
    const search = await $(driver, '[data-invoice-search]');
    await search.sendKeys(String(sale.number));
    await waitFor('found by number', async () => (await count(driver, '[data-invoice-row]')) === 1);
    assert.equal(await all(driver, `[data-invoice-row="${sale.number}"]`).then((r) => r.length), 1);
    assert.match(await textAt(driver, '[data-month-figures]'), /\(2 فاکتور\)/, 'the figures never follow the search');
    await driver.executeScript('arguments[0].select()', search);
    await search.sendKeys('۳۴۵');
    await waitFor('found by plate', async () => (await count(driver, '[data-invoice-row]')) === 1);
    await (await $(driver, `[data-invoice-row="${sale.number}"] td`)).click();
    await waitFor('the viewer', async () => (await count(driver, '#invoice-viewer')) > 0);
  } finally {
    await app.stop();
  }
});

test('a busy month on the invoices page: the first screen of rows, the rest as the user scrolls; search and figures cover every sale', async () => {
  const app = await launch({ home: freshHome() });
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    const [cash] = await twoAccounts(driver);
    const total = 70;
    const now = Math.floor(Date.now() / 1000);
    for (let i = 0; i < total; i++) {
      // The oldest sale, the list's last row, has five lines: its row says "و 2 قلم دیگر".
      const items = Array.from({ length: i === total - 1 ? 5 : 1 }, (_, n) => ({
        productId: null, title: `خدمت ${i}-${n}`, quantity: 1000, unitPrice: 10000,
      }));
      await call(driver, 'save_invoice', {
        input: {
          kind: 'sale', partyId: null, at: now - 60 - i, items,
          discountAmount: 0, payments: [{ accountId: cash.id, amount: items.length * 10000 }], note: '',
        },
      });
    }
    const sales = await call(driver, 'list_invoices', { kind: 'sale', partyId: null, from: 0, to: 4102444800 });
    assert.equal(sales.length, total);
    const oldest = sales.reduce((a, b) => (b.at < a.at ? b : a));
    await go(driver, '#/sales');
    await pageReady(driver, 'sales');
    await waitFor('the first rows', async () => (await count(driver, '[data-invoice-row]')) > 0);
    const firstRows = await steadyCount(driver, '[data-invoice-row]');
    assert.ok(firstRows < total, `only the first rows are drawn (${firstRows})`);
    assert.equal(await count(driver, `[data-invoice-row="${oldest.number}"]`), 0, 'the oldest sale waits below the drawn rows');
    assert.match(await textAt(driver, '[data-month-figures]'), new RegExp(`فروش ماه \\(${total} فاکتور\\) ${total + 4}0,000`));

    // Found through the page's search although its row was not drawn, with its "و <n> قلم دیگر".
    const search = await $(driver, '[data-invoice-search]');
    await search.sendKeys(String(oldest.number));
    await waitFor('found by number', async () => (await count(driver, '[data-invoice-row]')) === 1);
    assert.match(await textAt(driver, `[data-invoice-row="${oldest.number}"]`), /و 2 قلم دیگر/);
    assert.match(await textAt(driver, '[data-month-figures]'), new RegExp(`\\(${total} فاکتور\\)`), 'the figures never follow the search');

    // The search cleared: the first rows again, and every row drawn as the user scrolls to the end.
    await driver.executeScript('arguments[0].select()', search);
    await search.sendKeys(Key.BACK_SPACE);
    await waitFor('the first rows again', async () => (await count(driver, '[data-invoice-row]')) === firstRows);
    await waitFor('every row, drawn by scrolling', async () => {
      await driver.executeScript(`const main = document.querySelector('[data-app-main]'); main.scrollTop = main.scrollHeight;`);
      return (await count(driver, '[data-invoice-row]')) === total;
    });
    assert.equal(await count(driver, `[data-invoice-row="${oldest.number}"]`), 1);
  } finally {
    await app.stop();
  }
});

test('the dashboard draws its first due expenses and every other one as the user scrolls to them', async () => {
  const app = await launch({ home: freshHome() });
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    const total = 100;
    await driver.executeAsyncScript(
      `const [count, done] = arguments;
       const at = Math.floor(Date.now() / 1000) + 3600;
       const jobs = [];
       for (let i = 0; i < count; i++) {
         jobs.push(window.__kilomarkShell.invoke('save_transaction', { input: {
           kind: 'expense', at: at + i, amount: 1000, accountId: null, categoryId: null, title: 'اجاره ' + i, note: '', paid: false } }));
       }
       Promise.all(jobs).then(() => { window.dispatchEvent(new Event('kilomark-data-changed')); done(); });`,
      total,
    );
    await dashboardReady(driver);
    const lines = () => count(driver, '[data-alert="expense"]');
    await waitFor('the first due expenses', async () => (await lines()) > 0);
    await steadyCount(driver, '[data-alert="expense"]');
    assert.ok((await lines()) < total, `only the first lines are drawn (${await lines()})`);
    await waitFor('every due expense, drawn by scrolling', async () => {
      await driver.executeScript(`const main = document.querySelector('[data-app-main]'); main.scrollTop = main.scrollHeight;`);
      return (await lines()) === total;
    });
    const last = await driver.executeScript(`return [...document.querySelectorAll('[data-alert="expense"]')].at(-1).textContent`);
    assert.match(last, /اجاره 99/, 'down to the last one due');
  } finally {
    await app.stop();
  }
});

test('with a passcode the dashboard asks for no totals and shows only the notes', async () => {
  const home = freshHome();
  let app = await launch({ home });
  let id;
  try {
    await pastFirstRun(app.driver);
    const set = await invoke(app.driver, 'set_settings_password', { currentPassword: null, newPassword: '123456' });
    assert.equal(set.ok, true, set.error);
    id = await addVehicle(app.driver, '44 ج 444 ایران 11', 'سمند');
    await call(app.driver, 'save_invoice_draft', {
      input: { vehicleId: id, partyId: null, data: '{}', itemCount: 2, totalAmount: 750000, summary: 'روغن، فیلتر' },
    });
  } finally {
    await app.stop();
  }
  const commandLog = join(home.data, 'commands.log');
  writeFileSync(commandLog, '');
  app = await launch({ home, env: { KILOMARK_TEST_COMMAND_LOG: commandLog } });
  const { driver } = app;
  try {
    await pageReady(driver, 'dashboard');
    await waitFor('the passcode known', async () => {
      const sent = readFileSync(commandLog, 'utf8');
      return sent.includes('get_settings_password_status') && sent.includes('list_invoice_drafts');
    });
    await waitFor('the open invoice', async () => (await count(driver, `[data-open-invoice="${id}"]`)) === 1);
    // The refresh a change starts: the open invoices asked for again and drawn again.
    const askedBefore = readFileSync(commandLog, 'utf8').split('\n').filter((name) => name === 'list_invoice_drafts').length;
    await driver.executeScript("window.dispatchEvent(new Event('kilomark-data-changed'))");
    await waitFor('the open invoices asked again', () =>
      readFileSync(commandLog, 'utf8').split('\n').filter((name) => name === 'list_invoice_drafts').length > askedBefore);
    await waitFor('the open invoice drawn', async () => (await count(driver, `[data-open-invoice="${id}"]`)) === 1);
    assert.equal(await textAt(driver, '[data-today-invoices] [data-pin-note]'), 'فاکتورها و آمار امروز با رمز ورود، در صفحه «فاکتورها» دیده میشود.');
    assert.equal(await count(driver, '[data-pin-note]'), 1, 'the notice only in today\'s invoices');
    assert.equal((await count(driver, '[data-sales], [data-today-invoice], [data-open-invoice] [data-total]')), 0);
    assert.equal((await count(driver, '[aria-pressed]')), 0, 'no mask buttons');
    assert.equal((await count(driver, '[data-quick-actions] button')), 6);
    await screenshot(driver, 'dashboard-passcode-light.png');
    const sent = readFileSync(commandLog, 'utf8').trim().split('\n');
    assert.ok(!sent.includes('get_report_rows'), 'no get_report_rows from the dashboard');
    assert.ok(!sent.includes('list_invoices'), 'no list_invoices from the dashboard');
  } finally {
    await app.stop();
  }
});

test('the sample shop on the desk, light and dark', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    const opened = await invoke(driver, 'open_sample', { fresh: false });
    assert.equal(opened.ok, true, opened.error);
    await reloadAt(driver, '#/');
    await pageReady(driver, 'dashboard');
    await waitFor('the sample\'s vehicles', async () => !(await gaugeLabels(driver))[2]?.endsWith(': 0'), { timeout: 60000 });
    // The reminders follow the lookup lists.
    await waitFor('the sample\'s reminders', async () => (await count(driver, '[data-reminders] [data-reminder]')) > 0);
    await screenshot(driver, 'dashboard-sample-light.png');
    await driver.findElement(By.css('button[aria-label="حالت تیره"]')).click();
    await screenshot(driver, 'dashboard-sample-dark.png');
    await driver.findElement(By.css('button[aria-label="حالت روشن"]')).click();
  } finally {
    await app.stop();
  }
});

test('the dashboard warns when the daily backup has failed for more than three days', async () => {
  const home = freshHome();
  let app = await launch({ home });
  try {
    await pastFirstRun(app.driver);
  } finally {
    await app.stop();
  }
  // A success five days ago, failures since, and a success dated a year ahead (made while the clock ran
  // ahead), which hides nothing.
  const now = Math.floor(Date.now() / 1000);
  const day = 86400;
  execFileSync('sqlite3', [
    join(home.data, 'com.kilomark.app', 'kilomark.db'),
    `INSERT INTO backup_history(destination, created_at, success, message) VALUES
       ('/b/1.db', ${now - 5 * day}, 1, 'ok'), ('/b/2.db', ${now - day}, 0, 'failed'), ('/b/3.db', ${now + 365 * day}, 1, 'ok');`,
  ]);
  app = await launch({ home });
  const { driver } = app;
  try {
    await pageReady(driver, 'dashboard');
    await waitFor('the backup alert', async () => (await count(driver, '[data-alert="backup"]')) === 1);
    assert.equal(await textAt(driver, '[data-alert="backup"]'), 'پشتیبانگیری خودکار روزانه بیش از سه روز است که موفق نشده است پشتیبان');
    await screenshot(driver, 'dashboard-backup-alert-light.png');
    await driver.findElement(By.css('button[aria-label="حالت تیره"]')).click();
    await screenshot(driver, 'dashboard-backup-alert-dark.png');
  } finally {
    await app.stop();
  }
});
