// A shop file gone wrong, through the real program: damaged pages are reported on the products page and
// a good backup is restored from the settings page, the damaged file kept aside byte for byte; a file
// that cannot be opened at start, whose settings' index is short of an entry, that a later version made,
// or an old one carrying a trigger gets the start dialog (seen by an X screenshot, answered with xdotool) and stays exactly as it was. Screenshots
// go to build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, mkdirSync, openSync, readdirSync, readFileSync, readSync, rmSync, truncateSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { answerStartDialog, artifactsDir, freshHome, homeEnv, invoke, launch, programPath, sleep, waitFor } from './harness.mjs';
import { frameShown, go, pastFirstRun, screenshot, waitForHeading } from './frame-helpers.mjs';

const DAMAGED = 'فایل پایگاه داده آسیب دیده است';
const PRODUCTS = 23;
const dataFolder = (home) => join(home.data, 'com.kilomark.app');
const shopFile = (home) => join(dataFolder(home), 'kilomark.db');
const sql = (file, statement) => execFileSync('sqlite3', [file, statement], { encoding: 'utf8' }).trim();

async function command(driver, name, args = {}) {
  const reply = await invoke(driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

/** A closed shop of PRODUCTS products and a backup of it; answers the backup's path. */
async function shopWithBackup(home) {
  const app = await launch({ home });
  try {
    await pastFirstRun(app.driver);
    for (let i = 1; i <= PRODUCTS; i++) await command(app.driver, 'save_product', { input: { name: `کالا ${i}` } });
    await command(app.driver, 'set_tarvo_name', { name: 'اتوسرویس سالم' });
    await command(app.driver, 'set_backup_destination', { destination: join(home.data, 'backups') });
    return (await command(app.driver, 'run_backup_now')).destination;
  } finally {
    await app.stop();
  }
}

/** Overwrites three pages from the products table's first one; answers where they start and their size. */
function damageProductPages(file) {
  const [root, pageSize] = sql(file, "PRAGMA wal_checkpoint(TRUNCATE); SELECT rootpage FROM sqlite_master WHERE name='products'; PRAGMA page_size;")
    .split('\n').slice(-2).map(Number);
  const fd = openSync(file, 'r+');
  writeSync(fd, Buffer.alloc(3 * pageSize, 0xa5), 0, 3 * pageSize, (root - 1) * pageSize);
  closeSync(fd);
  return { offset: (root - 1) * pageSize, length: 3 * pageSize };
}

const click = (driver, css) => driver.executeScript('document.querySelector(arguments[0]).click()', css);
const clickButton = (driver, text) =>
  driver.executeScript(
    `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]).click()`, text);

test('damaged pages are reported on the products page, and a good backup is restored from the settings page', async () => {
  const home = freshHome();
  const backup = await shopWithBackup(home);
  const damage = damageProductPages(shopFile(home));

  const app = await launch({ home, env: { KILOMARK_TEST_OPEN_PATH: backup } });
  const { driver } = app;
  try {
    await frameShown(driver);
    await go(driver, '#/products');
    const warning = await waitFor('the damage warning', async () => {
      const found = await driver.findElements(By.css('[data-load-failure]'));
      return found.length ? found[0].getText() : null;
    });
    assert.ok(warning.includes(DAMAGED), warning);
    assert.equal((await driver.findElements(By.css('[data-product-empty]'))).length, 0, 'no "no products yet"');
    const figures = await Promise.all((await driver.findElements(By.css('[data-figure]'))).map((figure) => figure.getText()));
    assert.deepEqual(figures, ['…', '…', '…'], 'no figures of 0 for products that could not be read');
    await screenshot(driver, 'damaged-shop-products-light.png');
    await driver.findElement(By.css('button[aria-label="حالت تیره"]')).click();
    await screenshot(driver, 'damaged-shop-products-dark.png');
    await driver.findElement(By.css('button[aria-label="حالت روشن"]')).click();

    await click(driver, '[data-damage-pointer] button');
    await waitForHeading(driver, 'تنظیمات');
    await waitFor('the restore button', async () =>
      (await driver.findElements(By.xpath('//button[normalize-space()="انتخاب فایل و بازیابی"]'))).length > 0);
    await clickButton(driver, 'انتخاب فایل و بازیابی');
    const confirm = await waitFor('the confirmation', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
    await driver.executeScript(
      `[...arguments[0].querySelectorAll('button')].find((b) => b.textContent.trim() === 'بازیابی').click()`, confirm);
    await waitFor('the restored shop', async () => (await invoke(driver, 'list_products', {})).ok, { timeout: 120000 });
    assert.equal((await command(driver, 'list_products')).length, PRODUCTS);
    await go(driver, '#/products');
    await waitFor('the products again', async () => (await driver.findElements(By.css('[data-product-row]'))).length > 0);
    assert.equal((await driver.findElements(By.css('[data-load-failure]'))).length, 0);
    assert.equal(await driver.findElement(By.css('[data-figure="count"]')).getText(), String(PRODUCTS));
    await screenshot(driver, 'damaged-shop-restored.png');
  } finally {
    await app.stop();
  }
  const safety = readdirSync(join(dataFolder(home), 'backups')).filter((name) => /^before-restore-.*\.db$/.test(name));
  assert.equal(safety.length, 1, String(safety));
  const kept = readFileSync(join(dataFolder(home), 'backups', safety[0]));
  assert.ok(kept.subarray(damage.offset, damage.offset + damage.length).equals(Buffer.alloc(damage.length, 0xa5)),
    'the damaged pages are kept as they were');
  assert.equal(sql(shopFile(home), 'PRAGMA integrity_check'), 'ok');
});

const withFiller = (home) => {
  sql(shopFile(home), "INSERT INTO tarvo_settings(key, value) VALUES ('filler', printf('%.20000c', 'x')); PRAGMA wal_checkpoint(TRUNCATE);");
};

// A shop file at schema version 2 with a trigger that the next migration's update of every product sets
// off: it is refused against its own version's schema before any migration runs.
function oldFileWithATrigger(file) {
  for (const suffix of ['', '-wal', '-shm']) rmSync(file + suffix, { force: true });
  const migration = (name) => readFileSync(join(import.meta.dirname, '../../migrations', name), 'utf8');
  sql(file, 'CREATE TABLE IF NOT EXISTS schema_migrations ( version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL);' +
    migration('0001_settings_and_backup_history.sql') + migration('0002_books_and_sales.sql') +
    'INSERT INTO schema_migrations VALUES (1, 1), (2, 1);' +
    "INSERT INTO products(id, name, created_at) VALUES (1, 'Oil', 1);" +
    "CREATE TRIGGER products_touched AFTER UPDATE ON products BEGIN SELECT RAISE(ABORT, 'trigger ran'); END;");
}

// The last entry of the settings' own index taken out, as a checkpoint of a log deleted under its writer
// leaves it ("wrong # of entries in index sqlite_autoindex_tarvo_settings_1"): its only page's cell count,
// at offset 3, drops by one. Every page still reads.
function settingsIndexEntryShort(file) {
  const [root, pageSize] = sql(file, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_tarvo_settings_1'; PRAGMA page_size;")
    .split('\n').map(Number);
  const at = (root - 1) * pageSize + 3;
  const cells = Buffer.alloc(2);
  const fd = openSync(file, 'r+');
  readSync(fd, cells, 0, 2, at);
  cells.writeUInt16BE(cells.readUInt16BE(0) - 1);
  writeSync(fd, cells, 0, 2, at);
  closeSync(fd);
}

for (const [name, spoil] of [
  ['truncated', (file) => truncateSync(file, 4096 + 100)],
  ['settings-index-short', settingsIndexEntryShort],
  ['newer', (file) => sql(file, 'INSERT INTO schema_migrations(version, applied_at) VALUES (9999, 1)')],
  ['version-2-with-a-trigger', oldFileWithATrigger],
]) {
  test(`a ${name} shop file shows the start dialog, and closing it leaves the file byte for byte`, async () => {
    const home = freshHome();
    await shopWithBackup(home);
    withFiller(home);
    spoil(shopFile(home));
    const before = readFileSync(shopFile(home));
    const code = await answerStartDialog(home, name, 'Escape');
    assert.equal(code, 1, 'the program ends once the owner closes the dialog');
    assert.ok(readFileSync(shopFile(home)).equals(before), 'the shop file is untouched');
  });
}

test('the start dialog restores a chosen backup over a truncated shop and the start goes on', async () => {
  const home = freshHome();
  const backup = await shopWithBackup(home);
  withFiller(home);
  truncateSync(shopFile(home), 4096 + 100);
  const truncated = readFileSync(shopFile(home));
  const outcome = await answerStartDialog(home, 'restore', 'Return', { KILOMARK_TEST_OPEN_PATH: backup });
  assert.equal(outcome, 'running', 'the program started after the restore');
  assert.equal(sql(shopFile(home), "SELECT value FROM tarvo_settings WHERE key='tarvo_name'"), 'اتوسرویس سالم');
  const safety = readdirSync(join(dataFolder(home), 'backups')).filter((name) => /^before-restore-.*\.db$/.test(name));
  assert.equal(safety.length, 1, String(safety));
  assert.ok(readFileSync(join(dataFolder(home), 'backups', safety[0])).equals(truncated), 'the truncated file is kept as it was');
});
