// A backup changed from outside, restored through the real program's settings page: it is refused with
// the record and the field named as the forms name them (no table or column of the file), and the shop
// keeps its own records.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { freshHome, invoke, launch, waitFor } from './harness.mjs';
import { frameShown, go, pastFirstRun, waitForHeading } from './frame-helpers.mjs';

const sql = (file, statement) => execFileSync('sqlite3', [file, statement], { encoding: 'utf8' }).trim();

async function command(driver, name, args = {}) {
  const reply = await invoke(driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

const toasts = (driver) =>
  driver.executeScript(`return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())`);

test('a backup with an opening balance past the largest amount is refused in the forms\' words', async () => {
  const home = freshHome();
  let backup;
  {
    const app = await launch({ home });
    try {
      await pastFirstRun(app.driver);
      await command(app.driver, 'save_party', { input: { name: 'مشتری پشتیبان', kind: 'customer' } });
      await command(app.driver, 'set_backup_destination', { destination: join(home.data, 'backups') });
      backup = (await command(app.driver, 'run_backup_now')).destination;
    } finally {
      await app.stop();
    }
  }
  const party = sql(backup, "SELECT id FROM parties WHERE name = 'مشتری پشتیبان'");
  sql(backup, `UPDATE parties SET opening_balance = 2000000000000000000 WHERE id = ${party}`);

  const app = await launch({ home, env: { KILOMARK_TEST_OPEN_PATH: backup } });
  const { driver } = app;
  try {
    await frameShown(driver);
    await command(driver, 'save_party', { input: { name: 'مشتری امروز', kind: 'customer' } });
    await go(driver, '#/settings');
    await waitForHeading(driver, 'تنظیمات');
    const restore = await waitFor('the restore button', async () =>
      (await driver.findElements(By.xpath('//button[normalize-space()="انتخاب فایل و بازیابی"]')))[0]);
    await driver.executeScript('arguments[0].scrollIntoView(); arguments[0].click()', restore);
    const confirm = await waitFor('the confirmation', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
    await driver.executeScript(
      `[...arguments[0].querySelectorAll('button')].find((b) => b.textContent.trim() === 'بازیابی').click()`, confirm);

    const want = `نسخه پشتیبان ردیف نامعتبر دارد: طرفحساب ردیف ${party}: عدد «مانده اول دوره» بیرون از محدوده این برنامه است`;
    const shown = await waitFor('the refusal', async () => (await toasts(driver)).find((text) => text.includes(want)),
      { timeout: 120000 });
    assert.doesNotMatch(shown, /parties|opening_balance|جدول|ستون/, shown);
    const names = (await command(driver, 'list_parties')).map((p) => p.name);
    assert.ok(names.includes('مشتری امروز'), 'the shop keeps its own records');
  } finally {
    await app.stop();
  }
});
