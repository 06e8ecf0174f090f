// A restore of a shop large enough that it takes seconds, through the settings page, while the page saves a
// sale through the bridge every 300 ms: the restore dialog shows its stage and stays over the page, and
// afterwards every confirmed sale is in the restored shop or in the safety copy that the restore's history
// row names, under the id it was confirmed with, and in only one of them. Closing the window during a
// restore, or in the moment before the core has begun it, waits for it. Files are read back by sqlite3.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { alive, closeMainWindow, freshHome, invoke, launch, waitFor } from './harness.mjs';
import { frameShown, go, pastFirstRun, screenshot, waitForHeading } from './frame-helpers.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'kilomark-e2e-restore-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const RESTORED_PREFIX = 'اطلاعات از نسخه پشتیبان بازیابی شد؛ نسخه ایمنی: ';
// Enough sales that each of the restore's copies takes a while on a busy machine.
const OLD_SALES = 150000;

const sqlite = (file, sql) => execFileSync('sqlite3', [file, sql], { encoding: 'utf8' }).trim();

/** Grows the shop at `file` by OLD_SALES one-line sales, whole and within the program's limits. */
function growShop(file) {
  sqlite(
    file,
    `BEGIN;
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${OLD_SALES})
     INSERT INTO invoices(kind, number, at, items_amount, discount_amount, total_amount, note, created_at)
       SELECT 'sale', i, 1700000000 + i, 5000, 0, 5000, 'an old sale of the shop, number ' || i, 1700000000 + i FROM n;
     INSERT INTO invoice_items(invoice_id, title, quantity, unit_price, total_amount)
       SELECT id, 'تعویض روغن و فیلتر', 1000, 5000, 5000 FROM invoices;
     COMMIT;
     PRAGMA wal_checkpoint(TRUNCATE);`,
  );
}

// In the page: a sale saved through the bridge every 300 ms, each kept as {note, ok, id, error}.
const START_SALES = `window.__sales = [];
  let n = 0;
  window.__salesTimer = setInterval(() => {
    const note = 'sale during the restore ' + n++;
    const sale = { note, pending: true };
    window.__sales.push(sale);
    const input = { kind: 'sale', at: Math.floor(Date.now() / 1000) - 60, note,
      items: [{ title: 'روغن', quantity: 1000, unitPrice: 5000 }], payments: [{ accountId: 1, amount: 5000 }] };
    window.__kilomarkShell.invoke('save_invoice', { input }).then(
      (id) => Object.assign(sale, { pending: false, ok: true, id }),
      (error) => Object.assign(sale, { pending: false, ok: false, error: String(error) }));
  }, 300);`;

/** A fresh home whose shop has OLD_SALES sales, and a copy of that shop to restore. */
async function largeShop() {
  const home = freshHome();
  const shop = join(home.data, 'com.kilomark.app', 'kilomark.db');
  const backup = mkdtempSync(join(scratch, 'backup-')) + '/old-shop.db';
  const app = await launch({ home });
  try {
    await pastFirstRun(app.driver);
  } finally {
    await app.stop();
  }
  growShop(shop);
  copyFileSync(shop, backup);
  return { home, shop, backup };
}

/** Opens the settings page and starts the restore of the file the open dialog answers. */
async function startRestore(driver) {
  await frameShown(driver);
  await go(driver, '#/settings');
  await waitForHeading(driver, 'تنظیمات');
}

async function confirmRestore(driver) {
  await driver.executeScript(`[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'انتخاب فایل و بازیابی').click()`);
  const confirmation = await waitFor('the confirmation', async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0]);
  await confirmation.findElement(By.xpath(`.//button[normalize-space()="بازیابی"]`)).click();
}

const dialogText = (driver) =>
  driver.executeScript(`return document.querySelector('[data-restore-dialog]')?.textContent.trim() ?? null`);

test('sales saved during a restore end in the restored shop or its safety copy, and the dialog holds the page', async () => {
  const { home, shop, backup } = await largeShop();
  const app = await launch({ home, env: { KILOMARK_TEST_OPEN_PATH: backup } });
  const { driver } = app;
  let sales;
  let history;
  try {
    await startRestore(driver);
    await driver.executeScript(START_SALES);
    await waitFor('a sale saved before the restore', async () => {
      const first = await driver.executeScript('return window.__sales.find((sale) => !sale.pending)');
      if (first && !first.ok) throw new Error(`a sale was refused: ${first.error}`);
      return first?.ok;
    });

    await confirmRestore(driver);

    // The dialog names its stage; Escape does not close it, and the page behind it takes no click.
    const shown = await waitFor('the restore dialog', () => dialogText(driver), { timeout: 60000, interval: 50 });
    assert.match(shown, /بازیابی نسخه پشتیبان.*مرحله \d از 4/s);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    const covered = await driver.executeScript(`const rail = document.querySelector('nav a[href]');
      if (!rail || !document.querySelector('[data-restore-dialog]')) return null;
      const box = rail.getBoundingClientRect();
      return !rail.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));`);
    assert.notEqual(covered, false, 'a link of the rail takes clicks while the restore runs');
    await screenshot(driver, 'restore-dialog.png');

    await waitFor('the restore to end', async () => {
      const toasts = await driver.executeScript(`return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())`);
      if (toasts.some((text) => text.includes('بازیابی شد'))) return true;
      if (toasts.length) throw new Error(`the restore failed: ${toasts.join(' | ')}`);
      return false;
    }, { timeout: 600000, interval: 100 });
    assert.equal(await dialogText(driver), null, 'the dialog closes with the restore');
    // Sales after the restore, then none pending.
    const restoredAt = await driver.executeScript('return window.__sales.length');
    await waitFor('two sales after the restore', () =>
      driver.executeScript('return window.__sales.slice(arguments[0]).filter((sale) => sale.ok).length >= 2', restoredAt));
    await driver.executeScript('clearInterval(window.__salesTimer)');
    sales = await waitFor('every sale answered', () =>
      driver.executeScript('return window.__sales.every((sale) => !sale.pending) && window.__sales'), { timeout: 120000 });
    history = await invoke(driver, 'list_backup_history', {});
  } finally {
    await app.stop();
  }

  assert.ok(history.ok, history.error);
  const message = history.value[0].message;
  assert.ok(message.startsWith(RESTORED_PREFIX), message);
  const safety = message.slice(RESTORED_PREFIX.length);
  assert.deepEqual(sales.filter((sale) => !sale.ok), [], 'a sale that met the restore waited for it');

  const idOf = (file, note) => sqlite(file, `SELECT id FROM invoices WHERE note = '${note}'`);
  let inShop = 0;
  let inSafety = 0;
  for (const sale of sales) {
    const there = idOf(shop, sale.note);
    const kept = idOf(safety, sale.note);
    assert.ok((there === '') !== (kept === ''), `${sale.note} is in ${there ? 'both files' : 'neither file'}`);
    assert.equal(Number(there || kept), sale.id, `${sale.note} was confirmed under another id`);
    if (there) inShop++;
    else inSafety++;
  }
  assert.ok(inShop >= 2 && inSafety >= 1, `sales on both sides of the restore: ${inShop} in the shop, ${inSafety} in the safety copy`);
  for (const file of [shop, safety]) {
    assert.equal(sqlite(file, "SELECT count(*) - count(DISTINCT number) FROM invoices WHERE kind = 'sale'"), '0');
    assert.equal(sqlite(file, 'PRAGMA integrity_check'), 'ok');
  }
});

// The page shows the restore dialog as it sends the restore; the core marks the restore as running only once
// a worker takes it up. A close in either stretch waits for the restore. Backups sent just before the
// restore keep the core's workers busy, so the restore waits its turn while the dialog is shown.
const BACKUPS_AHEAD = 6;
const CLOSES = [
  { name: 'while the core restores', coreRunning: true },
  { name: 'before the core has taken the restore up', coreRunning: false, backupsAhead: BACKUPS_AHEAD },
];

for (const { name, coreRunning, backupsAhead = 0 } of CLOSES) {
  test(`closing the window ${name} waits for the restore, then closes`, async () => {
    const { home, shop, backup } = await largeShop();
    const app = await launch({ home, env: { KILOMARK_TEST_OPEN_PATH: backup } });
    const { driver, programPid } = app;
    try {
      await startRestore(driver);
      await driver.executeScript(
        `for (let i = 0; i < arguments[0]; i++) window.__kilomarkShell.invoke('run_backup_now', {}).catch(() => {});`,
        backupsAhead,
      );
      await confirmRestore(driver);
      await waitFor('the restore dialog', () => dialogText(driver), { timeout: 60000, interval: 50 });
      await waitFor(`the core to say the restore ${coreRunning ? 'runs' : 'has not begun'}`, async () => {
        const progress = await invoke(driver, 'get_restore_progress', {});
        if (!coreRunning && progress.value?.running) throw new Error('the restore began before the close');
        return progress.value?.running === coreRunning;
      }, { timeout: 60000, interval: 50 });
      await closeMainWindow();
      const note = await waitFor('the dialog to say the window waits', () =>
        driver.executeScript(`return document.querySelector('[data-restore-closing]')?.textContent.trim()`),
      ).catch((error) => {
        throw new Error(`${error.message}; the program is ${alive(programPid) ? 'running' : 'gone'}`);
      });
      assert.equal(note, 'پنجره پس از پایان بازیابی بسته میشود.');
      await waitFor('the program to end once the restore is done', () => !alive(programPid), { timeout: 600000 });
    } finally {
      await app.stop();
    }
    const last = sqlite(shop, 'SELECT message FROM backup_history ORDER BY id DESC LIMIT 1');
    assert.ok(last.startsWith(RESTORED_PREFIX), `the restore finished before the window closed: ${last}`);
    assert.equal(sqlite(shop, 'PRAGMA integrity_check'), 'ok');
  });
}
