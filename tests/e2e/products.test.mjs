// The products page through the real program: products with pictures chosen through the page's file
// input (a camera-sized JPEG and a PNG with transparency), read back and measured by ImageMagick; the
// stock count and its movement; filters and deleting; the ready-made list. Screenshots in light and dark
// go to build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { By, Key } from 'selenium-webdriver';
import { invoke, launch, steadyCount, waitFor } from './harness.mjs';
import { go, pastFirstRun, screenshot, waitForHeading } from './frame-helpers.mjs';

const run = promisify(execFile);
const pictures = mkdtempSync(join(tmpdir(), 'kilomark-pictures-'));
const PHOTO = join(pictures, 'photo.jpg');
const TRANSPARENT = join(pictures, 'transparent.png');
const NOT_A_PICTURE = join(pictures, 'notes.txt');

async function makePictures() {
  await run('convert', ['-size', '4000x3000', 'gradient:navy-orange', '-quality', '90', PHOTO]);
  // A red disc on a fully transparent ground: the corners are transparent black.
  await run('convert', ['-size', '600x300', 'xc:none', '-fill', 'red', '-draw', 'circle 300,150 300,60', TRANSPARENT]);
  const { stdout } = await run('identify', ['-format', '%[channels] %[pixel:p{0,0}]', TRANSPARENT]);
  assert.equal(stdout, 'srgba srgba(0,0,0,0)', 'the PNG really is transparent');
  writeFileSync(NOT_A_PICTURE, 'not a picture at all');
}

const button = (scope, text) => scope.findElement(By.xpath(`.//button[normalize-space()="${text}"]`));
const dialog = (driver) => driver.findElement(By.css('[role="dialog"]'));
const dialogOpen = (driver) => driver.executeScript(`return document.querySelector('[role="dialog"]') !== null`);
const bodyText = (driver) => driver.executeScript('return document.body.innerText');
// Rendered text whatever the opacity of an opening dialog (WebDriver's getText reads a fading-in one as '').
const textsOf = (driver, css) =>
  driver.executeScript(`return [...document.querySelectorAll(arguments[0])].map((e) => e.innerText)`, css);
const textOf = async (driver, css) => (await textsOf(driver, css))[0] ?? '';
// Counted in the page: WebKitWebDriver's findElements fails with a stale handle when a list is drawn again
// between its finding an element and answering.
const count = (driver, css) => driver.executeScript('return document.querySelectorAll(arguments[0]).length', css);
const field = (driver, css) => driver.findElement(By.css(css));
// Emptied by keys, as a user does (WebDriver's clear() fires no input event).
const emptyField = async (driver, css) => field(driver, css).sendKeys(Key.CONTROL, 'a', Key.NULL, Key.BACK_SPACE);

async function listProducts(driver) {
  const reply = await invoke(driver, 'list_products', {});
  assert.ok(reply.ok, reply.error);
  return reply.value;
}

/** The stored picture of a product, written to a file, with ImageMagick's reading of it. */
async function storedPicture(driver, productId, name) {
  const reply = await invoke(driver, 'get_product_image', { productId });
  assert.ok(reply.ok, reply.error);
  const bytes = Buffer.from(reply.value.bytes);
  const path = join(pictures, name);
  writeFileSync(path, bytes);
  const { stdout } = await run('identify', ['-format', '%m %w %h|%[pixel:p{0,0}]|%[pixel:p{240,120}]', path]);
  const [kind, corner, middle] = stdout.split('|');
  return { bytes, kind, corner, middle };
}

const channels = (pixel) => pixel.match(/\d+(\.\d+)?%?/g).map((v) => (v.endsWith('%') ? parseFloat(v) * 2.55 : Number(v)));

// A view under WebDriver hands every file chooser to the automation session, which answers a click with
// a cancel; WebDriver's own way of choosing a file is to send its path to the file input.
async function choosePicture(driver, source) {
  await driver.findElement(By.css('input[type="file"][aria-label="فایل تصویر کالا"]')).sendKeys(source);
}

async function waitForToast(driver, text) {
  await waitFor(`the notification "${text}"`, async () => (await bodyText(driver)).includes(text));
}

async function saveForm(driver) {
  await button(await dialog(driver), 'ذخیره').click();
  await waitFor('the form to close', async () => !(await dialogOpen(driver)));
}

const row = (driver, id) => driver.findElement(By.css(`[data-product-row="${id}"]`));

async function picturesFlow() {
  await makePictures();
  const app = await launch();
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    await go(driver, '#/products');
    await waitForHeading(driver, 'کالا و خدمات');
    await waitFor('the ready-made card', async () => (await count(driver, '[data-ready-made]')) > 0);

    // A new product starts from the search text.
    await waitFor('the search field', async () =>
      (await count(driver, 'input[aria-label="جستجوی کالا"]')) > 0,
    );
    await field(driver, 'input[aria-label="جستجوی کالا"]').sendKeys('  روغن موتور بهران ');
    await button(driver, 'کالای جدید').click();
    await waitFor('the form', () => dialogOpen(driver));
    assert.equal(await field(driver, '#product-name').getAttribute('value'), 'روغن موتور بهران');
    assert.equal(await field(driver, '#product-unit').getAttribute('value'), 'عدد');
    const units = await driver.executeScript(
      `return [...document.querySelectorAll('#product-units option')].map((o) => o.value)`);
    assert.equal(units.length, 13);
    await emptyField(driver, '#product-unit');
    await field(driver, '#product-unit').sendKeys('گالن');
    await field(driver, '#product-sale-price').sendKeys('450000');
    assert.equal(await field(driver, '#product-sale-price').getAttribute('value'), '450,000');
    await field(driver, '#product-buy-price').sendKeys('۳۸۰۰۰۰');
    await field(driver, 'input[aria-label="موجودی فعلی"]').sendKeys('2.5');
    await field(driver, 'input[aria-label="حد هشدار"]').sendKeys('3');
    await field(driver, '#product-interval').sendKeys('5000');
    await field(driver, '#product-service-name').sendKeys('تعویض روغن موتور');

    // Not a picture: a clear refusal, the form stays and nothing is chosen.
    await choosePicture(driver, NOT_A_PICTURE);
    await waitForToast(driver, 'این فایل تصویر نیست یا خوانده نمیشود');
    assert.equal((await count(driver, '[data-picture-preview]')), 0);

    await choosePicture(driver, PHOTO);
    await waitFor('the preview', async () => (await count(driver, '[data-picture-preview]')) > 0);
    await screenshot(driver, 'products-form-light.png');
    await saveForm(driver);
    await waitForToast(driver, 'کالا ذخیره شد');

    let [oil] = await listProducts(driver);
    assert.equal(oil.name, 'روغن موتور بهران');
    assert.equal(oil.code, '1001');
    assert.equal(oil.unit, 'گالن');
    assert.equal(oil.salePrice, 450000);
    assert.equal(oil.buyPrice, 380000);
    assert.equal(oil.stock, 2500);
    assert.equal(oil.lowStock, 3000);
    assert.equal(oil.serviceIntervalKm, 5000);
    assert.equal(oil.serviceName, 'تعویض روغن موتور');
    assert.notEqual(oil.imageVersion, null);
    const photo = await storedPicture(driver, oil.id, 'stored-photo.jpg');
    assert.deepEqual([...photo.bytes.subarray(0, 3)], [0xff, 0xd8, 0xff]);
    assert.equal(photo.kind, 'JPEG 480 360');

    // 2.5 at 380,000 is worth 950,000; at or below its warning level of 3 it is running low.
    await waitFor('the row', async () => (await count(driver, `[data-product-row="${oil.id}"]`)) > 0);
    assert.equal(await field(driver, '[data-figure="value"]').getText(), '950,000');
    assert.equal(await field(driver, '[data-figure="low"]').getText(), '1');
    assert.match(await row(driver, oil.id).getText(), /2\.5\s*گالن\s*رو به اتمام/);
    await waitFor('the thumbnail', () =>
      driver.executeScript(`return document.querySelector('[data-product-row="${oil.id}"] [data-product-thumb] img')?.complete === true`));

    // The transparent PNG is stored as a JPEG on white.
    await emptyField(driver, 'input[aria-label="جستجوی کالا"]');
    await button(driver, 'کالای جدید').click();
    await waitFor('the form', () => dialogOpen(driver));
    await field(driver, '#product-name').sendKeys('فیلتر هوا پژو');
    await choosePicture(driver, TRANSPARENT);
    await waitFor('the preview', async () => (await count(driver, '[data-picture-preview]')) > 0);
    await saveForm(driver);
    const stored = await listProducts(driver);
    const filter = stored.find((p) => p.name === 'فیلتر هوا پژو');
    assert.ok(filter, `the second product is stored: ${JSON.stringify(stored.map((p) => p.name))}`);
    assert.equal(filter.code, '1002');
    const png = await storedPicture(driver, filter.id, 'stored-png.jpg');
    assert.deepEqual([...png.bytes.subarray(0, 3)], [0xff, 0xd8, 0xff]);
    assert.equal(png.kind, 'JPEG 480 240');
    assert.ok(channels(png.corner).every((v) => v >= 245), `the transparent corner is white, not ${png.corner}`);
    const [r, g, b] = channels(png.middle);
    assert.ok(r > 200 && g < 60 && b < 60, `the disc stays red, not ${png.middle}`);

    // Editing: "remove" then a new choice stores the new picture; a new choice then "remove" removes it.
    await button(await row(driver, filter.id), 'ویرایش').click();
    await waitFor('the form', () => dialogOpen(driver));
    await button(await dialog(driver), 'حذف تصویر').click();
    await choosePicture(driver, PHOTO);
    await waitFor('the preview', async () => (await count(driver, '[data-picture-preview]')) > 0);
    await saveForm(driver);
    let edited = (await listProducts(driver)).find((p) => p.id === filter.id);
    assert.ok(edited.imageVersion > filter.imageVersion, 'a new picture version');
    assert.equal((await storedPicture(driver, filter.id, 'stored-replaced.jpg')).kind, 'JPEG 480 360');

    await button(await row(driver, filter.id), 'ویرایش').click();
    await waitFor('the form', () => dialogOpen(driver));
    await choosePicture(driver, TRANSPARENT);
    await waitFor('the preview', async () => (await count(driver, '[data-picture-preview]')) > 0);
    await button(await dialog(driver), 'حذف تصویر').click();
    await saveForm(driver);
    edited = (await listProducts(driver)).find((p) => p.id === filter.id);
    assert.equal(edited.imageVersion, null);
    assert.equal((await invoke(driver, 'get_product_image', { productId: filter.id })).error, 'این کالا تصویر ندارد');

    // The picture view.
    await driver.findElement(By.css(`button[aria-label="نمایش تصویر «روغن موتور بهران»"]`)).click();
    await waitFor('the picture view', () => dialogOpen(driver));
    assert.match(await textOf(driver, '[role="dialog"]'), /روغن موتور بهران\s*1001/);
    await driver.actions().sendKeys('\uE00C').perform(); // Escape
    await waitFor('the picture view to close', async () => !(await dialogOpen(driver)));

    // Counting: 2.5 in the program, 7 on the shelf.
    await button(await row(driver, oil.id), 'شمارش').click();
    await waitFor('the count', () => dialogOpen(driver));
    assert.equal(await button(await dialog(driver), 'ثبت موجودی').isEnabled(), false);
    assert.equal(await field(driver, 'input[aria-label="موجودی واقعی"]').getAttribute('value'), '2.5');
    await emptyField(driver, 'input[aria-label="موجودی واقعی"]');
    // A count past what a double holds reads exactly; Escape with a count typed asks, and staying keeps it.
    await field(driver, 'input[aria-label="موجودی واقعی"]').sendKeys('99999999999999');
    assert.match(await textOf(driver, '[data-stock-difference]'), /^اختلاف:\s*\+99,999,999,999,996\.5\s*گالن$/);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    const asked = await waitFor('the question', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
    assert.match(await asked.getText(), /^آنچه نوشتهاید پاک شود؟/);
    await button(asked, 'ادامه نوشتن').click();
    await waitFor('the question to close', async () => (await count(driver, '[role="alertdialog"]')) === 0);
    assert.equal((await field(driver, 'input[aria-label="موجودی واقعی"]').getAttribute('value')).replaceAll(',', ''), '99999999999999');
    await emptyField(driver, 'input[aria-label="موجودی واقعی"]');
    await field(driver, 'input[aria-label="موجودی واقعی"]').sendKeys('7');
    await field(driver, '#stock-count-note').sendKeys('شمارش پایان ماه');
    assert.match(await textOf(driver, '[data-stock-difference]'), /\+4\.5\s*گالن/);
    await screenshot(driver, 'products-count-light.png');
    await button(await dialog(driver), 'ثبت موجودی').click();
    await waitFor('the count to close', async () => !(await dialogOpen(driver)));
    await waitForToast(driver, 'موجودی ثبت شد');
    [oil] = (await listProducts(driver)).filter((p) => p.id === oil.id);
    assert.equal(oil.stock, 7000);

    // The movements: the count and the opening stock, newest first.
    await driver.findElement(By.css(`[data-product-row="${oil.id}"] button[aria-label="گردش کالا"]`)).click();
    await waitFor('the movements', async () => (await count(driver, '[data-stock-movements] li')) === 2);
    const movements = await textsOf(driver, '[data-stock-movements] li');
    assert.match(movements[0], /شمارش — شمارش پایان ماه[\s\S]*\+4\.5/);
    assert.match(movements[1], /شمارش — موجودی اولیه[\s\S]*\+2\.5/);
    await screenshot(driver, 'products-movements-light.png');
    await driver.actions().sendKeys('\uE00C').perform();
    await waitFor('the movements to close', async () => !(await dialogOpen(driver)));

    // Filters: the filter product tracks stock at 0 with no warning level, so it is finished but not
    // running low; the oil, at 7 above its level of 3, no longer runs low either.
    await waitFor('the low figure', async () => (await field(driver, '[data-figure="low"]').getText()) === '0');
    assert.equal(await field(driver, '[data-figure="value"]').getText(), '2,660,000');
    await driver.findElement(By.xpath('//*[@aria-label="فیلتر کالاها"]//button[normalize-space()="تمامشده"]')).click();
    await waitFor('the finished filter', async () =>
      (await count(driver, '[data-product-row]')) === 1 &&
      (await count(driver, `[data-product-row="${filter.id}"]`)) === 1);
    assert.match(await row(driver, filter.id).getText(), /تمام شد/);
    await driver.findElement(By.xpath('//*[@aria-label="فیلتر کالاها"]//button[normalize-space()="همه"]')).click();
    await field(driver, 'input[aria-label="جستجوی کالا"]').sendKeys('۱۰۰۱');
    await waitFor('the search by code', async () => (await count(driver, '[data-product-row]')) === 1);
    await field(driver, 'input[aria-label="جستجوی کالا"]').sendKeys('9');
    await waitFor('no match', async () => (await bodyText(driver)).includes('کالایی با این مشخصات پیدا نشد.'));
    await emptyField(driver, 'input[aria-label="جستجوی کالا"]');
    await waitFor('both rows', async () => (await count(driver, '[data-product-row]')) === 2);
    await screenshot(driver, 'products-page-light.png');

    // Dark theme: the page and the form.
    await driver.findElement(By.css('button[aria-label="حالت تیره"]')).click();
    await waitFor('the dark theme', () => driver.executeScript(`return document.documentElement.classList.contains('dark')`));
    await screenshot(driver, 'products-page-dark.png');
    await button(await row(driver, oil.id), 'ویرایش').click();
    await waitFor('the form', () => dialogOpen(driver));
    assert.equal((await count(driver, 'input[aria-label="موجودی فعلی"]')), 0, 'no opening stock when editing');
    await screenshot(driver, 'products-form-dark.png');
    await button(await dialog(driver), 'انصراف').click();
    await waitFor('the form to close', async () => !(await dialogOpen(driver)));

    // Deleting asks first; the row leaves the list.
    await button(await row(driver, filter.id), 'حذف').click();
    await waitFor('the confirmation', async () => (await bodyText(driver)).includes('کالای «فیلتر هوا پژو» حذف شود؟'));
    await button(driver.findElement(By.css('[role="alertdialog"]')), 'حذف').click();
    await waitFor('the row to leave', async () => (await count(driver, `[data-product-row="${filter.id}"]`)) === 0);
    assert.deepEqual((await listProducts(driver)).map((p) => p.name), ['روغن موتور بهران']);
  } finally {
    await app.stop();
  }
}

test('products with pictures: a photo and a transparent PNG, counted, moved, filtered and deleted', picturesFlow);

test('a new shop adds the ready-made list of seventeen items in order', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    await go(driver, '#/products');
    await waitForHeading(driver, 'کالا و خدمات');
    const card = await driver.findElement(By.css('[data-ready-made]'));
    await waitFor('the card', async () => /فهرست آماده خدمات اتوسرویس/.test(await card.getText()));
    assert.match(await bodyText(driver), /هنوز کالایی ثبت نشده است\./);
    await screenshot(driver, 'products-empty-light.png');

    await button(card, 'افزودن 17 قلم آماده').click();
    await waitForToast(driver, 'فهرست آماده اضافه شد؛ قیمتها را وارد کنید');
    await waitFor('seventeen rows', async () => (await count(driver, '[data-product-row]')) === 17);
    assert.equal((await count(driver, '[data-ready-made]')), 0, 'the card leaves once products exist');

    // Stored one after another in table order, so the codes follow that order.
    const byCode = (await listProducts(driver)).sort((a, b) => Number(a.code) - Number(b.code));
    assert.deepEqual(byCode.map((p) => p.code), Array.from({ length: 17 }, (_, i) => String(1001 + i)));
    assert.deepEqual(
      byCode.slice(0, 3).map((p) => [p.name, p.unit, p.serviceIntervalKm, p.serviceName, p.trackStock]),
      [
        ['روغن موتور فله (لیتری)', 'لیتر', 5000, 'تعویض روغن موتور', false],
        ['روغن موتور گالن 4 لیتری', 'گالن', 5000, 'تعویض روغن موتور', false],
        ['روغن موتور گالن 3.5 لیتری', 'گالن', 5000, 'تعویض روغن موتور', false],
      ],
    );
    assert.deepEqual(byCode.at(-1), { ...byCode.at(-1), name: 'اجرت تعمیر', unit: 'مورد', serviceIntervalKm: 0, salePrice: 0 });
    await screenshot(driver, 'products-ready-made-light.png');
  } finally {
    await app.stop();
  }
});

test('a long list draws its first rows and more as the user scrolls to the end', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    for (let i = 1; i <= 250; i++) {
      const reply = await invoke(driver, 'save_product', {
        input: { id: null, code: '', name: `کالای ${String(i).padStart(3, '0')}`, unit: 'عدد', salePrice: i, buyPrice: 0,
          trackStock: false, lowStock: 0, serviceIntervalKm: 0, serviceName: '', stock: 0, imageVersion: null },
      });
      assert.ok(reply.ok, reply.error);
    }
    await go(driver, '#/products');
    await waitForHeading(driver, 'کالا و خدمات');
    await driver.executeScript(`window.dispatchEvent(new Event('kilomark-data-changed'))`);
    const rowCount = () => driver.executeScript(`return document.querySelectorAll('[data-product-row]').length`);
    await waitFor('the first rows', async () => (await field(driver, '[data-figure="count"]').getText()) === '250');
    // The first rows fill the view (the last one reaches past its bottom edge); no more are drawn before the
    // user scrolls.
    const firstRows = await steadyCount(driver, '[data-product-row]');
    assert.ok(firstRows < 250, `only the first rows are drawn (${firstRows})`);
    assert.ok(
      await driver.executeScript(`const rows = document.querySelectorAll('[data-product-row]');
        return rows[rows.length - 1].getBoundingClientRect().bottom >= document.querySelector('[data-app-main]').getBoundingClientRect().bottom;`),
      'the first rows fill the view',
    );

    const scrollToEnd = () => driver.executeScript(`const main = document.querySelector('[data-app-main]');
      main.scrollTop = main.scrollHeight;`);
    await scrollToEnd();
    await waitFor('more rows', async () => (await rowCount()) > firstRows);
    await waitFor('every row', async () => {
      await scrollToEnd();
      return (await rowCount()) === 250;
    });
    assert.match(await textOf(driver, '[data-product-row]:last-child'), /کالای 250/);

    // A search reaches every product, drawn or not; emptying it starts from the first rows again.
    await field(driver, 'input[aria-label="جستجوی کالا"]').sendKeys('کالای 249');
    await waitFor('the match', async () => (await rowCount()) === 1);
    await emptyField(driver, 'input[aria-label="جستجوی کالا"]');
    await waitFor('the first rows again', async () => (await rowCount()) === firstRows);
  } finally {
    await app.stop();
  }
});
