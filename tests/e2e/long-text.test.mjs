// What a clerk meets on screen with awkward input, through the real program at its own window size: an
// amount typed with a decimal point, a plate beside a very long model, and models of 300 and 3 000 letters
// without a space in the lists and the vehicle file. Screenshots in light and dark go to build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { focusLanded, launch, programWindows, settled, waitFor } from './harness.mjs';
import { bothThemes, frameShown, go, pastFirstRun, screenshot } from './frame-helpers.mjs';
import { call, clickButton, clickLabelled, dialog, dialogsClosed, pageReady, textOf, toastShown } from './books-helpers.mjs';
import { addVehicle, invoiceForm, newInvoiceFor, product, twoAccounts } from './workshop-helpers.mjs';

const FAR = 2 ** 40;
const FRACTION_HINT = 'اعشار پذیرفته نیست؛ رقم بعد از ممیز حساب نمیشود';

/** A test body run in a fresh shop past its first run, in the window size the program opens with. */
const inShop = (body) => async () => {
  const app = await launch();
  try {
    await frameShown(app.driver);
    await pastFirstRun(app.driver);
    const { main } = await programWindows();
    assert.deepEqual([main.width, main.height], [1280, 800], 'the program opens its window at 1280 × 800');
    await body(app);
  } finally {
    await app.stop();
  }
};

async function openPage(driver, hash, page) {
  await go(driver, hash);
  await pageReady(driver, page);
  await settled(driver);
}

/** A model of `length` letters with no space, so nothing but the layout can break it. */
const longWord = (length) => 'پژو'.repeat(Math.ceil(length / 3)).slice(0, length);

/**
 * Saves `input` through `command` and answers the new row's id. When the core refuses a `column` that long,
 * the row is saved with a short text and the long one is written into the file, as an older file holds it.
 */
async function saveLong(app, command, input, table, column) {
  try {
    return await call(app.driver, command, { input });
  } catch {
    const id = await call(app.driver, command, { input: { ...input, [column]: 'کوتاه' } });
    const database = join(app.home.data, 'com.kilomark.app', 'kilomark.db');
    execFileSync('sqlite3', [database, `UPDATE ${table} SET ${column} = '${input[column]}' WHERE id = ${Number(id)}`]);
    await app.driver.executeScript("window.dispatchEvent(new Event('kilomark-data-changed'))");
    return id;
  }
}

const vehicleWithModel = (app, plate, model, partyId = null) =>
  saveLong(app, 'save_vehicle', { id: null, plate, model, year: null, color: '', note: '', partyId }, 'vehicles', 'model');

// How the plate badges under `css` are drawn against the same plate standing alone in the page.
const plateWidths = (driver, css) =>
  driver.executeScript(
    `return [...document.querySelectorAll(arguments[0])].map((plate) => {
       const alone = plate.cloneNode(true);
       alone.style.position = 'absolute';
       document.body.append(alone);
       const natural = alone.getBoundingClientRect().width;
       alone.remove();
       return { width: plate.getBoundingClientRect().width, natural, scroll: plate.scrollWidth, client: plate.clientWidth };
     });`,
    css,
  );

function assertWhole(plates, where) {
  assert.ok(plates.length > 0, `a plate is drawn in ${where}`);
  for (const plate of plates) {
    assert.ok(plate.scroll <= plate.client, `the plate in ${where} hides none of its content: ${JSON.stringify(plate)}`);
    assert.ok(Math.abs(plate.width - plate.natural) < 1, `the plate in ${where} keeps its own width: ${JSON.stringify(plate)}`);
  }
}

// Where an element stands against the window: every side must be inside it.
const onScreen = (driver, css) =>
  driver.executeScript(
    `return [...document.querySelectorAll(arguments[0])].map((element) => {
       const box = element.getBoundingClientRect();
       return { left: box.left, right: box.right, inside: box.left >= 0 && box.right <= window.innerWidth };
     });`,
    css,
  );

test(
  'an income typed as 12.5 shows and stores 12, key by key, and the field says why',
  inShop(async (app) => {
    const { driver } = app;
    await openPage(driver, '#/money', 'money');
    await clickButton(driver, 'درآمد');
    const form = await dialog(driver);
    const amount = await form.findElement(By.id('tx-amount'));
    await amount.click();
    const seen = [];
    for (const key of '12.5') {
      await amount.sendKeys(key);
      seen.push(await amount.getAttribute('value'));
    }
    assert.deepEqual(seen, ['1', '12', '12.', '12.'], 'the digit after the point never joins the whole part');
    assert.equal(await textOf(await form.findElement(By.css('[data-amount-hint]'))), FRACTION_HINT);
    await bothThemes(driver, 'long-text-amount-fraction');
    await form.findElement(By.id('tx-title')).sendKeys('اجرت تعویض روغن');
    assert.equal(await amount.getAttribute('value'), '12', 'leaving the field drops the point');

    // Sixteen digits past the largest amount: every digit stays and the field says its limit in Persian.
    await amount.click();
    await driver.executeScript('arguments[0].select()', amount);
    await amount.sendKeys(Key.BACK_SPACE);
    for (const key of '9007199254740993') await amount.sendKeys(key);
    assert.equal(await amount.getAttribute('value'), '9,007,199,254,740,993');
    assert.equal(await textOf(await form.findElement(By.css('[data-amount-hint]'))), 'بیشتر از 1,000,000,000,000,000 پذیرفته نیست');
    await screenshot(driver, 'long-text-amount-too-large-light.png');
    await driver.executeScript('arguments[0].select()', amount);
    await amount.sendKeys(Key.BACK_SPACE);
    for (const key of '12.9') await amount.sendKeys(key);

    await clickButton(driver, 'ذخیره', form);
    await toastShown(driver, 'ثبت شد');
    await dialogsClosed(driver);
    const rows = await call(driver, 'list_transactions', { from: 0, to: FAR });
    assert.deepEqual(rows.filter((r) => r.title === 'اجرت تعویض روغن').map((r) => r.amount), [12]);
  }),
);

test(
  'a vehicle with a 140-letter model keeps its whole plate in the picker and its list',
  inShop(async (app) => {
    const { driver } = app;
    const model = longWord(140);
    const first = await addVehicle(driver, '72 ب 345 ایران 44', model);
    await addVehicle(driver, '72 ب 345 ایران 55', model);
    await openPage(driver, '#/vehicles', 'vehicles');
    const form = await newInvoiceFor(driver, first);
    await waitFor('the chosen vehicle', async () => (await form.findElements(By.css('[data-vehicle-picker] .plate'))).length > 0);
    await settled(driver, '[data-vehicle-picker] .plate');
    assertWhole(await plateWidths(driver, '[data-vehicle-picker] .plate'), 'the chosen vehicle');
    assert.match(await textOf(await form.findElement(By.css('[data-vehicle-picker] [role="img"]'))), /ایران\s*44/);
    await bothThemes(driver, 'long-text-picker-chosen');

    await clickLabelled(driver, '72 ب 345 ایران 44 — تغییر', await invoiceForm(driver));
    await waitFor('the vehicle list', async () => (await driver.findElements(By.css('[data-vehicle-options] [role="option"]'))).length === 2);
    await settled(driver, '[data-vehicle-options]');
    assertWhole(await plateWidths(driver, '[data-vehicle-options] .plate'), 'the picker list');
    const regions = await driver.executeScript(
      `return [...document.querySelectorAll('[data-vehicle-options] .plate-region')].map((r) => r.textContent.replace(/\\s+/g, ' ').trim())`,
    );
    assert.deepEqual(regions.sort(), ['ایران 44', 'ایران 55']);
    await bothThemes(driver, 'long-text-picker-list');
  }),
);

test(
  'models of 300 and 3 000 letters leave the vehicles table, its actions and the vehicle file on screen',
  inShop(async (app) => {
    const { driver } = app;
    const short = await addVehicle(driver, '11 ب 111 ایران 11', 'سمند');
    const three = await vehicleWithModel(app, '22 د 222 ایران 22', longWord(300));
    const thirty = await vehicleWithModel(app, '33 س 333 ایران 33', longWord(3000));
    await openPage(driver, '#/vehicles', 'vehicles');
    await waitFor('the long models', async () => (await driver.findElements(By.css('[data-vehicle-row]'))).length === 3);
    await settled(driver);

    for (const id of [short, three, thirty]) {
      const actions = await onScreen(driver, `[data-vehicle-row="${id}"] td:last-child button`);
      assert.equal(actions.length, 4);
      assert.ok(actions.every((a) => a.inside), `the actions of vehicle ${id} stay on screen: ${JSON.stringify(actions)}`);
    }
    const [table] = await onScreen(driver, '[data-vehicle-table] table');
    assert.ok(table.inside, `the table fits the window: ${JSON.stringify(table)}`);
    assertWhole(await plateWidths(driver, '[data-vehicle-table] .plate'), 'the vehicles table');
    await bothThemes(driver, 'long-text-vehicles');

    // The file's heading wraps inside its tile instead of running over the history beside it.
    await driver.findElement(By.css(`[data-vehicle-row="${thirty}"] [aria-label="پرونده"]`)).click();
    await waitFor('the vehicle file', async () => (await driver.findElements(By.css('[data-vehicle-file][data-ready="true"]'))).length > 0);
    await settled(driver, '[data-vehicle-file]');
    const [heading] = await onScreen(driver, '[data-vehicle-tile] h3');
    const [tile] = await onScreen(driver, '[data-vehicle-tile]');
    assert.ok(heading.left >= tile.left - 0.5 && heading.right <= tile.right + 0.5, `the heading stays in its tile: ${JSON.stringify({ heading, tile })}`);
    await bothThemes(driver, 'long-text-vehicle-file');
  }),
);

test(
  'a 300-letter word keeps the dues table, the customer picker and the product cards on screen',
  inShop(async (app) => {
    const { driver } = app;
    const [cash] = await twoAccounts(driver);
    const word = longWord(300);
    const party = await saveLong(app, 'save_party', { name: word, kind: 'customer' }, 'parties', 'name');
    await saveLong(app, 'save_product', product(word), 'products', 'name');
    const vehicle = await vehicleWithModel(app, '44 ب 444 ایران 44', word, party);
    await call(driver, 'save_invoice', {
      input: {
        kind: 'sale', partyId: party, at: Math.floor(Date.now() / 1000) - 60, vehicleId: vehicle, odometer: 50000,
        items: [{ productId: null, title: 'تعویض تسمه', quantity: 1000, unitPrice: 300000, nextOdometer: 50010 }],
        discountAmount: 0, payments: [{ accountId: cash.id, amount: 300000 }], note: '',
      },
    });

    await openPage(driver, '#/vehicles', 'vehicles');
    await clickButton(driver, 'سررسید سرویس');
    await waitFor('the due row', async () => (await driver.findElements(By.css('[data-due-row]'))).length === 1);
    await settled(driver);
    const [table] = await onScreen(driver, '[data-dues-table] table');
    const [action] = await onScreen(driver, '[data-due-row] button');
    assert.ok(table.inside && action.inside, `the dues table and its action stay on screen: ${JSON.stringify({ table, action })}`);
    await bothThemes(driver, 'long-text-dues');

    await clickButton(driver, 'خودروها');
    await newInvoiceFor(driver, vehicle);
    await waitFor('the owner', async () => (await driver.findElements(By.css(`[data-invoice-form] [aria-label="${word} — تغییر"]`))).length > 0);
    await driver.findElement(By.css(`[data-invoice-form] [aria-label="${word} — تغییر"]`)).click();
    const list = await waitFor('the customer list', async () => (await driver.findElements(By.css('[role="listbox"][aria-label="طرفحسابها"]')))[0]);
    await settled(driver, list);
    const [fits] = await driver.executeScript('return [arguments[0].scrollWidth <= arguments[0].clientWidth]', list);
    assert.ok(fits, 'the customer list has no sideways scroll');
    const rows = await onScreen(driver, '[role="listbox"][aria-label="طرفحسابها"] [role="option"]');
    assert.ok(rows.length === 1 && rows[0].inside, `the customer row stays on screen: ${JSON.stringify(rows)}`);
    await bothThemes(driver, 'long-text-party-picker');
    await driver.findElement(By.css('[role="listbox"][aria-label="طرفحسابها"] [role="option"]')).click();

    await clickButton(driver, 'افزودن کالا', await invoiceForm(driver));
    const cards = await waitFor('the product cards', async () => (await driver.findElements(By.css('[data-product-cards]')))[0]);
    await settled(driver, cards);
    const [cardsFit] = await driver.executeScript('return [arguments[0].scrollWidth <= arguments[0].clientWidth]', cards);
    assert.ok(cardsFit, 'the product cards have no sideways scroll');
    await bothThemes(driver, 'long-text-product-picker');
  }),
);

test(
  'a plate handed over by the reception is drawn as a plate in the vehicle form, and typing starts at the model',
  inShop(async (app) => {
    const { driver } = app;
    await openPage(driver, '#/', 'dashboard');
    const card = await waitFor('the plate search', async () => (await driver.findElements(By.css('[data-plate-search]')))[0]);
    await focusLanded(driver, '[data-plate-search] [aria-label="دو رقم اول پلاک"]');
    await card.findElement(By.css('[aria-label="دو رقم اول پلاک"]')).sendKeys('44');
    await card.findElement(By.css('[aria-label="حرف پلاک"]')).sendKeys('ب');
    await focusLanded(driver, '[data-plate-search] [aria-label="سه رقم پلاک"]');
    await card.findElement(By.css('[aria-label="سه رقم پلاک"]')).sendKeys('123');
    const region = card.findElement(By.css('[aria-label="کد استان پلاک"]'));
    await region.sendKeys('55', Key.ENTER);
    const form = await waitFor('the vehicle form', async () => (await driver.findElements(By.css('[data-vehicle-form]')))[0]);
    await settled(driver, form);
    const [plate] = await driver.executeScript(`const form = document.querySelector('[data-vehicle-form]').getBoundingClientRect();
      const plate = document.querySelector('[data-vehicle-form] [role="group"].plate').getBoundingClientRect();
      return [{ plateWidth: plate.width, formWidth: form.width, offCentre: (plate.left + plate.right) / 2 - (form.left + form.right) / 2 }];`);
    assert.ok(plate.plateWidth < plate.formWidth * 0.6, `the plate keeps a plate's width: ${JSON.stringify(plate)}`);
    assert.ok(Math.abs(plate.offCentre) < 2, `the plate stands in the middle: ${JSON.stringify(plate)}`);
    await waitFor('focus on the model', async () => (await driver.executeScript('return document.activeElement?.id')) === 'vehicle-model');
    await form.findElement(By.id('vehicle-model')).sendKeys('پژو 405');
    assert.equal(await form.findElement(By.id('vehicle-model')).getAttribute('value'), 'پژو 405');
    await bothThemes(driver, 'long-text-vehicle-form-from-plate');
  }),
);
