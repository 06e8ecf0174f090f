// What the clerk types stays what was typed, through the real program at its own window size: an amount
// edited in its middle is stored as shown, a figure past its limit is kept and refused rather than cut,
// Ctrl+Z takes typing back, typed forms survive a stray Escape or "انصراف", and the passcode prompt takes
// the keys at once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { invoke, settled, waitFor } from './harness.mjs';
import { byId, go, inShop, lockShown, waitForHeading } from './frame-helpers.mjs';
import { call, chord, clickButton, dialogCount, hintOf, midnight, press, shows, textOf } from './books-helpers.mjs';
import { addVehicle, invoiceForm, lineCount, newInvoiceFor, twoAccounts, walkInHandLine } from './workshop-helpers.mjs';

test('an amount edited in its middle is stored as shown; Escape on a walk-in sale with a line asks and keeps it', inShop(async (driver) => {
  const form = await walkInHandLine(driver, 'تعویض روغن');
  const price = await form.findElement(By.css('input[aria-label="قیمت واحد"]'));
  await price.click();
  await price.sendKeys('1250000');
  await shows(driver, price, '1,250,000|');

  // The caret after "1,2", Backspace, then 3: the digit replaced where the caret stood.
  await driver.executeScript('arguments[0].setSelectionRange(3, 3)', price);
  await press(driver, Key.BACK_SPACE);
  await shows(driver, price, '1|50,000');
  await press(driver, '3');
  await shows(driver, price, '1,3|50,000');
  // A comma typed as a key is dropped with a word, and the caret stays.
  await press(driver, ',');
  await shows(driver, price, '1,3|50,000');
  assert.equal(await hintOf(driver, price), 'فقط رقم وارد کنید');

  // Escape asks; going on with the form keeps the line.
  await form.sendKeys(Key.ESCAPE);
  const question = await waitFor('the question', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
  assert.ok((await textOf(question)).startsWith('آنچه نوشتهاید پاک شود؟'), await textOf(question));
  await clickButton(driver, 'ادامه نوشتن', question);
  await waitFor('the question to close', async () => (await dialogCount(driver)) === 1);
  assert.equal(await lineCount(driver), 1, 'the line is still there');
  assert.equal(await price.getAttribute('value'), '1,350,000');

  await driver.findElement(By.xpath('//button[starts-with(normalize-space(), "ثبت فروش")]')).click();
  const [row] = await waitFor('the stored sale', async () => {
    const rows = await call(driver, 'list_invoices', { kind: 'sale', partyId: null, from: await midnight(driver), to: await midnight(driver, 1) });
    return rows.length ? rows : null;
  });
  const stored = await call(driver, 'get_invoice', { id: row.id });
  assert.deepEqual(stored.items.map((line) => [line.title, line.unitPrice]), [['تعویض روغن', 1_350_000]]);
}));

test('a walk-in sale asks before its "انصراف" or a click outside throws its line away, and goes on yes', inShop(async (driver) => {
  await clickButton(driver, 'فاکتور بدون خودرو');
  const form = await invoiceForm(driver);
  await clickButton(driver, 'قلم دستی (بدون کالا)', form);
  await waitFor('the line', async () => (await lineCount(driver)) === 1);
  await clickButton(driver, 'انصراف', form);
  const asked = await waitFor('the question', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
  await clickButton(driver, 'ادامه نوشتن', asked);
  await waitFor('the question to close', async () => (await dialogCount(driver)) === 1);
  assert.equal(await lineCount(driver), 1, 'the line is still there');
  // A click on the overlay beside the form, at the window's top left corner.
  await driver.actions().move({ x: 4, y: 4, origin: 'viewport' }).click().perform();
  const question = await waitFor('the question', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
  await clickButton(driver, 'بستن بدون ذخیره', question);
  await waitFor('every dialog to close', async () => (await dialogCount(driver)) === 0);
}));

test("a service interval typed past the largest reading keeps every digit, says the limit and is never saved; Ctrl+Z undoes typing", inShop(async (driver) => {
  await go(driver, '#/products');
  await waitForHeading(driver, 'کالا و خدمات');
  await clickButton(driver, 'کالای جدید');
  const form = await waitFor('the product form', async () => (await driver.findElements(By.css('[data-product-form]')))[0]);
  const name = await form.findElement(By.id('product-name'));
  await name.sendKeys('روغن');
  const interval = await form.findElement(By.id('product-interval'));
  await interval.click();
  await interval.sendKeys('10000000');
  await shows(driver, interval, '10,000,000|');
  assert.equal(await hintOf(driver, interval), 'بیشتر از 9,999,999 پذیرفته نیست');
  // Tab keeps the figure and the limit; Enter in the field saves nothing.
  await press(driver, Key.TAB);
  await chord(driver, Key.SHIFT, Key.TAB);
  await waitFor('the interval focused again', () => driver.executeScript('return document.activeElement.id === "product-interval"'));
  assert.equal(await interval.getAttribute('value'), '10,000,000');
  assert.equal(await hintOf(driver, interval), 'بیشتر از 9,999,999 پذیرفته نیست');
  await press(driver, Key.ENTER);
  await settled(driver);
  assert.equal((await driver.findElements(By.css('[data-product-form]'))).length, 1, 'the form stays open');
  assert.deepEqual((await call(driver, 'list_products')).map((p) => p.name), [], 'nothing was saved');

  // Ctrl+Z takes back typing: in the amount field the whole run of digits, in the name the words typed on.
  await press(driver, Key.END, Key.BACK_SPACE);
  await shows(driver, interval, '1,000,000|');
  await chord(driver, Key.CONTROL, 'z');
  await shows(driver, interval, '10,000,000|');
  await chord(driver, Key.CONTROL, 'z');
  await shows(driver, interval, '|');
  await press(driver, '5000');
  await name.click();
  await press(driver, Key.END, ' موتور');
  await waitFor('the name typed on', async () => (await name.getAttribute('value')) === 'روغن موتور');
  await chord(driver, Key.CONTROL, 'z');
  await waitFor('the earlier name back', async () => (await name.getAttribute('value')) === 'روغن');
  await press(driver, Key.ENTER);
  const [stored] = await waitFor('the product saved', async () => {
    const rows = await call(driver, 'list_products');
    return rows.length ? rows : null;
  });
  assert.deepEqual([stored.name, stored.serviceIntervalKm], ['روغن', 5000]);

  const refused = await invoke(driver, 'save_product', {
    input: { id: null, code: '', name: 'فیلتر', unit: 'عدد', salePrice: 0, buyPrice: 0, trackStock: false, lowStock: 0,
      serviceIntervalKm: 10_000_000, serviceName: '', stock: 0 },
  });
  assert.deepEqual([refused.ok, refused.error], [false, 'فاصله سرویس بیش از اندازه بزرگ است']);
}));

test('Escape in the vehicle form, the account form and a vehicle sale with only a note asks, and going on keeps the text', inShop(async (driver) => {
  const car = await addVehicle(driver, '12 ب 345 ایران 67', 'پراید');
  const forms = [
    { hash: '#/vehicles', button: 'خودرو جدید', field: 'vehicle-model', text: 'پژو 206' },
    { hash: '#/settings/accounts', button: 'حساب جدید', field: 'account-name', text: 'کارتخوان ملت' },
    { hash: '#/vehicles', open: () => newInvoiceFor(driver, car), field: 'invoice-note', text: 'صدای ترمز' },
  ];
  for (const { hash, button, open, field, text } of forms) {
    await go(driver, hash);
    if (open) await open();
    else await clickButton(driver, button);
    const input = await waitFor(`the ${field} field`, async () => (await driver.findElements(By.id(field)))[0]);
    await input.click();
    await input.sendKeys(text);
    await press(driver, Key.ESCAPE);
    const question = await waitFor(`the question over ${field}`, async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
    await clickButton(driver, 'ادامه نوشتن', question);
    await waitFor('the question to close', async () => (await dialogCount(driver)) === 1);
    assert.equal(await input.getAttribute('value'), text);
    await press(driver, Key.ESCAPE);
    await clickButton(driver, 'بستن بدون ذخیره', await waitFor('the question again', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]));
    await waitFor('every dialog to close', async () => (await dialogCount(driver)) === 0);
  }
}));

test('the passcode prompt takes the keys after a rail click, and again empty after a wrong code', inShop(async (driver) => {
  await call(driver, 'set_settings_password', { currentPassword: null, newPassword: '123456' });
  await go(driver, '#/');
  await waitForHeading(driver, 'پذیرش');
  await driver.findElement(By.css('nav button[aria-label="گزارشها"]')).click();
  await waitFor('the lock', () => lockShown(driver));
  const focused = () =>
    driver.executeScript(`const field = document.getElementById('app-pin-input');
      return document.activeElement === field && field.selectionStart === 0 ? field.value : null;`);
  await waitFor('the first cell to take the keys', async () => (await focused()) === '');
  // Typed into whatever has the focus, as a clerk types without clicking.
  await driver.switchTo().activeElement().sendKeys('111111');
  await waitFor('the refusal', async () => (await driver.findElements(By.css('[data-gate-error]'))).length > 0);
  await waitFor('the cells emptied with the keys back in them', async () => (await focused()) === '');
  await driver.switchTo().activeElement().sendKeys('123456');
  await waitForHeading(driver, 'گزارشها');

  // Home and another page: a fresh prompt with no digits or refusal of the last visit.
  await go(driver, '#/');
  await waitForHeading(driver, 'پذیرش');
  await driver.findElement(By.css('nav button[aria-label="چکها"]')).click();
  await waitFor('the lock', () => lockShown(driver));
  await driver.switchTo().activeElement().sendKeys('999999');
  await waitFor('the refusal', async () => (await driver.findElements(By.css('[data-gate-error]'))).length > 0);
  await go(driver, '#/');
  await waitForHeading(driver, 'پذیرش');
  await driver.findElement(By.css('nav button[aria-label="مشتریها"]')).click();
  await waitFor('the lock', () => lockShown(driver));
  await waitFor('an empty prompt with the keys', async () => (await focused()) === '');
  assert.equal((await driver.findElements(By.css('[data-gate-error]'))).length, 0, 'the last refusal is not shown again');
  assert.ok(await byId(driver, 'app-pin-input'));
}));
