// An amount field holds the figure the clerk typed and no other, through the real program: a click into it
// selects the whole figure as the focus by keys does, a refused save leaves its text and its word as they
// were, keys typed 5 ms apart all arrive in every amount field of every form, a total past the largest
// amount is shown exactly and named as the problem beside it; and the shop's details typed on the settings
// page ask before a page chosen in the rail throws them away.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { settled, waitFor } from './harness.mjs';
import { go, inShop, waitForHeading } from './frame-helpers.mjs';
import { call, chord, clickButton, dialogCount, hintOf, press, shows, textOf } from './books-helpers.mjs';
import { addProduct, invoiceForm, twoAccounts, walkInHandLine } from './workshop-helpers.mjs';
import { FIELDS_CSS, FORMS, figureShop, formsWithFigureFields, leaveForm, openForm } from './figure-forms.mjs';

/** Types `text` into the focused field one key at a time, `ms` apart, as a fast typist or a scanner does. */
async function typeSpaced(driver, text, ms) {
  let actions = driver.actions();
  for (const key of text) actions = actions.keyDown(key).keyUp(key).pause(ms);
  await actions.perform();
}
const valueIs = (driver, field, want, what) =>
  waitFor(`${what} to read ${want}`, async () => (await field.getAttribute('value')) === want, { timeout: 5000 }).catch(async () =>
    assert.fail(`${what} reads ${await field.getAttribute('value')}, not ${want}`));

test('a click into an amount field selects its figure, so the next digit replaces it', inShop(async (driver) => {
  const form = await walkInHandLine(driver, 'اجرت');
  const price = await form.findElement(By.css('input[aria-label="قیمت واحد"]'));
  const quantity = await form.findElement(By.css('input[aria-label="تعداد"]'));
  await price.click();
  await press(driver, '45000');
  await valueIs(driver, price, '45,000', 'the unit price');
  await press(driver, Key.TAB);
  // Back with the mouse, at the figure's middle, then a digit: the figure is replaced, never joined.
  for (const [field, want] of [[price, '9'], [quantity, '3']]) {
    await driver.actions().move({ origin: field }).click().perform();
    await waitFor('the figure selected', () =>
      driver.executeScript('const f = arguments[0]; return document.activeElement === f && f.selectionStart === 0 && f.selectionEnd === f.value.length && f.value !== ""', field));
    await press(driver, want);
    await valueIs(driver, field, want, 'the field clicked into');
  }
}));

// The field regroups its figure as an edit of the web view, not by a script's write into the field (which
// costs a frame four times dearer); the edit fires its own input events at the field, yet the form around it
// still hears one input per key (none for the field's own undo, as before), no hint comes from the field
// taking its own rewrite for a key, and Ctrl+Z / Ctrl+Y reach the field's history and not the web view's,
// which holds the rewrites too. A digit of the Persian layout is typed as the Latin one, by an edit as well.
test('an amount field regroups its figure key by key: the caret where the key left it, one input per key for its form, its own undo', inShop(async (driver) => {
  const form = await walkInHandLine(driver, 'اجرت');
  const quantity = await form.findElement(By.css('input[aria-label="تعداد"]'));
  const price = await form.findElement(By.css('input[aria-label="قیمت واحد"]'));
  await driver.executeScript('arguments[0].focus(); arguments[0].select()', quantity);
  await press(driver, '2');
  const total = await form.findElement(By.css('[data-invoice-total]'));
  await driver.executeScript('window.__formInputs = 0; arguments[0].addEventListener("input", () => window.__formInputs++)', form);
  // Writes of the price's text by a script, counted where the page's own writes land.
  await driver.executeScript(`window.__writes = 0; const field = arguments[0];
    const { get, set } = Object.getOwnPropertyDescriptor(field, 'value') ?? Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
    Object.defineProperty(field, 'value', { configurable: true, get() { return get.call(this); }, set(text) { window.__writes++; set.call(this, text); } });`, price);
  await driver.executeScript('arguments[0].focus(); arguments[0].select()', price);

  /** Sends the keys, then waits for the price to read `marked` ("15,9|00,000": the caret after "15,9") and
   * the total beside to follow it; checks what the form heard meanwhile, the script writes, and that no hint came. */
  const step = async (keys, marked, formInputs, writes = 0) => {
    const [heard, written] = await driver.executeScript('return [window.__formInputs, window.__writes]');
    await keys();
    await shows(driver, price, marked);
    const twice = (2n * BigInt(marked.replace(/[,|]/g, ''))).toLocaleString('en-US');
    await waitFor(`the total to read ${twice}`, async () => (await textOf(total)) === twice, { timeout: 5000 });
    assert.equal(await driver.executeScript('return window.__formInputs') - heard, formInputs, `inputs the form heard for ${marked}`);
    assert.equal(await driver.executeScript('return window.__writes') - written, writes, `script writes of the price for ${marked}`);
    assert.equal(await hintOf(driver, price), null, `no hint at ${marked}`);
  };

  for (const figure of ['1', '15', '150', '1,500', '15,000', '150,000', '1,500,000']) await step(() => press(driver, figure.at(-1)), `${figure}|`, 1);
  await driver.executeScript('arguments[0].setSelectionRange(3, 3)', price);
  await step(() => press(driver, '9'), '15,9|00,000', 1);
  await driver.executeScript('arguments[0].setSelectionRange(3, 3)', price);
  await step(() => press(driver, Key.BACK_SPACE), '1|,900,000', 1);

  // A figure in Persian digits pasted over the whole figure, copied by the web view from a note of the form's.
  await driver.executeScript(`const note = document.createElement('textarea'); note.id = 'pasted-figure';
    arguments[0].append(note); note.value = '۱۲۳۴۵'; note.focus(); note.select();`, form);
  await chord(driver, Key.CONTROL, 'c');
  await driver.executeScript('document.getElementById("pasted-figure").remove(); arguments[0].focus(); arguments[0].select()', price);
  // The page's rule for Persian digits writes the Latin ones itself; the grouping is an edit.
  await step(() => chord(driver, Key.CONTROL, 'v'), '12,345|', 1, 1);

  await step(() => chord(driver, Key.CONTROL, 'z'), '1,900,000|', 0);
  await step(() => chord(driver, Key.CONTROL, 'y'), '12,345|', 0);

  // The Persian keyboard layout's digits go in as Latin ones by an edit too: no script write, one input a key.
  await driver.executeScript('arguments[0].select()', price);
  for (const figure of ['۲', '۲۵', '۲۵۰', '۲,۵۰۰']) await step(() => press(driver, figure.at(-1)), `${figure.replace(/[۰-۹]/g, (d) => d.charCodeAt(0) - 0x6f0)}|`, 1);
}));

test('a figure past its limit keeps its digits and its word through a refused Ctrl+Enter, and Enter saves nothing', inShop(async (driver) => {
  await go(driver, '#/products');
  await waitForHeading(driver, 'کالا و خدمات');
  await clickButton(driver, 'کالای جدید');
  const form = await waitFor('the product form', async () => (await driver.findElements(By.css('[data-product-form]')))[0]);
  await form.findElement(By.id('product-name')).sendKeys('روغن');
  const interval = await form.findElement(By.id('product-interval'));
  await interval.click();
  await interval.sendKeys('10000000');
  for (const keys of [() => chord(driver, Key.CONTROL, Key.ENTER), () => press(driver, Key.ENTER)]) {
    await keys();
    await settled(driver);
    assert.equal(await interval.getAttribute('value'), '10,000,000');
    assert.equal(await hintOf(driver, interval), 'بیشتر از 9,999,999 پذیرفته نیست');
    assert.equal((await driver.findElements(By.css('[data-product-form]'))).length, 1, 'the form stays open');
    assert.deepEqual(await call(driver, 'list_products'), [], 'nothing was saved');
  }
}));

test('keys typed 5 ms apart all arrive in every amount field of every form, the first hand line of a sale among them', inShop(async (driver) => {
  const withFields = formsWithFigureFields();
  assert.deepEqual(withFields.filter((file) => !(file in FORMS)), [], 'every form with an amount field is opened here');
  const ids = await figureShop(driver);
  let typed = 0;
  for (const [file, open] of Object.entries(FORMS)) {
    if (!open) continue;
    const form = await openForm(driver, file, ids);
    const fields = await form.findElements(By.css(FIELDS_CSS));
    assert.ok(fields.length > 0, `${file} shows its figure fields`);
    for (const [index, field] of fields.entries()) {
      if (!(await field.isDisplayed()) || !(await field.isEnabled())) continue;
      await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].focus(); arguments[0].select()', field);
      await typeSpaced(driver, '350000', 5);
      const decimal = (await field.getAttribute('inputmode')) === 'decimal';
      await valueIs(driver, field, decimal ? '350000' : '350,000', `field ${index} (${await field.getAttribute('aria-label') ?? await field.getAttribute('id')}) of ${file}`);
      typed++;
    }
    await leaveForm(driver);
  }
  assert.ok(typed >= 12, `typed into ${typed} fields`);
}));

test('the first hand line written from the product picker takes every key of its unit price typed 5 ms apart', inShop(async (driver) => {
  await twoAccounts(driver);
  await addProduct(driver, 'روغن موتور');
  await go(driver, '#/');
  await clickButton(driver, 'فاکتور بدون خودرو');
  const form = await invoiceForm(driver);
  await waitFor('the focus on "افزودن کالا"', () => driver.executeScript('return document.activeElement?.hasAttribute("data-add-products")'));
  // Letters typed on "افزودن کالا" are the picker's search; no product has them, so the picker offers a hand line.
  await typeSpaced(driver, 'xyz', 5);
  const picker = await waitFor('the picker', async () => (await driver.findElements(By.css('[data-product-picker]')))[0]);
  const free = await waitFor('the hand line button', async () => (await picker.findElements(By.xpath('.//button[normalize-space()="افزودن «xyz» بهصورت قلم دستی"]')))[0]);
  // The click and then at once, as a clerk who knows the form: past the title, "کسر قیمت" and the quantity
  // to the price, and the price.
  let keys = driver.actions().move({ origin: free }).click();
  for (const key of [Key.TAB, Key.TAB, Key.TAB, ...'350000']) keys = keys.pause(5).keyDown(key).keyUp(key);
  await keys.perform();
  const price = await form.findElement(By.css('input[aria-label="قیمت واحد"]'));
  await valueIs(driver, price, '350,000', "the first line's unit price");
  assert.equal(await form.findElement(By.css('input[aria-label="شرح قلم"]')).getAttribute('value'), 'xyz', 'the title is as the picker gave it');
  assert.equal((await driver.findElements(By.css('[data-product-picker]'))).length, 0, 'no picker opened again');
}));

test('a purchase line past every limit shows its total exactly, held at the largest figure, and says the total is the problem', inShop(async (driver) => {
  await twoAccounts(driver);
  await go(driver, '#/');
  await clickButton(driver, 'خرید');
  const form = await invoiceForm(driver);
  await clickButton(driver, 'قلم دستی (بدون کالا)', form);
  const title = await waitFor('the line', async () => (await form.findElements(By.css('input[aria-label="شرح قلم"]')))[0]);
  await title.sendKeys('قطعه');
  const quantity = await form.findElement(By.css('input[aria-label="تعداد"]'));
  await driver.executeScript('arguments[0].focus(); arguments[0].select()', quantity);
  await press(driver, '99999999999');
  const price = await form.findElement(By.css('input[aria-label="قیمت واحد"]'));
  await price.click();
  await press(driver, '999999999999999');
  await valueIs(driver, price, '999,999,999,999,999', 'the unit price');
  const total = await waitFor('the total', async () => (await form.findElements(By.css('[data-invoice-total]')))[0]);
  await waitFor('the total held at the largest figure', async () => (await textOf(total)) === '9,223,372,036,854,775,807');
  assert.equal(await textOf(await form.findElement(By.css('[data-invoice-total-refused]'))), 'جمع فاکتور بیش از اندازه بزرگ است');
  assert.equal(await textOf(await form.findElement(By.css('[data-invoice-problem]'))), 'جمع فاکتور بیش از اندازه بزرگ است');
  const save = await form.findElement(By.xpath('.//button[starts-with(normalize-space(), "ثبت خرید")]'));
  assert.equal(await save.isEnabled(), false, 'save is refused');
  // The label beside the total reads on one line.
  const labelLines = await driver.executeScript(`const label = [...arguments[0].querySelectorAll('span')].find((s) => s.textContent.trim() === 'مبلغ نهایی');
    const range = document.createRange(); range.selectNodeContents(label);
    return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;`, form);
  assert.equal(labelLines, 1, 'the label is one line');
  // Within the limit the same line is exact to the unit: 3 units at 333,333,333,333,333 is 999,999,999,999,999.
  await driver.executeScript('arguments[0].focus(); arguments[0].select()', quantity);
  await press(driver, '3');
  await driver.executeScript('arguments[0].focus(); arguments[0].select()', price);
  await press(driver, '333333333333333');
  await waitFor('the exact total', async () => (await textOf(total)) === '999,999,999,999,999');
  assert.equal((await form.findElements(By.css('[data-invoice-total-refused]'))).length, 0);
}));

test('shop details typed on the settings page ask before a rail page throws them away; going on keeps every value', inShop(async (driver) => {
  await go(driver, '#/settings');
  await waitForHeading(driver, 'تنظیمات');
  const name = await waitFor('the shop name', async () => (await driver.findElements(By.id('settings-shop-name')))[0]);
  const stored = await name.getAttribute('value');
  const typed = { 'settings-shop-name': 'تعمیرگاه محمدی', 'settings-shop-phone': '02144556677', 'settings-shop-address': 'تهران، خیابان آزادی', 'settings-shop-note': 'شش ماه ضمانت' };
  for (const [id, text] of Object.entries(typed)) {
    const field = await driver.findElement(By.id(id));
    await field.click();
    await driver.executeScript('arguments[0].select()', field);
    await field.sendKeys(text);
  }
  const rail = () => driver.findElement(By.css('nav[aria-label="ناوبری اصلی"] button[aria-label="گزارشها"]')).click();
  await rail();
  const question = await waitFor('the question', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
  assert.ok((await textOf(question)).startsWith('آنچه نوشتهاید پاک شود؟'), await textOf(question));
  await clickButton(driver, 'ادامه نوشتن', question);
  await waitFor('the question to close', async () => (await dialogCount(driver)) === 0);
  assert.equal(await driver.executeScript('return location.hash'), '#/settings');
  for (const [id, text] of Object.entries(typed)) assert.equal(await driver.findElement(By.id(id)).getAttribute('value'), text, id);

  await rail();
  await clickButton(driver, 'بستن بدون ذخیره', await waitFor('the question again', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]));
  await waitForHeading(driver, 'گزارشها');
  await go(driver, '#/settings');
  const again = await waitFor('the shop name again', async () => (await driver.findElements(By.id('settings-shop-name')))[0]);
  await waitFor('the stored name back', async () => (await again.getAttribute('value')) === stored);
  // Nothing typed: the rail moves at once.
  await rail();
  await waitForHeading(driver, 'گزارشها');
  assert.equal(await dialogCount(driver), 0);
}));
