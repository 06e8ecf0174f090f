// A shop as a workshop really writes it (mobile numbers, notes of a hundred-odd characters, long category
// names, words that mix Persian with Latin letters and digits) on every page of the route table and in the
// dialogs its rows open, at the window's default and smallest size and at every step of the interface
// scale a clerk is likely to choose: no figure (an amount, a count, a mobile number, a plate, a code, a date,
// a kilometre) is drawn on more than one line, no word of 12 letters or fewer is broken, nothing scrolls
// sideways or sticks out (the rules of layout-rules.mjs). One program start; the sizes and scales are
// switched in the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { repoRoot, waitFor } from './harness.mjs';
import { go, inShop, screenshot } from './frame-helpers.mjs';
import { call, dialogCount, midnight } from './books-helpers.mjs';
import { product } from './workshop-helpers.mjs';
import { PROBLEMS, SCALE_KEY, reload, windowSize } from './layout-rules.mjs';
import { FIELDS_CSS, FORMS, figureShop, formsWithFigureFields, leaveForm, openForm } from './figure-forms.mjs';

const source = (path) => readFileSync(join(repoRoot, path), 'utf8');
const ROUTES = [...source('ui/src/routes/routes.ts').matchAll(/\{ path: '([^']+)'/g)].map(([, path]) => path);
// The slider's steps a clerk meets: its smallest, the small window's default, the default and its largest.
const SCALES = [80, 90, 100, 120];
const SIZES = [[1280, 800], [1024, 680]];

/** Ordinary words, as a note runs, up to `length` characters. */
const note = (length) => {
  const words = 'مشتری خواست در مراجعه بعدی فیلتر کابین و لنت‌های ترمز جلو هم بررسی شود؛ صدای تسمه تایم هنگام روشن کردن صبح شنیده میشود و باید دیده شود'.replaceAll('\u200c', ' ').split(' ');
  let text = '';
  for (let i = 0; text.length < length; i++) text += (text ? ' ' : '') + words[i % words.length];
  return text.slice(0, length).trim();
};

const LONG_CATEGORY = 'تعمیرات و نگهداری ساختمان و تأسیسات مغازه و انبار';
const CUSTOMER = 'آقای محمدی';
const OWNER = 'محمدرضا حسین زاده اصفهانی';
const MODEL = 'پژو 206 تیپ 5 صندوقدار';
const MIXED = 'روغنCastrolEdge5W30';
const SHOP = 'تعمیرگاه و فروشگاه لوازم یدکی محمدی';
// Texts each page shows once its rows are drawn.
const MARKS = [CUSTOMER, OWNER, MODEL, LONG_CATEGORY, 'صندوق مغازه', MIXED, SHOP];

async function fillShop(driver) {
  const at = (await midnight(driver)) + 9 * 3600;
  const cash = await call(driver, 'save_account', { input: { id: null, name: 'صندوق مغازه', kind: 'cash', openingBalance: 12_500_000, note: note(110) } });
  const bank = await call(driver, 'save_account', { input: { id: null, name: 'بانک ملت شعبه بازار', kind: 'bank', openingBalance: 1_250_000_000, note: '' } });
  const expense = await call(driver, 'save_category', { input: { id: null, name: LONG_CATEGORY, kind: 'expense' } });
  const income = await call(driver, 'save_category', { input: { id: null, name: 'فروش روغن سوخته و قطعات مستعمل کارگاه', kind: 'income' } });
  const party = (name, phone, kind) => ({ id: null, name, phone, address: 'تهران، خیابان آزادی، کوچه پنجم، پلاک 12، واحد 3', note: note(110), kind, openingBalance: 0 });
  const customer = await call(driver, 'save_party', { input: party(CUSTOMER, '09121234567', 'customer') });
  const owner = await call(driver, 'save_party', { input: party(OWNER, '09351112233', 'customer') });
  const supplier = await call(driver, 'save_party', { input: party('شرکت پخش قطعات ایرانخودرو', '02166554433', 'supplier') });
  const vehicle = (plate, model, partyId) => call(driver, 'save_vehicle', { input: { id: null, plate, model, year: 1398, color: 'سفید روغنی', note: note(110), partyId } });
  const car = await vehicle('12 ب 345 ایران 67', MODEL, owner);
  const second = await vehicle('45 ج 678 ایران 11', 'سمند LX EF7 دوگانه سوز', customer);
  const oil = await call(driver, 'save_product', {
    input: product(`${MIXED} چهار لیتری`, { code: 'CAS-5W30-4L', unit: 'گالن', salePrice: 4_850_000, buyPrice: 4_100_000, trackStock: true, stock: 120_000, serviceIntervalKm: 5000, serviceName: 'تعویض روغن موتور' }),
  });
  await call(driver, 'save_product', { input: product('لنت ترمز جلو پژو 206 اصلی', { code: '4401', salePrice: 1_650_000, trackStock: true, stock: 2000, lowStock: 5000 }) });
  const items = [
    { productId: oil, title: '', quantity: 4500, unitPrice: 4_850_000, nextOdometer: null },
    { productId: null, title: 'تعویض روغن و فیلتر هوا و بازدید کامل ترمزها', quantity: 1000, unitPrice: 1_250_000, nextOdometer: 128_456 },
  ];
  const sale = await call(driver, 'save_invoice', {
    input: { kind: 'sale', partyId: owner, at, vehicleId: car, odometer: 123_456, note: note(110), discountAmount: 0, items, payments: [{ accountId: cash, amount: 10_000_000 }] },
  });
  const purchase = await call(driver, 'save_invoice', {
    input: { kind: 'purchase', partyId: supplier, at, vehicleId: null, odometer: null, note: note(110), discountAmount: 0, items: [{ productId: oil, title: '', quantity: 24_000, unitPrice: 4_100_000, nextOdometer: null }], payments: [{ accountId: bank, amount: 50_000_000 }] },
  });
  // A sale of six lines, nearly all owed: its row names three lines and counts the rest, beside a long figure.
  const lines = Array.from({ length: 6 }, (_, i) => ({ productId: null, title: `${MIXED} ${i + 1}`, quantity: 1000, unitPrice: 220_250_000, nextOdometer: null }));
  await call(driver, 'save_invoice', {
    input: { kind: 'sale', partyId: customer, at, vehicleId: second, odometer: 87_000, note: '', discountAmount: 0, items: lines, payments: [{ accountId: cash, amount: 1000 }] },
  });
  // The second vehicle's open invoice, so the home page lists it and opens its form with lines.
  await call(driver, 'save_invoice_draft', {
    input: { vehicleId: second, partyId: customer, data: JSON.stringify({ odometer: 87_650, note: note(110), lines: [{ productId: oil, title: '', quantity: 4000, unitPrice: 4_850_000, deduction: 0, nextTyped: null }, { productId: null, title: MIXED, quantity: 1000, unitPrice: 950_000, deduction: 50_000, nextTyped: 92_650 }] }), itemCount: 2, totalAmount: 20_300_000, summary: MIXED, updatedAt: 0, plate: '', model: '', partyName: null },
  });
  const money = (kind, over) => call(driver, 'save_transaction', { input: { id: null, kind, at, amount: 2_750_000, accountId: cash, title: 'قبض برق و گاز مغازه', note: note(110), paid: true, ...over } });
  await money('expense', { categoryId: expense });
  await money('expense', { categoryId: expense, paid: false, accountId: null });
  await money('income', { categoryId: income, title: 'فروش روغن سوخته' });
  await money('receipt', { partyId: customer, amount: 3_500_000 });
  await money('payment', { partyId: supplier, accountId: bank, amount: 45_000_000 });
  const cheque = (kind, partyId) => ({ id: null, kind, partyId, amount: 125_000_000, dueAt: at + 2 * 86400, number: '9876543210', bank: 'بانک ملی ایران شعبه بازار', note: note(110) });
  await call(driver, 'save_cheque', { input: cheque('received', customer) });
  await call(driver, 'save_cheque', { input: cheque('issued', supplier) });
  await call(driver, 'set_tarvo_name', { name: SHOP });
  await call(driver, 'set_invoice_details', { phone: '02144556677', address: 'تهران، خیابان آزادی، کوچه پنجم، پلاک 12', note: note(110) });
  return { sale, purchase };
}

/**
 * Waits for the page to draw its rows and stand still, then for the rules to hold (in the newest dialog when
 * one is open); answers what breaks them.
 */
async function holds(driver, where) {
  await waitFor(`the rows of ${where}`, () =>
    driver.executeScript(`const texts = [document.getElementById('app').textContent, ...[...document.querySelectorAll('#app input, #app textarea')].map((f) => f.value)];
      const ready = [...document.querySelectorAll('[data-page]')].every((page) => page.dataset.ready === 'true');
      const still = document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().endTime === Infinity);
      return ready && still && texts.some((text) => arguments[0].some((mark) => text.includes(mark)));`, MARKS));
  const [dialog] = (await driver.findElements(By.css('[role="dialog"]'))).slice(-1);
  let problems = [];
  try {
    await waitFor(`the rules on ${where}`, async () => (problems = await driver.executeScript(PROBLEMS, dialog ?? null)).length === 0, { timeout: 3000 });
  } catch {
    return [`${where}: ${problems.slice(0, 8).join('; ')}`];
  }
  return [];
}

// Row buttons that open a dialog of the row.
const OPENERS = ['ویرایش', 'صورتحساب', 'پرونده', 'گردش کالا', 'شمارش'];

async function closeDialogs(driver) {
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitFor('the dialogs to close', async () => (await dialogCount(driver)) === 0);
}

/** Opens each dialog of the page's first row that has it, and the rules' breaches in them. */
async function rowDialogs(driver, route, at, seen) {
  const failures = [];
  for (const label of OPENERS) {
    // By its name or its text, the first shown; pressed from the page's script, as a row's buttons may sit
    // under a sticky head.
    const pressed = await driver.executeScript(`const button = [...document.querySelectorAll('[data-app-main] button')].find((b) =>
        (b.getAttribute('aria-label') === arguments[0] || b.textContent.trim() === arguments[0]) && b.getClientRects().length > 0);
      button?.scrollIntoView({ block: 'center' });
      button?.click();
      return Boolean(button);`, label);
    if (!pressed) continue;
    await waitFor(`the dialog of "${label}" on ${route}`, async () => (await dialogCount(driver)) > 0);
    seen.add(`${route} ${label}`);
    failures.push(...(await holds(driver, `the dialog of "${label}" on ${route} at ${at}`)));
    await closeDialogs(driver);
  }
  return failures;
}

test('figures stay whole and short words unbroken on every page and row dialog at both window sizes and every interface scale', inShop(async (driver) => {
  const invoices = await fillShop(driver);
  const startedAt = Date.now();
  assert.ok(ROUTES.length >= 10, `the route table is read: ${ROUTES}`);
  const failures = [];
  const dialogs = new Set();
  for (const scale of SCALES) {
    await driver.executeScript('localStorage.setItem(arguments[0], String(arguments[1]))', SCALE_KEY, scale);
    await reload(driver);
    await waitFor(`the scale ${scale}`, async () => (await driver.executeScript('return document.documentElement.style.fontSize')) === `${(scale * 16) / 100}px`);
    for (const [width, height] of SIZES) {
      await windowSize(driver, width, height);
      const at = `${width} × ${height} at ${scale} %`;
      for (const route of ROUTES) {
        await go(driver, `#${route}`);
        await waitFor(`the route ${route}`, async () => (await driver.executeScript('return location.hash')) === `#${route}`);
        failures.push(...(await holds(driver, `${route} at ${at}`)));
        failures.push(...(await rowDialogs(driver, route, at, dialogs)));
        if (route === '/') {
          // The open invoice's form, with a product line, a hand line and its deduction.
          await driver.findElement(By.css('[data-open-invoice]')).click();
          await waitFor('the lines', async () => (await driver.findElements(By.css('[data-invoice-line]'))).length === 2);
          dialogs.add('/ open invoice');
          failures.push(...(await holds(driver, `the open invoice's form at ${at}`)));
          await closeDialogs(driver);
        }
        if (width === 1024 && scale === 120 && ['/parties', '/reports', '/sales'].includes(route)) {
          // The reports' categories, with their counts, stand below the fold.
          await driver.executeScript(`[...document.querySelectorAll('[data-app-main] section')].find((s) => s.textContent.includes(arguments[0]))?.scrollIntoView({ block: 'center' })`, LONG_CATEGORY);
          await screenshot(driver, `figures-whole-${route.slice(1)}-1024-120.png`);
        }
      }
      for (const [which, id] of Object.entries(invoices)) {
        await driver.executeScript('window.__kilomarkTest.openInvoiceViewer(arguments[0])', id);
        await waitFor('the viewer', async () => (await dialogCount(driver)) > 0);
        dialogs.add(`viewer ${which}`);
        failures.push(...(await holds(driver, `the viewer of the ${which} at ${at}`)));
        await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
        await waitFor('the viewer to close', async () => (await dialogCount(driver)) === 0);
      }
    }
  }
  console.log(`checked ${ROUTES.length} routes and ${dialogs.size} dialogs at ${SIZES.length} sizes and ${SCALES.length} scales in ${Math.round((Date.now() - startedAt) / 1000)} s: ${[...dialogs].join(', ')}`);
  assert.deepEqual(failures, []);
}));

// The largest figure a quantity takes: the core's largest amount, in thousandths.
const MAX_AMOUNT = Number(/MAX_AMOUNT = ([\d_]+)/.exec(source('ui/src/lib/format/amountEntry.ts'))[1].replaceAll('_', ''));
const LARGEST_QUANTITY = (MAX_AMOUNT / 1000).toLocaleString('en-US');

// In the page: how many pixels of the field's text lie outside its text box (0 when it is shown whole).
const TEXT_CUT = `const field = arguments[0];
  const style = getComputedStyle(field);
  const context = document.createElement('canvas').getContext('2d');
  context.font = style.font;
  const room = field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return Math.max(0, Math.ceil(context.measureText(field.value).width - room));`;

/** The largest figure `field` takes, as it shows it: an amount field's limit is the one it names when passed. */
async function largestFigure(driver, field) {
  if ((await field.getAttribute('inputmode')) === 'decimal') return LARGEST_QUANTITY;
  await fieldTyped(driver, field, '9'.repeat(25));
  const limit = await waitFor('the limit named', () => driver.executeScript(
    `return arguments[0].closest('.relative').parentElement.querySelector('[data-amount-limit]')?.textContent ?? null`, field));
  return /[\d,]+/.exec(limit)[0];
}

async function fieldTyped(driver, field, text) {
  await driver.executeScript('arguments[0].scrollIntoView({ block: "center" }); arguments[0].focus(); arguments[0].select()', field);
  await driver.actions().sendKeys(text === '' ? Key.BACK_SPACE : text).perform();
  const shown = text.replace(/^\d+$/, (digits) => (BigInt(digits) === 0n ? '' : BigInt(digits).toLocaleString('en-US')));
  await waitFor(`the field to read ${shown}`, async () => (await field.getAttribute('value')) === shown);
}

test('every figure field of every form shows the largest figure it takes whole, at both window sizes', inShop(async (driver) => {
  const withFields = formsWithFigureFields();
  assert.deepEqual(withFields.filter((file) => !(file in FORMS)), [], 'every form with a figure field is opened here');
  const ids = await figureShop(driver);
  const failures = [];
  let checked = 0;
  for (const [width, height] of SIZES) {
    await windowSize(driver, width, height);
    for (const [file, open] of Object.entries(FORMS)) {
      if (!open) continue;
      const form = await openForm(driver, file, ids);
      for (const field of await form.findElements(By.css(FIELDS_CSS))) {
        if (!(await field.isDisplayed()) || !(await field.isEnabled())) continue;
        const name = `${await field.getAttribute('aria-label') ?? await field.getAttribute('id')} of ${file} at ${width} × ${height}`;
        const before = await field.getAttribute('value');
        const largest = await largestFigure(driver, field);
        await fieldTyped(driver, field, largest);
        const cut = await driver.executeScript(TEXT_CUT, field);
        if (cut > 0) failures.push(`${name} cuts ${cut} px of ${largest}`);
        const problems = await driver.executeScript(PROBLEMS, form);
        if (problems.length) failures.push(`${name} holding ${largest}: ${problems.slice(0, 4).join('; ')}`);
        await fieldTyped(driver, field, before.replaceAll(',', ''));
        checked++;
      }
      if (file === 'lib/invoice/InvoiceForm.svelte' && width === 1024) {
        // A ten-digit price on a line, as a shop that counts in rials writes it.
        await fieldTyped(driver, await form.findElement(By.css('input[aria-label="قیمت واحد"]')), '1500000000');
        await screenshot(driver, 'figures-whole-line-price-1024.png');
      }
      await leaveForm(driver);
    }
  }
  console.log(`checked ${checked} figure fields of ${withFields.length} forms at their largest figures`);
  assert.ok(checked >= 30, `checked ${checked} fields`);
  assert.deepEqual(failures, []);
}));
