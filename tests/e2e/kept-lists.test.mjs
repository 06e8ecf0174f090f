// The lists the page keeps follow the shop's changes through the real program: a poll with nothing
// changed sends no list's records, and after a sale saved from the invoice form the page holds exactly
// the lists a call without a version answers. KILOMARK_TEST_REPLY_LOG shows what each list's reply was.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By, Key } from 'selenium-webdriver';
import { freshHome, invoke, launch, settled, waitFor } from './harness.mjs';
import { frameShown, go, pastFirstRun } from './frame-helpers.mjs';
import { call, clickButton, dialogsClosed, pageReady, toastShown } from './books-helpers.mjs';
import { addProduct, addVehicle, newInvoiceFor, pickProducts, twoAccounts } from './workshop-helpers.mjs';

const LISTS = ['list_vehicles', 'list_parties', 'list_products', 'list_accounts', 'list_categories',
  'list_service_dues', 'list_due_expenses', 'list_due_cheques'];

// The log's lines as [name, length, head] from line `from` on.
const replies = (log, from = 0) =>
  readFileSync(log, 'utf8').split('\n').filter(Boolean).slice(from).map((line) => line.split(' '))
    .map(([name, length, head]) => ({ name, length: Number(length), head }));

const lineCount = (log) => replies(log).length;

// Waits for one reply of each of `names` after line `from`; answers them by name.
async function repliesOf(log, from, names) {
  return waitFor(`replies of ${names.join(', ')}`, () => {
    const seen = Object.fromEntries(replies(log, from).map((r) => [r.name, r]));
    return names.every((n) => seen[n]) ? seen : null;
  });
}

// The due lists' windows as the poller counts them: two and four days from local midnight.
const dueWindows = (driver) =>
  driver.executeScript(`const n = new Date();
    const midnight = (days) => new Date(n.getFullYear(), n.getMonth(), n.getDate() + days).getTime() / 1000;
    return { list_due_expenses: midnight(2), list_due_cheques: midnight(4) };`);

test('a poll with nothing changed sends no records, and a saved sale leaves the lists as a fresh call has them', async () => {
  const home = freshHome();
  const log = join(home.data, 'replies.log');
  writeFileSync(log, '');
  const app = await launch({ home, env: { KILOMARK_TEST_REPLY_LOG: log } });
  const { driver } = app;
  try {
    await frameShown(driver);
    await pastFirstRun(driver);
    const accounts = await twoAccounts(driver);
    const oil = await addProduct(driver, 'روغن موتور', { salePrice: 500000, serviceIntervalKm: 5000 });
    for (let i = 0; i < 6; i++) await addProduct(driver, `کالای ${i}`, { salePrice: 1000 * (i + 1) });
    // Enough vehicles with visits that one sale is a small part of each list.
    const vehicles = [];
    for (let i = 10; i < 24; i++) {
      const id = await addVehicle(driver, `${i} ب ${i}5 ایران ${i}`, 'پراید');
      vehicles.push(id);
      await call(driver, 'save_invoice', {
        input: {
          kind: 'sale', partyId: null, at: Math.floor(Date.now() / 1000) - 3600, vehicleId: id, odometer: 40000 + i,
          items: [{ productId: null, title: `بازدید ${i}`, quantity: 1000, unitPrice: 1000, nextOdometer: 50000 + i }],
          discountAmount: 0, payments: [{ accountId: accounts[0].id, amount: 1000 }], note: '',
        },
      });
    }
    await go(driver, '#/vehicles');
    await pageReady(driver, 'vehicles');
    // The page reads the whole list of reminders once a search in their view needs it, and follows it
    // while shown; back to the vehicles' view with the search cleared, for the sale below.
    const views = (label) => By.xpath(`//*[@aria-label="نمای خودروها"]//button[normalize-space()="${label}"]`);
    await driver.findElement(views('سررسید سرویس')).click();
    const search = await driver.findElement(By.css('input[aria-label="جستجوی خودرو"]'));
    await search.sendKeys('ب');
    await repliesOf(log, 0, LISTS);
    await search.sendKeys(Key.BACK_SPACE);
    await driver.findElement(views('خودروها')).click();
    // The refreshes the set-up's changes started have landed: every list the page holds is the current one.
    const windows = await dueWindows(driver);
    await waitFor('the lists held current', () => driver.executeAsyncScript(
      `const [names, until, done] = arguments;
       const held = window.__kilomarkKeptLists();
       Promise.all(names.map((name) => held[name] && window.__kilomarkShell
         .invokeList(name, until[name] ? { until: until[name] } : {}, held[name].version).then((reply) => reply.unchanged)))
         .then((answers) => done(answers.every(Boolean)), () => done(false));`,
      LISTS, windows));

    // The minute's poll, and a data-changed event with nothing changed: every list answers "unchanged".
    let from = lineCount(log);
    await driver.executeScript('window.__kilomarkPollDue()');
    await driver.executeScript("window.dispatchEvent(new Event('kilomark-data-changed'))");
    const quiet = await repliesOf(log, from, LISTS);
    for (const name of LISTS) {
      assert.match(quiet[name].head, /^~\d+=$/, `${name} sent as unchanged`);
      assert.ok(quiet[name].length < 24, `${name}: ${quiet[name].length} bytes`);
    }

    // A sale for one vehicle from the invoice form.
    from = lineCount(log);
    const form = await newInvoiceFor(driver, vehicles[3]);
    await waitFor('the odometer focused', async () => (await driver.executeScript('return document.activeElement?.id')) === 'invoice-odometer');
    await driver.switchTo().activeElement().sendKeys('46000');
    await pickProducts(driver, [oil]);
    await settled(driver, form);
    await clickButton(driver, 'ثبت فروش — 500,000', form);
    await toastShown(driver, 'فاکتور فروش ثبت شد');
    // The sale moves the vehicle's visits and its reminders: each comes as changes (the form's own draft
    // saves before it leave them unchanged).
    for (const name of ['list_vehicles', 'list_service_dues']) {
      const moved = await waitFor(`${name} after the sale`, () =>
        replies(log, from).find((r) => r.name === name && !r.head.endsWith('=')));
      assert.match(moved.head, /^~\d+\+$/, `${name} sent as changes`);
    }
    // The saved sale opens in the invoice viewer.
    const close = await waitFor('the invoice viewer', async () => (await driver.findElements({ css: '#invoice-viewer button[data-action="close"]' }))[0]);
    await close.click();
    await dialogsClosed(driver);

    // What the page holds is what a call without a version answers now.
    const held = await driver.executeScript('return window.__kilomarkKeptLists()');
    const until = await dueWindows(driver);
    for (const name of LISTS) {
      const fresh = await invoke(driver, name, until[name] ? { until: until[name] } : {});
      assert.ok(fresh.ok, `${name}: ${fresh.error}`);
      assert.deepEqual(held[name].rows, fresh.value, `${name} as the page holds it`);
    }
  } finally {
    await app.stop();
  }
});
