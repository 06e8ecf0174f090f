// A backup changed from outside, restored through the real program's settings page: it is refused with
// the record and the field named as the forms name them (no table or column of the file), and the shop
// keeps its own records. A refused restore leaves the program holding its file: a reader through SQLite
// between its confirmed writes takes nothing from them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { alive, closeMainWindow, freshHome, invoke, launch, waitFor } from './harness.mjs';
import { frameShown, go, pastFirstRun, waitForHeading } from './frame-helpers.mjs';

const sql = (file, statement) => execFileSync('sqlite3', [file, statement], { encoding: 'utf8' }).trim();

async function command(driver, name, args = {}) {
  const reply = await invoke(driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

const toasts = (driver) =>
  driver.executeScript(`return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())`);

/** A closed shop with a party and a backup of it; answers the backup's path and the party's id there. */
async function shopWithBackup(home) {
  const app = await launch({ home });
  try {
    await pastFirstRun(app.driver);
    await command(app.driver, 'save_party', { input: { name: 'مشتری پشتیبان', kind: 'customer' } });
    await command(app.driver, 'set_backup_destination', { destination: join(home.data, 'backups') });
    const backup = (await command(app.driver, 'run_backup_now')).destination;
    return { backup, party: sql(backup, "SELECT id FROM parties WHERE name = 'مشتری پشتیبان'") };
  } finally {
    await app.stop();
  }
}

test('a backup with an opening balance past the largest amount is refused in the forms\' words', async () => {
  const home = freshHome();
  const { backup, party } = await shopWithBackup(home);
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

// A restore refused once the chosen file is in the scratch copy, then confirmed writes with the sqlite3
// tool reading the shop between them, as a backup script or a database browser would: the tool must see
// the program's hold on the file, or it folds the log into the file and deletes it while the program
// goes on writing into that log. Once the window is closed the file is whole and holds every write.
test('after a refused restore, a reader through SQLite between confirmed writes takes none of them', async () => {
  const home = freshHome();
  const { backup, party } = await shopWithBackup(home);
  sql(backup, `UPDATE parties SET name = replace(hex(zeroblob(300)), '00', 'ک') WHERE id = ${party}`);
  const shop = join(home.data, 'com.kilomark.app', 'kilomark.db');

  const app = await launch({ home });
  const { driver, programPid } = app;
  const names = [];
  try {
    await frameShown(driver);
    const refused = await invoke(driver, 'restore_backup', { source: backup });
    assert.ok(!refused.ok && refused.error.startsWith('نسخه پشتیبان ردیف نامعتبر دارد'), JSON.stringify(refused));
    for (let round = 1; round <= 4; round++) {
      await command(driver, 'save_party', { input: { name: `مشتری پس از بازیابی ${round}`, kind: 'customer' } });
      names.push(`اتوسرویس دور ${round}`);
      await command(driver, 'set_tarvo_name', { name: names.at(-1) });
      assert.equal(sql(shop, `SELECT count(*) FROM parties WHERE name LIKE 'مشتری پس از بازیابی%'`), String(round));
    }
    const listed = await invoke(driver, 'list_invoices', { kind: null, partyId: null, from: 0, to: 4102444800 });
    assert.ok(listed.ok, `the shop still reads: ${listed.error}`);
    await closeMainWindow();
    await waitFor('the program to end', () => !alive(programPid), { timeout: 60000 });
  } finally {
    await app.stop();
  }
  assert.equal(sql(shop, 'PRAGMA integrity_check'), 'ok');
  assert.equal(sql(shop, `SELECT count(*) FROM parties WHERE name LIKE 'مشتری پس از بازیابی%'`), '4');
  assert.equal(sql(shop, "SELECT value FROM tarvo_settings WHERE key = 'tarvo_name'"), names.at(-1));
});
