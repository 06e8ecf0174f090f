// The interface frame through the real program: first-run dialogs, the rail and its routes, the error
// page, the digit rewrite, the passcode gate and the bell. Screenshots go to build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { focusLanded, freshHome, invoke, launch, programWindows, waitFor } from './harness.mjs';
import { byId, go, inShop, lockShown, pageHeading, pastFirstRun, screenshot, textOf, waitForHeading } from './frame-helpers.mjs';
import { SCALE_KEY, reload } from './layout-rules.mjs';

const RAIL = [
  ['پذیرش', '#/', 'پذیرش'],
  ['خودروها', '#/vehicles', 'خودروها'],
  ['فاکتورها', '#/sales', 'فاکتورها'],
  ['دخل و خرج', '#/money', 'دخل و خرج'],
  ['مشتریها', '#/parties', 'مشتریها'],
  ['کالا و خدمات', '#/products', 'کالا و خدمات'],
  ['چکها', '#/cheques', 'چکها'],
  ['گزارشها', '#/reports', 'گزارشها'],
];

const dialogShown = async (driver, marker) => (await driver.findElements(By.css(`[${marker}]`))).length > 0;

test('a first start meets the welcome, then the setup, and the saved name reaches the title bar', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await waitFor('the welcome dialog', () => dialogShown(driver, 'data-sample-welcome'));
    await screenshot(driver, 'frame-sample-welcome.png');
    await driver.findElement(By.css('[data-choice="real"]')).click();
    await waitFor('the setup dialog', () => dialogShown(driver, 'data-setup-wizard'));
    assert.equal(await dialogShown(driver, 'data-sample-welcome'), false);

    await byId(driver, 'setup-name').sendKeys('اتوسرویس آوا');
    await byId(driver, 'setup-phone').sendKeys('۰۲۱۱۲۳');
    assert.equal(await byId(driver, 'setup-phone').getAttribute('value'), '021123', 'Persian digits typed become ASCII');
    await screenshot(driver, 'frame-setup-wizard.png');
    await driver.findElement(By.xpath('//button[normalize-space()="ذخیره و شروع"]')).click();

    await waitFor('the setup dialog to close', async () => !(await dialogShown(driver, 'data-setup-wizard')));
    const stored = await invoke(driver, 'get_tarvo_data', {});
    assert.equal(stored.value.tarvoName, 'اتوسرویس آوا');
    assert.equal(stored.value.shopPhone, '021123');
    assert.equal(stored.value.setupDone, true);
    await waitFor('the window title', async () => (await programWindows()).main?.title === 'اتوسرویس آوا');
    await waitFor('the top bar title', async () =>
      (await driver.executeScript(`return document.querySelector('[data-top-title]').textContent.trim()`)) ===
      'اتوسرویس آوا');
  } finally {
    await app.stop();
  }
});

test('the rail opens every route, an unknown address shows the error page, fields hold ASCII digits', async () => {
  const home = freshHome();
  const commandLog = join(home.data, 'commands.log');
  const app = await launch({ home, env: { KILOMARK_TEST_COMMAND_LOG: commandLog } });
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    // The home page reads the reminders' counts and first few, never their whole list (tens of thousands
    // on a shop of years); the vehicles page reads it only for a search among them (none here).
    const sentNow = () => readFileSync(commandLog, 'utf8').trim().split('\n');
    await waitFor('the home page drawn', () => driver.executeScript(`return document.querySelector('[data-page="dashboard"]')
      ?.dataset.ready === 'true' && performance.getEntriesByName('kilomark-due-loaded').length > 0`));
    assert.ok(sentNow().includes('get_service_due_summary'));
    assert.ok(!sentNow().includes('list_service_dues'), 'the home page reads no whole list of reminders');
    for (const [label, hash, heading] of RAIL) {
      await driver.findElement(By.css(`nav button[aria-label="${label}"]`)).click();
      await waitForHeading(driver, heading);
      assert.equal(await driver.executeScript('return location.hash'), hash);
      const current = await driver.findElement(By.css('nav button[aria-current="page"]')).getAttribute('aria-label');
      assert.equal(current, label);
      // Every page enters with the page area's rise and fade.
      const entrances = await driver.executeScript(`return [...document.querySelector('[data-app-main] .page-enter').children]
        .map((page) => getComputedStyle(page).animationName)`);
      assert.deepEqual([...new Set(entrances)], ['rise-in'], label);
    }
    await driver.findElement(By.css('button[aria-label="تنظیمات"]')).click();
    await waitForHeading(driver, 'تنظیمات');
    await go(driver, '#/settings/accounts');
    await waitForHeading(driver, 'حسابها و دستهها');

    await go(driver, '#/nope');
    await waitFor('the error page', async () =>
      (await driver.executeScript(`return document.body.innerText`)).includes('404'));
    assert.equal(await driver.findElements(By.css('[data-app-main]')).then((found) => found.length), 0);

    // Any text field: a throw-away one in the page, typed into by real keys.
    await go(driver, '#/');
    await waitForHeading(driver, 'پذیرش');
    await focusLanded(driver, '[data-plate-search] [aria-label="دو رقم اول پلاک"]'); // the home page's own focus
    await driver.executeScript(`const field = document.createElement('input');
      field.id = 'digits-probe'; field.setAttribute('aria-label', 'probe');
      document.querySelector('[data-app-main]').prepend(field);`);
    await byId(driver, 'digits-probe').sendKeys('۱۲۳');
    assert.equal(await byId(driver, 'digits-probe').getAttribute('value'), '123');
    await driver.executeScript(`document.getElementById('digits-probe').remove()`);

    await screenshot(driver, 'frame-light.png');
    await driver.findElement(By.css('button[aria-label="حالت تیره"]')).click();
    await waitFor('the dark theme', () => driver.executeScript(`return document.documentElement.classList.contains('dark')`));
    await screenshot(driver, 'frame-dark.png');
    await driver.findElement(By.css('button[aria-label="حالت روشن"]')).click();

    // The shell's command log: every command the page sent, in order; the frame's start loads the
    // pickers' short lists before the due items, the home page's gauges read the vehicles' counts and
    // the whole vehicle list comes after them, and leaving home asks for the passcode status.
    const sent = readFileSync(commandLog, 'utf8').trim().split('\n');
    for (const name of ['get_sample_status', 'list_vehicles', 'get_settings_password_status']) {
      assert.ok(sent.includes(name), `${name} was sent`);
    }
    assert.ok(!sent.includes('list_service_dues'), 'no page read the whole list of reminders');
    assert.ok(sent.indexOf('list_products') < sent.indexOf('get_service_due_summary'));
    assert.ok(sent.indexOf('get_vehicle_counts') >= 0 && sent.indexOf('get_vehicle_counts') < sent.indexOf('list_vehicles'));
  } finally {
    await app.stop();
  }
});

test('with a passcode every page but home asks once per excursion from home', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    const set = await invoke(driver, 'set_settings_password', { currentPassword: null, newPassword: '123456' });
    assert.equal(set.ok, true, set.error);

    await go(driver, '#/reports');
    await waitFor('the lock card', () => lockShown(driver));
    assert.equal(await textOf(driver, '[data-lock-card] h2'), 'گزارشها قفل است');
    await screenshot(driver, 'frame-lock-card.png');

    await byId(driver, 'app-pin-input').sendKeys('654321');
    const error = await waitFor('the refusal', async () => {
      return textOf(driver, '[data-gate-error]');
    });
    assert.equal(error, 'کد عبور 6 رقمی وارد شده نادرست است');
    // A wrong code is cleared, so the next one is typed into an empty field.
    await waitFor('the wrong code cleared', async () => (await byId(driver, 'app-pin-input').getAttribute('value')) === '');
    await screenshot(driver, 'frame-lock-card-refused.png');

    const field = await byId(driver, 'app-pin-input');
    await field.sendKeys('۱۲۳۴۵۶'); // Persian digits, rewritten before the code field sees them
    await waitForHeading(driver, 'گزارشها');
    assert.equal(await lockShown(driver), false);

    await go(driver, '#/money');
    await waitForHeading(driver, 'دخل و خرج');
    assert.equal(await lockShown(driver), false, 'moving between two protected pages keeps them open');

    await go(driver, '#/');
    await waitForHeading(driver, 'پذیرش');
    await go(driver, '#/money');
    await waitFor('the lock card again', () => lockShown(driver));
  } finally {
    await app.stop();
  }
});

test('the bell says what is due and leads to it', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    const bell = () => driver.findElement(By.css('button[aria-label="یادآوریها"]'));
    await waitFor('the bell', async () => (await bell().getAttribute('data-tooltip')) === 'چیزی سررسید ندارد');
    // Its tooltip opens in the dialogs' layer: an element added to the body restyles the whole page.
    const bodyChildren = await driver.executeScript('return document.body.children.length');
    await driver.actions().move({ origin: bell() }).perform();
    await waitFor('the bell tooltip', () =>
      driver.executeScript(`return [...document.querySelectorAll('#app #dialog-layer [data-tooltip-content]')]
        .some((tip) => tip.textContent.trim() === 'چیزی سررسید ندارد')`));
    assert.equal(await driver.executeScript('return document.body.children.length'), bodyChildren);
    await bell().click();
    await waitForHeading(driver, 'دخل و خرج');

    const tomorrow = Math.floor(Date.now() / 1000) + 86400;
    const saved = await invoke(driver, 'save_cheque', {
      input: { kind: 'received', amount: 5000, dueAt: tomorrow, number: '', bank: '', note: '' },
    });
    assert.equal(saved.ok, true, saved.error);
    await driver.executeScript(`window.dispatchEvent(new Event('kilomark-data-changed'))`);
    await waitFor('the due cheque', async () => (await bell().getAttribute('data-tooltip')) === '1 مورد سررسید دارد');
    assert.ok(await driver.findElement(By.css('nav button[aria-label="چکها (1 یادآوری)"]')));

    await bell().click();
    await waitForHeading(driver, 'چکها');
    assert.equal(await driver.executeScript('return location.hash'), '#/cheques');

  } finally {
    await app.stop();
  }
});

test('a count of five digits reads whole in its rail badge, within its button, at the smallest and largest scale', inShop(async (driver) => {
  const tomorrow = Math.floor(Date.now() / 1000) + 86400;
  const saved = await invoke(driver, 'save_transaction', { input: { id: null, kind: 'expense', at: tomorrow, amount: 1000, accountId: null, title: 'قبض', note: '', paid: false } });
  assert.equal(saved.ok, true, saved.error);
  for (const scale of [80, 120]) {
    await driver.executeScript('localStorage.setItem(arguments[0], String(arguments[1]))', SCALE_KEY, scale);
    await reload(driver);
    const badge = await waitFor('the badge', async () => (await driver.findElements(By.css('nav button[aria-label="دخل و خرج (1 یادآوری)"] [data-rail-badge]')))[0]);
    // The lists cap the due rows a shop can show here; the count a ten-year shop's reminders reach is
    // written into the badge as the rail writes it.
    const [inner, outer] = await driver.executeScript(`const badge = arguments[0];
      badge.style.setProperty('--badge-digits', '5');
      badge.firstElementChild.textContent = '23090';
      const b = badge.getBoundingClientRect(), o = badge.closest('button').getBoundingClientRect();
      const digits = badge.firstElementChild.getBoundingClientRect();
      return [[b.left, b.right, digits.left, digits.right], [o.left, o.right]];`, badge);
    // Between the button's sides, its digits inside it.
    assert.ok(inner[0] >= outer[0] - 0.5 && inner[1] <= outer[1] + 0.5, `at ${scale} %: the badge ${inner} lies within its button ${outer}`);
    assert.ok(inner[2] >= inner[0] && inner[3] <= inner[1], `at ${scale} %: the digits ${inner} lie inside the badge`);
  }
}));
