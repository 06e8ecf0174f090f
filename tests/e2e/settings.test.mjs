// The settings pages through the real program: the passcode set, changed and removed from the page (the
// core refuses a wrong current code), the backup folder and a restore that leaves nothing stale, the
// sample workshop opened, exported to a workbook that LibreOffice and Python read back, and left, and the
// accounts and categories page with its refusals. Screenshots go to build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { freshHome, invoke, launch, waitFor } from './harness.mjs';
import { workbookSheetDirections, workbookSheets } from '../support/workbook-read-back.mjs';
import { byId, frameShown, go, lockShown, pastFirstRun, screenshot, textOf, waitForHeading } from './frame-helpers.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'kilomark-e2e-settings-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const button = (driver, text) =>
  driver.findElement(By.xpath(`//button[normalize-space()=${JSON.stringify(text)}]`));

/** The texts of the notifications now shown. */
const toasts = (driver) =>
  driver.executeScript(`return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())`);

const toastShown = (driver, text) =>
  waitFor(`the notification "${text}"`, async () => (await toasts(driver)).some((shown) => shown.includes(text)));

// WebDriver scrolls a button that is out of view into view itself, then presses and releases the mouse in
// separate steps. When the page still moves in between (the main area's scroll or a row above settling
// after the page's loads), the release lands on whatever is under the pointer by then, the browser sends
// the click to the two elements' common parent, and nothing happens. So the button is brought into view
// here and clicked only once it stays where it is and is the element found at its centre. The pointer's
// trail is kept, so a click that still comes to nothing says where it went.
async function clickSettled(driver, element) {
  await driver.executeAsyncScript(`const [button, done] = arguments;
    const main = document.querySelector('[data-app-main]');
    const name = (node) => node?.closest('button')?.textContent.trim() || node?.tagName || null;
    if (!window.__clickTrail) {
      for (const type of ['pointerdown', 'pointerup', 'click'])
        window.addEventListener(type, (event) => window.__clickTrail.push(
          type + ' ' + event.clientX + ',' + event.clientY + ' on ' + name(event.target) + ' scroll ' + main.scrollTop), true);
    }
    window.__clickTrail = [];
    button.scrollIntoView({ block: 'center' });
    let before = '';
    let stillFrames = 0;
    const look = () => {
      const box = button.getBoundingClientRect();
      const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
      const where = [box.x, box.y, box.width, box.height, main.scrollTop].join();
      stillFrames = where === before && hit !== null && button.contains(hit) ? stillFrames + 1 : 0;
      before = where;
      if (stillFrames >= 2) done();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);`, element);
  await element.click();
}

/** What the last settled click did, for a failure message. */
const clickTrail = async (driver) => JSON.stringify(await driver.executeScript('return window.__clickTrail ?? null'));

/** Clicks the button once the page holds still, then waits for `outcome`; a failure names the click's trail. */
async function clickFor(driver, label, outcome) {
  await clickSettled(driver, await button(driver, label));
  await outcome().catch(async (error) => {
    throw new Error(`${error.message}; the click on "${label}": ${await clickTrail(driver)}`);
  });
}

async function command(driver, name, args = {}) {
  const reply = await invoke(driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

async function openSettings(driver, hash = '#/settings', heading = 'تنظیمات') {
  await go(driver, hash);
  await waitForHeading(driver, heading);
}

/** Confirms the frame's confirmation dialog with its confirm button. */
async function confirmWith(driver, label) {
  const dialog = await waitFor('the confirmation', async () => {
    const found = await driver.findElements(By.css('[role="alertdialog"]'));
    return found[0] ?? null;
  }).catch(async (error) => {
    // Say what the page showed instead: a refusal is shown as a notification.
    throw new Error(`${error.message}; notifications shown: ${JSON.stringify(await toasts(driver))}`);
  });
  await dialog.findElement(By.xpath(`.//button[normalize-space()=${JSON.stringify(label)}]`)).click();
  await waitFor('the confirmation to close', async () =>
    (await driver.findElements(By.css('[role="alertdialog"]'))).length === 0);
}

/** The backup card has read its folder (it shows "…" until then). */
const backupCardLoaded = (driver) =>
  waitFor('the backup folder', async () => ((await textOf(driver, '[data-backup-destination]')) ?? '…') !== '…');

async function bothThemes(driver, name, prepare = async () => {}) {
  await prepare();
  await screenshot(driver, `${name}-light.png`);
  await driver.findElement(By.css('button[aria-label="حالت تیره"]')).click();
  await prepare();
  await screenshot(driver, `${name}-dark.png`);
  await driver.findElement(By.css('button[aria-label="حالت روشن"]')).click();
}

async function reloaded(driver) {
  await waitFor('the page to reload at home', async () => {
    try {
      return (await driver.executeScript('return !window.__beforeChoice && location.hash')) === '#/';
    } catch {
      return false;
    }
  }, { timeout: 180000 });
  await frameShown(driver);
}

test('the passcode is set, changed and removed from the page; a wrong current code is refused', async () => {
  const app = await launch();
  const { driver } = app;
  const hasPassword = async () => (await command(driver, 'get_settings_password_status')).hasPassword;
  const verify = (code) => command(driver, 'verify_settings_password', { password: code });
  const errorBox = () => textOf(driver, '[data-passcode-error]');
  try {
    await pastFirstRun(driver);
    await openSettings(driver);
    assert.equal(await button(driver, 'تعیین رمز').isEnabled(), false);
    await byId(driver, 'settings-password-pin').sendKeys('12345');
    assert.equal(await button(driver, 'تعیین رمز').isEnabled(), false, 'five digits are not enough');
    await byId(driver, 'settings-password-pin').sendKeys('6');
    await button(driver, 'تعیین رمز').click();
    await toastShown(driver, 'رمز ورود ذخیره شد');
    assert.equal(await hasPassword(), true);
    assert.equal(await lockShown(driver), false, 'the open page stays usable');
    assert.equal(await textOf(driver, '[data-passcode-state]'), 'فعال');

    // Changing sends the code set in this visit as the current one.
    await byId(driver, 'settings-password-pin').sendKeys('654321');
    await button(driver, 'تغییر رمز').click();
    await waitFor('the change', async () => await verify('654321'));

    // Home and back asks for it; the code typed at the gate is the current one from then on.
    await go(driver, '#/');
    await waitForHeading(driver, 'پذیرش');
    await go(driver, '#/settings');
    await waitFor('the lock', () => lockShown(driver));
    await byId(driver, 'app-pin-input').sendKeys('654321');
    await waitForHeading(driver, 'تنظیمات');

    // Changed behind the page's back: the remembered code is refused, and the core refuses a wrong one.
    const wrong = await invoke(driver, 'set_settings_password', { currentPassword: '000000', newPassword: '111111' });
    assert.deepEqual(wrong, { ok: false, error: 'رمز عبور فعلی نادرست است', errorType: 'string' });
    const removedBlind = await invoke(driver, 'set_settings_password', { currentPassword: null, newPassword: null });
    assert.equal(removedBlind.ok, false, 'removing without the current code is refused');
    await command(driver, 'set_settings_password', { currentPassword: '654321', newPassword: '111111' });

    await byId(driver, 'settings-password-pin').sendKeys('222222');
    await button(driver, 'تغییر رمز').click();
    await waitFor('the refusal', async () => (await errorBox()) === 'رمز عبور فعلی نادرست است');
    const current = await waitFor('the current code field', async () =>
      (await driver.findElements(By.id('settings-password-current')))[0]);
    assert.equal(await button(driver, 'تغییر رمز').isEnabled(), false, 'the current code is needed first');
    await current.sendKeys('999999');
    await button(driver, 'تغییر رمز').click();
    // A refusal empties the current code's field for another try.
    await waitFor('the second refusal', async () =>
      (await byId(driver, 'settings-password-current').getAttribute('value')) === '');
    assert.equal(await errorBox(), 'رمز عبور فعلی نادرست است');
    assert.equal(await verify('111111'), true, 'a wrong current code changes nothing');

    await byId(driver, 'settings-password-current').sendKeys('111111');
    await button(driver, 'تغییر رمز').click();
    await waitFor('the change with the typed current code', async () => await verify('222222'));
    assert.equal(await errorBox(), null);

    await button(driver, 'حذف').click();
    await toastShown(driver, 'رمز عبور تنظیمات با موفقیت حذف شد');
    assert.equal(await hasPassword(), false);
    assert.equal(await textOf(driver, '[data-passcode-state]'), 'بدون رمز');
  } finally {
    await app.stop();
  }
});

test('a backup folder is chosen, and a restore brings the backed-up shop back at once', async () => {
  const home = freshHome();
  const backups = join(scratch, 'backups');
  mkdirSync(backups, { recursive: true });
  const commandLog = join(scratch, 'commands.log');
  let backupFile;
  {
    const app = await launch({ home, env: { KILOMARK_TEST_OPEN_PATH: backups } });
    const { driver } = app;
    try {
      await pastFirstRun(driver);
      await command(driver, 'set_tarvo_name', { name: 'اتوسرویس پیش از پشتیبان' });
      await openSettings(driver);
      await backupCardLoaded(driver);
      await clickFor(driver, 'تغییر', () => toastShown(driver, 'مقصد پشتیبانگیری خودکار ذخیره شد'));
      assert.equal(await textOf(driver, '[data-backup-destination]'), backups);
      assert.equal((await command(driver, 'get_backup_setting')).destination, backups);

      const result = await command(driver, 'run_backup_now');
      backupFile = result.destination;
      assert.ok(backupFile.startsWith(backups) && existsSync(backupFile), backupFile);
      // The card reads the history when it is shown again: the newest entry, with its check mark.
      await openSettings(driver, '#/settings/accounts', 'حسابها و دستهها');
      await openSettings(driver);
      await waitFor('the last backup', async () => (await textOf(driver, '[data-last-backup]'))?.startsWith('آخرین:'));

      // After the backup: another vehicle, account and name.
      await command(driver, 'save_vehicle', { input: { plate: '12 ب 345 ایران 67', model: 'پراید' } });
      await command(driver, 'save_account', { input: { name: 'حساب بعد از پشتیبان', kind: 'bank', openingBalance: 0, note: '' } });
      await command(driver, 'set_tarvo_name', { name: 'اتوسرویس بعد از پشتیبان' });
      await bothThemes(driver, 'settings-page', () =>
        driver.executeScript(`document.querySelector('[data-app-main]').scrollTo({ top: 0 })`));
      await bothThemes(driver, 'settings-page-backup', () =>
        driver.executeScript(`document.getElementById('settings-backup').scrollIntoView()`));
    } finally {
      await app.stop();
    }
  }

  const app = await launch({ home, env: { KILOMARK_TEST_OPEN_PATH: backupFile, KILOMARK_TEST_COMMAND_LOG: commandLog } });
  const { driver } = app;
  try {
    await frameShown(driver);
    await openSettings(driver, '#/settings/accounts', 'حسابها و دستهها');
    await waitFor('the later account', async () =>
      (await driver.findElements(By.css('[data-account="حساب بعد از پشتیبان"]'))).length === 1);
    await openSettings(driver);
    await waitFor('the later name', async () =>
      (await textOf(driver, '[data-top-name]')) === 'اتوسرویس بعد از پشتیبان');

    await backupCardLoaded(driver);
    await waitFor('the last backup', async () => (await textOf(driver, '[data-last-backup]'))?.startsWith('آخرین:'));
    await clickFor(driver, 'انتخاب فایل و بازیابی', () => confirmWith(driver, 'بازیابی'));
    await toastShown(driver, 'نسخه پشتیبان با موفقیت بازیابی شد');

    // No restart: the name follows at once, and the lists reload on the data-changed event.
    await waitFor('the restored name', async () =>
      (await textOf(driver, '[data-top-name]')) === 'اتوسرویس پیش از پشتیبان');
    const sent = () => readFileSync(commandLog, 'utf8').split('\n');
    await waitFor('the lists to reload after the restore', () => {
      const afterRestore = sent().slice(sent().lastIndexOf('restore_backup'));
      return ['list_accounts', 'list_vehicles', 'get_service_due_summary', 'list_backup_history'].every((name) =>
        afterRestore.includes(name));
    });
    assert.deepEqual(await command(driver, 'list_vehicles'), [], 'the vehicle added after the backup is gone');
    await openSettings(driver, '#/settings/accounts', 'حسابها و دستهها');
    assert.equal((await driver.findElements(By.css('[data-account="حساب بعد از پشتیبان"]'))).length, 0);
  } finally {
    await app.stop();
  }
});

test('the sample workshop opens from its card, exports a workbook that real tools read, and is left', async () => {
  const saved = join(scratch, 'sample-shop.xlsx');
  const app = await launch({ env: { KILOMARK_TEST_SAVE_PATH: saved } });
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    await openSettings(driver);
    await driver.executeScript('window.__beforeChoice = true');
    await button(driver, 'باز کردن اتوسرویس نمونه').click();
    await reloaded(driver);
    assert.equal((await command(driver, 'get_sample_status')).active, true);

    await openSettings(driver);
    await waitFor('the sample note in place of the backup card', async () =>
      (await textOf(driver, '[data-backup-sample-note]'))?.startsWith('پشتیبانگیری فقط برای اطلاعات واقعی است'));
    assert.equal((await driver.findElements(By.xpath('//button[normalize-space()="انتخاب فایل و بازیابی"]'))).length, 0);
    assert.equal(await textOf(driver, '[data-sample-open-badge]'), 'باز است');

    // Centred, so the sample banner fixed at the bottom covers nothing of it.
    await driver.executeScript(`document.getElementById('settings-excel').scrollIntoView({ block: 'center' })`);
    await button(driver, 'خروجی اکسل').click();
    await toastShown(driver, 'فایل اکسل ذخیره شد');
    const file = readdirSync(scratch).filter((name) => name.endsWith('.xlsx')).map((name) => join(scratch, name))[0];
    assert.ok(file && existsSync(file), 'the workbook was written');
    const records = await command(driver, 'export_records');

    const zip = JSON.parse(execFileSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({"bad": z.testzip(), "names": [i.filename for i in z.infolist()]}))`, file], { encoding: 'utf8' }));
    assert.equal(zip.bad, null, 'every CRC is valid');
    assert.equal(zip.names.length, 14);

    const { folder: out, sheet } = workbookSheets(file, scratch);
    const rowCounts = {
      'خلاصه': 15,
      'فاکتورها': records.invoices.length + 1,
      'اقلام فاکتورها': records.invoiceLines.length + 1,
      'دخل و خرج': records.money.length + 1,
      'چکها': records.cheques.length + 1,
      'طرفحسابها': records.parties.length + 1,
      'کالاها': records.products.length + 1,
      'حسابها': records.accounts.length + 1,
      'گردش کالا': records.stock.length + 1,
    };
    assert.equal(readdirSync(out).length, 9, 'nine sheets');
    assert.deepEqual(workbookSheetDirections(file, scratch), Object.keys(rowCounts).map((name) => ({ name, rightToLeft: true })));
    for (const [name, rows] of Object.entries(rowCounts)) assert.equal(sheet(name).length, rows, name);
    assert.ok(records.invoices.length > 10, 'the sample shop has its invoices');
    const amount = (text) => Number(text.replaceAll(',', ''));
    const sheetTotal = sheet('فاکتورها').slice(1).reduce((sum, row) => sum + amount(row[6]), 0);
    assert.equal(sheetTotal, records.invoices.reduce((sum, invoice) => sum + invoice.totalAmount, 0));

    await driver.executeScript(`document.getElementById('settings-sample').scrollIntoView({ block: 'center' })`);
    await screenshot(driver, 'settings-page-sample-open.png');
    await driver.executeScript('window.__beforeChoice = true');
    await button(driver, 'شروع کار واقعی').click();
    await reloaded(driver);
    const status = await command(driver, 'get_sample_status');
    assert.deepEqual([status.active, status.exists], [false, true]);
  } finally {
    await app.stop();
  }
});

test('accounts and categories are added, renamed and deleted, with the core refusals shown', async () => {
  const app = await launch();
  const { driver } = app;
  const accounts = () => command(driver, 'list_accounts');
  const categories = () => command(driver, 'list_categories');
  try {
    await pastFirstRun(driver);
    await openSettings(driver, '#/settings/accounts', 'حسابها و دستهها');
    await waitFor('the starter accounts', async () => (await driver.findElements(By.css('[data-account]'))).length > 0);

    // A new account is a bank account; "بدهکار" opens it below zero.
    await button(driver, 'حساب جدید').click();
    const form = await waitFor('the account form', async () => (await driver.findElements(By.css('[data-account-form]')))[0]);
    const chosen = (label) => driver.executeScript(
      `return document.querySelector('[aria-label="' + arguments[0] + '"] [data-state="on"]')?.textContent.trim()`, label);
    assert.equal(await chosen('نوع حساب'), 'بانک / کارت');
    await byId(driver, 'account-name').sendKeys('کارتخوان ملت');
    await byId(driver, 'account-opening').sendKeys('2000000');
    await form.findElement(By.xpath('.//button[normalize-space()="بدهکار"]')).click();
    await screenshot(driver, 'accounts-form-light.png');
    await form.findElement(By.xpath('.//button[normalize-space()="ذخیره"]')).click();
    await toastShown(driver, 'حساب ذخیره شد');
    const saved = (await accounts()).find((account) => account.name === 'کارتخوان ملت');
    assert.equal(saved.openingBalance, -2000000);
    const line = await waitFor('the new line', async () =>
      (await driver.findElements(By.css('[data-account="کارتخوان ملت"] [data-account-balance]')))[0]);
    assert.match(await line.getAttribute('class'), /text-down/);

    // Made a cash account, the same amount opens above zero.
    await driver.findElement(By.css('[data-account="کارتخوان ملت"] button[aria-label="ویرایش"]')).click();
    const edit = await waitFor('the edit form', async () => (await driver.findElements(By.css('[data-account-form]')))[0]);
    await edit.findElement(By.xpath('.//button[normalize-space()="نقد (صندوق)"]')).click();
    await edit.findElement(By.xpath('.//button[normalize-space()="ذخیره"]')).click();
    await waitFor('the cash account', async () =>
      (await accounts()).find((account) => account.name === 'کارتخوان ملت')?.openingBalance === 2000000);

    // Categories: sent as typed (the core trims), refused when taken, one rename at a time.
    const expense = await driver.findElement(By.css('[data-category-card="expense"]'));
    const add = expense.findElement(By.xpath('.//button[normalize-space()="افزودن"]'));
    const newName = expense.findElement(By.css('input[aria-label="دسته جدید"]'));
    await newName.sendKeys('   ');
    assert.equal(await add.isEnabled(), false, 'blanks alone cannot be added');
    await newName.sendKeys('بیمه  ');
    await add.click();
    await waitFor('the new category', async () =>
      (await categories()).some((category) => category.name === 'بیمه' && category.kind === 'expense'));
    await waitFor('the field to empty', async () => (await newName.getAttribute('value')) === '');
    await newName.sendKeys('بیمه');
    await add.click();
    await toastShown(driver, 'دسته «بیمه» از قبل هست');
    assert.equal(await newName.getAttribute('value'), 'بیمه', 'the refused text stays');

    const other = (await categories()).find((category) => category.kind === 'expense' && category.name !== 'بیمه');
    await driver.findElement(By.css('[data-category="بیمه"] button[aria-label="تغییر نام"]')).click();
    const rename = await driver.findElement(By.css('input[aria-label="نام دسته"]'));
    await rename.sendKeys(Key.END, ...Array(8).fill(Key.BACK_SPACE));
    assert.equal(await rename.getAttribute('value'), '');
    await rename.sendKeys(other.name);
    await driver.findElement(By.xpath('//li[.//input[@aria-label="نام دسته"]]//button[normalize-space()="ذخیره"]')).click();
    await toastShown(driver, `دسته «${other.name}» از قبل هست`);
    await driver.findElement(By.css(`[data-category="${other.name}"] button[aria-label="تغییر نام"]`)).click();
    assert.equal((await driver.findElements(By.css('input[aria-label="نام دسته"]'))).length, 1, 'one rename at a time');
    await driver.findElement(By.xpath('//li[.//input[@aria-label="نام دسته"]]//button[normalize-space()="انصراف"]')).click();

    await driver.findElement(By.css('[data-category="بیمه"] button[aria-label="حذف"]')).click();
    await confirmWith(driver, 'حذف');
    await waitFor('the category to go', async () => !(await categories()).some((category) => category.name === 'بیمه'));

    await bothThemes(driver, 'accounts-page', () =>
      driver.executeScript(`document.querySelector('[data-app-main]').scrollTo({ top: 0 })`));

    // Accounts: delete every one; the last is kept.
    for (;;) {
      const left = await accounts();
      const target = left[left.length - 1];
      await driver.findElement(By.css(`[data-account="${target.name}"] button[aria-label="حذف"]`)).click();
      await confirmWith(driver, 'حذف');
      if (left.length === 1) {
        await toastShown(driver, 'دستکم یک حساب باید بماند');
        break;
      }
      await waitFor('the account to go', async () => (await accounts()).length === left.length - 1);
      await waitFor('its line to go', async () =>
        (await driver.findElements(By.css(`[data-account="${target.name}"]`))).length === 0);
    }
    assert.equal((await accounts()).length, 1);
  } finally {
    await app.stop();
  }
});
