// The window's own close (its close button, Alt+F4: a WM_DELETE_WINDOW message) never loses typed work:
// a vehicle's sale is kept as its open invoice, as closing the form keeps it, and a form with typed work
// asks the Escape question, the window closing only when the clerk chooses to leave.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { readFileSync } from 'node:fs';
import { alive, childrenOf, closeMainWindow, killIfAlive, launch, programWindows, waitFor } from './harness.mjs';
import { go, inShop, pastFirstRun } from './frame-helpers.mjs';
import { call, clickButton, textOf } from './books-helpers.mjs';
import { addProduct, addVehicle, invoiceForm, lineCount, newInvoiceFor, pickProducts } from './workshop-helpers.mjs';

const QUESTION = 'آنچه نوشتهاید پاک شود؟';

const programEnds = (app) => waitFor('the program to end', () => !alive(app.programPid), { timeout: 30_000 });

/** The Escape question, once it is shown. */
const question = (driver) =>
  waitFor('the question', async () => {
    for (const dialog of await driver.findElements(By.css('[role="alertdialog"]'))) {
      if ((await textOf(dialog)).startsWith(QUESTION)) return dialog;
    }
    return null;
  });

test('closing the window on a vehicle\'s sale keeps it as the vehicle\'s open invoice, odometer and lines', async () => {
  const app = await launch();
  let vehicle;
  try {
    const { driver } = app;
    await pastFirstRun(driver);
    const oil = await addProduct(driver, 'روغن موتور');
    vehicle = await addVehicle(driver, '12 ب 345 ایران 67', 'سمند');
    await go(driver, '#/vehicles');
    const form = await newInvoiceFor(driver, vehicle);
    await waitFor('the odometer focused', async () => (await driver.executeScript('return document.activeElement?.id')) === 'invoice-odometer');
    await driver.switchTo().activeElement().sendKeys('139200');
    await pickProducts(driver, [oil]);
    await clickButton(driver, 'قلم دستی (بدون کالا)', form);
    const title = await waitFor('the hand line', async () => (await form.findElements(By.css('input[aria-label="شرح قلم"]')))[0]);
    await title.sendKeys('تعویض لنت');
    await waitFor('both lines', async () => (await lineCount(driver)) === 2);

    await closeMainWindow();
    await programEnds(app);
  } finally {
    await app.stop();
  }

  const again = await launch({ home: app.home });
  try {
    await pastFirstRun(again.driver);
    const kept = await call(again.driver, 'get_invoice_draft', { vehicleId: vehicle });
    assert.ok(kept, 'the open invoice is kept');
    assert.equal(kept.itemCount, 2);
    assert.match(kept.data, /تعویض لنت/);
    assert.match(kept.data, /139200/);
    await go(again.driver, '#/vehicles');
    await newInvoiceFor(again.driver, vehicle);
    await waitFor('the open invoice to come back', async () => (await lineCount(again.driver)) === 2);
  } finally {
    await again.stop();
  }
});

test('closing the window on an unsaved new vehicle asks as Escape does: staying keeps what was typed, leaving closes', inShop(async (driver, app) => {
  await go(driver, '#/vehicles');
  await clickButton(driver, 'خودرو جدید');
  const model = await waitFor('the vehicle form', async () => (await driver.findElements(By.css('[data-vehicle-form] #vehicle-model')))[0]);
  await model.sendKeys('پژو 206');

  await closeMainWindow();
  await clickButton(driver, 'ادامه نوشتن', await question(driver));
  await waitFor('the question to close', async () => (await driver.findElements(By.css('[role="alertdialog"]'))).length === 0);
  assert.equal(await model.getAttribute('value'), 'پژو 206', 'what was typed is still there');
  assert.ok(alive(app.programPid), 'the program goes on');
  assert.equal((await programWindows()).main?.mapped, true, 'the window is still shown');

  // Asked again, the question stays while a second close comes, and leaving closes the window.
  await closeMainWindow();
  const asked = await question(driver);
  await closeMainWindow();
  assert.equal(await model.getAttribute('value'), 'پژو 206');
  // The click's own answer may never come: the program ends under it.
  await clickButton(driver, 'بستن بدون ذخیره', asked).catch(() => {});
  await programEnds(app);
}));

test('closing the window with nothing typed, on a sale without lines, closes at once', inShop(async (driver, app) => {
  await clickButton(driver, 'فاکتور بدون خودرو');
  await invoiceForm(driver);
  await closeMainWindow();
  await programEnds(app);
}));

test('a page that does not answer never keeps the window open: the close goes through within its wait', async () => {
  const app = await launch();
  let page = null;
  try {
    await pastFirstRun(app.driver);
    page = childrenOf(app.programPid).find((pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('WebKitWebProcess'));
    assert.ok(page, 'the page\'s process is found');
    process.kill(page, 'SIGSTOP');
    await closeMainWindow();
    await programEnds(app);
  } finally {
    if (page && alive(page)) killIfAlive(page, 'SIGKILL');
    await app.stop();
  }
});
