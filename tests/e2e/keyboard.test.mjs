// A counter clerk who never touches the mouse: each task below is done with keys alone (WebDriver actions on
// whatever has the focus) through the real program, after its records were set up through the core.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, settled, waitFor } from './harness.mjs';
import { frameShown, go, pastFirstRun } from './frame-helpers.mjs';
import { call, clickButton, dialog, dialogsClosed, jalaliOf, pageReady, textOf } from './books-helpers.mjs';
import { addProduct, addVehicle, invoiceForm, lineCount, newInvoiceFor } from './workshop-helpers.mjs';

const CASH = 1;
const BANK = 2;

// KILOMARK_E2E_BINARY runs these against another build of the program (to see a guard fail on it).
async function startShop() {
  const app = await launch(process.env.KILOMARK_E2E_BINARY ? { binary: process.env.KILOMARK_E2E_BINARY } : {});
  await frameShown(app.driver);
  await pastFirstRun(app.driver);
  return app;
}

/** Presses keys on whatever has the focus, one at a time. */
async function press(driver, ...keys) {
  for (const key of keys) await driver.actions().sendKeys(key).perform();
}

/** What has the focus: its tag, label, text, and whether it lies inside `css`. */
const focused = (driver, css = null) =>
  driver.executeScript(
    `const el = document.activeElement;
     return { tag: el.tagName, label: el.getAttribute('aria-label') ?? '', text: el.textContent.replace(/\\s+/g, ' ').trim(),
              inside: arguments[0] ? !!el.closest(arguments[0]) : false, role: el.getAttribute('role') ?? '' };`,
    css,
  );

const waitForFocus = (driver, what, check) => waitFor(`the focus on ${what}`, async () => check(await focused(driver)));

/** Presses Tab until `check` holds for the focused element; answers how many presses it took, or fails past `most`. */
async function tabUntil(driver, what, check, most) {
  for (let presses = 1; presses <= most; presses++) {
    await press(driver, Key.TAB);
    if (check(await focused(driver))) return presses;
  }
  throw new Error(`${what} not reached in ${most} Tabs`);
}

const focusElement = (driver, css) => driver.executeScript(`document.querySelector(arguments[0]).focus()`, css);

async function openPage(driver, hash, page) {
  await go(driver, hash);
  await pageReady(driver, page);
}

const sale = (driver, { partyId = null, at, title, amount }) =>
  call(driver, 'save_invoice', {
    input: {
      kind: 'sale', partyId, at, vehicleId: null, odometer: null,
      items: [{ productId: null, title, quantity: 1000, unitPrice: amount, nextOdometer: null }],
      discountAmount: 0, payments: partyId === null ? [{ accountId: CASH, amount }] : [], note: '',
    },
  });

/** Opens a walk-in sale from the invoices page and adds a hand-written line; answers the form. */
async function walkInSaleWithHandLine(driver) {
  await openPage(driver, '#/sales', 'sales');
  await clickButton(driver, 'فروش جدید');
  const form = await invoiceForm(driver);
  await clickButton(driver, 'قلم دستی (بدون کالا)', form);
  await waitFor('the hand line', async () => (await form.findElements(By.css('[data-invoice-line] input[aria-label="شرح قلم"]'))).length === 1);
  return form;
}

test('a new supplier chosen with the arrow keys is saved as a supplier', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    await openPage(driver, '#/parties', 'parties');
    await clickButton(driver, 'طرفحساب جدید');
    await waitForFocus(driver, 'the name', (el) => el.tag === 'INPUT');
    await press(driver, 'پخش قطعات سپهر', Key.TAB);
    await waitForFocus(driver, 'the chosen kind', (el) => el.role === 'radio' && el.text === 'مشتری');
    // Right to left, the next segment lies to the left.
    await press(driver, Key.ARROW_LEFT);
    await waitForFocus(driver, 'the supplier segment', (el) => el.text === 'تأمینکننده');
    await press(driver, Key.ENTER);
    await dialogsClosed(driver);
    const parties = await call(driver, 'list_parties');
    const saved = parties.find((p) => p.name === 'پخش قطعات سپهر');
    assert.equal(saved?.kind, 'supplier');
  } finally {
    await app.stop();
  }
});

test('a quantity, then Tab, then a price keeps the price', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const form = await walkInSaleWithHandLine(driver);
    await focusElement(driver, '[data-invoice-line] input[aria-label="تعداد"]');
    await press(driver, '3', Key.TAB, '50000');
    const price = await form.findElement(By.css('[data-invoice-line] input[aria-label="قیمت واحد"]'));
    await waitFor('the typed price', async () => (await price.getAttribute('value')) === '50,000');
    assert.equal(await textOf(await form.findElement(By.css('[data-line-net]'))), '150,000');
  } finally {
    await app.stop();
  }
});

test('a 60-row statement is scrolled to its last row by keys and its invoice there opened', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const partyId = await call(driver, 'save_party', { input: { name: 'مشتری حساب بلند', phone: '', address: '', kind: 'customer' } });
    const now = Math.floor(Date.now() / 1000);
    await driver.executeAsyncScript(
      `const [partyId, at, done] = arguments;
       const jobs = [];
       for (let i = 0; i < 59; i++) {
         jobs.push(window.__kilomarkShell.invoke('save_transaction', { input: {
           kind: 'receipt', at: at - 86400 * (60 - i), amount: 1000, accountId: 1, partyId, title: '', note: '', paid: true } }));
       }
       Promise.all(jobs).then(() => done());`,
      partyId,
      now,
    );
    // The newest row, so the last of the statement.
    await sale(driver, { partyId, at: now - 60, title: 'تعمیر گیربکس', amount: 4500000 });
    await openPage(driver, '#/parties', 'parties');
    const row = await waitFor('the party row', async () => {
      for (const candidate of await driver.findElements(By.css('tr'))) if ((await textOf(candidate)).includes('مشتری حساب بلند')) return candidate;
      return null;
    });
    await row.findElement(By.css('[aria-label="صورتحساب"]')).click();
    const statement = await waitFor('the statement', async () => {
      const box = await driver.findElements(By.css('[data-statement-rows="60"]'));
      return box[0] ?? null;
    });

    await tabUntil(driver, 'the statement rows', (el) => el.tag === 'TR', 6);
    await press(driver, Key.END);
    await waitFor('the focus on the last of the 60 rows', () =>
      driver.executeScript(
        `const rows = arguments[0].querySelector('tbody').children;
         return rows.length === 60 && document.activeElement === rows[59];`,
        statement,
      ));
    const visible = await driver.executeScript(
      `const box = arguments[0].getBoundingClientRect(); const row = document.activeElement.getBoundingClientRect();
       return row.top >= box.top - 1 && row.bottom <= box.bottom + 1;`,
      statement,
    );
    assert.ok(visible, 'the last row is scrolled into the box');
    await press(driver, Key.ENTER);
    const viewer = await waitFor('the invoice viewer', async () => (await driver.findElements(By.css('#invoice-viewer')))[0]);
    await waitFor('the invoice', async () => (await textOf(viewer)).includes('تعمیر گیربکس'));
  } finally {
    await app.stop();
  }
});

test('a past invoice is opened from the invoices page by its search and by its row, and its viewer closed', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const now = Math.floor(Date.now() / 1000);
    await sale(driver, { at: now - 300, title: 'تنظیم موتور', amount: 800000 });
    const laterId = await sale(driver, { at: now - 200, title: 'تعویض لنت', amount: 600000 });
    const { number } = await call(driver, 'get_invoice', { id: laterId });
    await openPage(driver, '#/sales', 'sales');
    await waitFor('both rows', async () => (await driver.findElements(By.css('[data-invoice-row]'))).length === 2);

    await focusElement(driver, '[data-invoice-search]');
    await press(driver, 'لنت');
    await waitFor('one match', async () => (await driver.findElements(By.css('[data-invoice-row]'))).length === 1);
    await press(driver, Key.ENTER);
    const viewer = await waitFor('the viewer', async () => (await driver.findElements(By.css('#invoice-viewer')))[0]);
    await waitFor('its invoice', async () => (await textOf(viewer)).includes(`شماره ${number}`));
    await waitForFocus(driver, 'the viewer’s first action', (el) => el.text === 'چاپ');
    await press(driver, Key.ESCAPE);
    await dialogsClosed(driver);
    await waitForFocus(driver, 'the search again', (el) => el.label === 'جستجوی فاکتور');

    await press(driver, Key.BACK_SPACE, Key.BACK_SPACE, Key.BACK_SPACE);
    await waitFor('both rows again', async () => (await driver.findElements(By.css('[data-invoice-row]'))).length === 2);
    await tabUntil(driver, 'the first row', (el) => el.tag === 'TR', 3);
    await press(driver, Key.ARROW_DOWN, Key.ENTER);
    await waitFor('the other invoice', async () => (await textOf(await dialog(driver))).includes('تنظیم موتور'));
    await press(driver, Key.ESCAPE);
    await dialogsClosed(driver);
    await waitForFocus(driver, 'the row it was opened from', (el) => el.tag === 'TR' && el.text.includes('تنظیم موتور'));
  } finally {
    await app.stop();
  }
});

test('from a hand line’s price to Save in at most 6 Tabs; the new line takes the focus; Ctrl+Enter saves', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const accounts = await call(driver, 'list_accounts');
    assert.ok(accounts.length >= 2, 'the shop has a cash box and a bank');
    await walkInSaleWithHandLine(driver);
    await waitForFocus(driver, 'the new line’s description', (el) => el.label === 'شرح قلم');
    await press(driver, 'بالانس چرخ');
    await tabUntil(driver, 'the price', (el) => el.label === 'قیمت واحد', 4);
    await press(driver, '250000');
    const tabs = await tabUntil(driver, 'Save', (el) => el.text.startsWith('ثبت فروش'), 6);
    assert.ok(tabs <= 6, `${tabs} Tabs`);
    await press(driver, Key.ENTER);
    await waitFor('the saved sale', async () => (await call(driver, 'list_invoices', { kind: 'sale', from: 0, to: 2 ** 40 })).length === 1);
    const viewer = await waitFor('the viewer', async () => (await driver.findElements(By.css('#invoice-viewer')))[0]);
    await waitFor('its first action focused', async () => (await focused(driver)).text === 'چاپ');
    await press(driver, Key.ESCAPE);
    await dialogsClosed(driver);
    assert.ok(viewer);

    await walkInSaleWithHandLine(driver);
    await waitForFocus(driver, 'the second sale’s line', (el) => el.label === 'شرح قلم');
    await press(driver, 'تعویض باتری');
    await tabUntil(driver, 'the price', (el) => el.label === 'قیمت واحد', 4);
    await press(driver, '900000');
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.ENTER).keyUp(Key.CONTROL).perform();
    await waitFor('the second sale', async () => (await call(driver, 'list_invoices', { kind: 'sale', from: 0, to: 2 ** 40 })).length === 2);
  } finally {
    await app.stop();
  }
});

test('"yesterday" is picked in the date picker in at most 4 keys; the product picker hands the focus to its new line', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    await call(driver, 'save_product', {
      input: { id: null, code: 'K7', name: 'شمع موتور', unit: 'عدد', salePrice: 90000, buyPrice: 60000, trackStock: false, lowStock: 0, serviceIntervalKm: 0, serviceName: '', stock: 0 },
    });
    await walkInSaleWithHandLine(driver);
    const yesterday = await jalaliOf(driver, -1);
    const today = await jalaliOf(driver, 0);
    await focusElement(driver, '[aria-label="تاریخ فاکتور"]');
    await press(driver, Key.ENTER);
    const calendar = await waitFor('the calendar', async () => (await driver.findElements(By.css('[data-popover-content]')))[0]);
    await waitForFocus(driver, 'today in the calendar', (el) => el.text === String(today.day));
    const shown = await textOf(await driver.findElement(By.css('[aria-label="تاریخ فاکتور"]')));
    const title = await calendar.findElement(By.css('[role="group"]')).getAttribute('aria-label');
    assert.ok(shown.endsWith(title), `it opens on the current month (${title})`);
    // Right to left: the day before lies to the right.
    await press(driver, Key.ARROW_RIGHT, Key.ENTER);
    const trigger = await driver.findElement(By.css('[aria-label="تاریخ فاکتور"]'));
    await waitFor('yesterday shown', async () => (await textOf(trigger)).includes(` ${yesterday.day} `));
    await waitFor('the calendar to close', async () => (await driver.findElements(By.css('[data-popover-content]'))).length === 0);

    await focusElement(driver, '[data-add-products]');
    await waitForFocus(driver, '"افزودن کالا"', (el) => el.text === 'افزودن کالا');
    await press(driver, Key.ENTER);
    await waitForFocus(driver, 'the picker’s search', (el) => el.label === 'جستجوی کالا');
    await press(driver, 'K7', Key.ENTER, Key.ESCAPE);
    await waitFor('the picker to close', async () => (await driver.findElements(By.css('[data-product-picker]'))).length === 0);
    await waitFor('the new line’s quantity focused', () =>
      driver.executeScript(`const el = document.activeElement;
        return el.getAttribute('aria-label') === 'تعداد' && el.closest('[data-invoice-line]')?.textContent.includes('شمع موتور');`));
  } finally {
    await app.stop();
  }
});

test('the focus lands on something useful: the page after a rail entry, the product form’s name, the row after a deleted one', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    for (const name of ['الف روغن', 'ب فیلتر', 'پ شمع']) {
      await call(driver, 'save_product', {
        input: { id: null, code: '', name, unit: 'عدد', salePrice: 1000, buyPrice: 500, trackStock: false, lowStock: 0, serviceIntervalKm: 0, serviceName: '', stock: 0 },
      });
    }
    await focusElement(driver, '.rail button[aria-label="کالا و خدمات"]');
    await press(driver, Key.ENTER);
    await waitFor('the products page', async () => (await driver.executeScript('return location.hash')) === '#/products');
    await waitForFocus(driver, 'the page’s first control', (el) => el.label === 'جستجوی کالا');

    await tabUntil(driver, 'the new product button', (el) => el.text === 'کالای جدید', 8);
    await press(driver, Key.ENTER);
    await waitFor('the product form', async () => (await driver.findElements(By.css('[data-product-form]'))).length === 1);
    await waitFor('the name focused', () => driver.executeScript(`return document.activeElement?.id === 'product-name'`));
    await press(driver, Key.ESCAPE);
    await dialogsClosed(driver);

    const after = await driver.executeScript(
      `const row = [...document.querySelectorAll('[data-app-main] tbody tr')].find((tr) => tr.textContent.includes('ب فیلتر'));
       [...row.querySelectorAll('button')].find((b) => b.textContent.trim() === 'حذف').focus();
       return row.nextElementSibling.textContent;`,
    );
    await press(driver, Key.ENTER);
    await waitFor('the confirmation', async () => (await driver.findElements(By.css('[role="alertdialog"]'))).length === 1);
    await driver.executeScript(`[...document.querySelectorAll('[role="alertdialog"] button')].find((b) => b.textContent.trim() === 'حذف').focus()`);
    await press(driver, Key.ENTER);
    await waitFor('the row gone', () => driver.executeScript(`return ![...document.querySelectorAll('[data-app-main] tbody tr')].some((tr) => tr.textContent.includes('ب فیلتر'))`));
    await waitForFocus(driver, 'the delete button of the row after it', (el) => el.text === 'حذف');
    assert.equal(await driver.executeScript(`return document.activeElement.closest('tr').textContent`), after);
  } finally {
    await app.stop();
  }
});

test('Enter after the odometer opens the picker with the name typed on; Enter never takes a picked line out, Space does; the largest interval on the largest reading is sold', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const oil = await addProduct(driver, 'فیلتر روغن', { serviceIntervalKm: 9_999_999 });
    await addProduct(driver, 'فیلتر هوا');
    const car = await addVehicle(driver, '12 ب 345 ایران 67', 'پراید');
    await openPage(driver, '#/vehicles', 'vehicles');
    await newInvoiceFor(driver, car);
    await waitForFocus(driver, 'the odometer', (el) => el.label === 'کیلومتر فعلی خودرو');
    // The name follows Enter at once, as a clerk types it, space and all.
    await press(driver, '9999999', Key.ENTER, 'فیلتر روغن');
    const search = await waitFor('the picker', async () => (await driver.findElements(By.css('[data-product-picker] input[aria-label="جستجوی کالا"]')))[0]);
    await waitFor('the whole name in its search', async () => (await search.getAttribute('value')) === 'فیلتر روغن');
    await press(driver, Key.ENTER);
    const card = await driver.findElement(By.css(`[data-product-card="${oil}"]`));
    await waitFor('the only match picked', async () => (await card.getAttribute('aria-pressed')) === 'true');

    // Two matches: Enter goes to the first card, the picked one; Enter on it again keeps it.
    await press(driver, 'فیلتر', Key.ENTER);
    await waitForFocus(driver, 'the first card', (el) => el.text.includes('فیلتر روغن') && el.tag === 'BUTTON');
    for (const time of ['first', 'second']) {
      await press(driver, Key.ENTER);
      await settled(driver);
      assert.equal(await card.getAttribute('aria-pressed'), 'true', `Enter on the card a ${time} time kept the line`);
      assert.equal(await lineCount(driver), 1);
    }
    // Space takes it out, and the picker says so.
    assert.match(await textOf(await driver.findElement(By.css('[data-picker-keys]'))), /Space/);
    await press(driver, Key.SPACE);
    await waitFor('the line taken out', async () => (await lineCount(driver)) === 0);
    await press(driver, Key.ENTER);
    await waitFor('picked again by Enter', async () => (await lineCount(driver)) === 1);
    await press(driver, Key.ESCAPE);
    await waitFor('the picker to close', async () => (await driver.findElements(By.css('[data-product-picker]'))).length === 0);

    // Reading plus interval: 19,999,998 is proposed and the sale takes it.
    const form = await invoiceForm(driver);
    assert.equal(await textOf(await form.findElement(By.css('[data-line-next]'))), '19,999,998');
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.ENTER).keyUp(Key.CONTROL).perform();
    const [stored] = await waitFor('the saved sale', async () => {
      const rows = await call(driver, 'list_invoices', { kind: 'sale', from: 0, to: 2 ** 40 });
      return rows.length ? rows : null;
    });
    const sold = await call(driver, 'get_invoice', { id: stored.id });
    assert.deepEqual([sold.odometer, sold.items.map((item) => item.nextOdometer)], [9_999_999, [19_999_998]]);
  } finally {
    await app.stop();
  }
});
