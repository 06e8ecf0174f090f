// The home page's backup alert in the real program: a shop changed over several starts without a new
// backup is said there, from what the core counted, whatever the clock says; the change itself leaves
// the core's mark in the data folder. A backup whose failure a full data folder keeps out of the history
// is said there too, whether it fails while the page is shown or before the page is shown again.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, closeSync, existsSync, mkdirSync, openSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { freshHome, invoke, launch, programPath, waitFor } from './harness.mjs';
import { go, pastFirstRun, waitForHeading } from './frame-helpers.mjs';
import { pageReady } from './books-helpers.mjs';

const dataFolder = (home) => join(home.data, 'com.kilomark.app');
const alertText = (driver) =>
  driver.executeScript(`return document.querySelector('[data-alert="backup"] > span')?.textContent.trim() ?? null`);

test('a shop changed over several starts without a backup is said on the home page', async () => {
  const home = freshHome();
  const mark = join(dataFolder(home), 'changed-since-backup');
  let app = await launch({ home });
  try {
    await pastFirstRun(app.driver);
    const saved = await invoke(app.driver, 'save_account', { input: { name: 'صندوق دوم', kind: 'cash' } });
    assert.equal(saved.ok, true, saved.error);
    assert.ok(existsSync(mark), 'the change is marked for the next start');
  } finally {
    await app.stop();
  }
  // Two later starts found the change and could make no backup (what the daily backup counts).
  writeFileSync(mark, '2\n');
  app = await launch({ home });
  try {
    await pageReady(app.driver, 'dashboard');
    const shown = await waitFor('the backup alert', () => alertText(app.driver), { timeout: 60000 });
    assert.equal(shown, 'اطلاعات برنامه در 3 اجرای اخیر تغییر کرده و پشتیبان جدیدی ساخته نشده است');
  } finally {
    await app.stop();
  }
});

// The data folder on a small disk of its own: the program runs in a private mount namespace in which a
// tmpfs is mounted over its XDG data folder.
const probe = spawnSync('unshare', ['--mount', '--propagation', 'private', 'true']);
const cannotMount = probe.error || probe.status !== 0 ? 'a private mount namespace is not permitted here' : false;

function onASmallDisk(home) {
  const program = join(home.config, 'kilomark-on-a-small-disk');
  writeFileSync(program, `#!/bin/sh
exec unshare --mount --propagation private sh -c 'mount -t tmpfs -o size=64m tmpfs "$1" || exit 1
shift
exec "$@"' sh ${JSON.stringify(home.data)} ${JSON.stringify(programPath)} "$@"
`);
  chmodSync(program, 0o755);
  return program;
}

/** Fills the program's data folder to the last byte, through the program's own view of its files. */
function fillDataFolder(programPid, home) {
  const fd = openSync(`/proc/${programPid}/root${home.data}/filler`, 'w');
  try {
    for (const size of [1 << 20, 4096, 1]) {
      try {
        for (;;) writeSync(fd, Buffer.alloc(size));
      } catch (error) {
        if (error.code !== 'ENOSPC') throw error;
      }
    }
  } finally {
    closeSync(fd);
  }
}

const KEPT_FAILURE = 'پشتیبانگیری ناموفق بود و در سابقه ثبت نشد: ';

test('a backup failure the full data folder keeps out of the history is said on the home page, shown or returned to', { skip: cannotMount }, async () => {
  const home = freshHome();
  const app = await launch({ home, binary: onASmallDisk(home) });
  const { driver, programPid } = app;
  try {
    await pastFirstRun(driver);
    await pageReady(driver, 'dashboard');
    const backups = join(home.cache, 'backups');
    mkdirSync(backups);
    assert.equal((await invoke(driver, 'set_backup_destination', { destination: backups })).ok, true);
    fillDataFolder(programPid, home);

    // Failed while the home page is shown: said at the minute's poll, without leaving the page.
    const failed = await invoke(driver, 'run_backup_now', {});
    assert.equal(failed.ok, false);
    await driver.executeScript('window.__kilomarkPollDue()');
    const shown = await waitFor('the backup alert on the page shown', () => alertText(driver));
    assert.ok(shown.startsWith(KEPT_FAILURE), shown);

    // Failed again while another page is shown: said as soon as the home page is back.
    await go(driver, '#/settings');
    await waitForHeading(driver, 'تنظیمات');
    assert.equal((await invoke(driver, 'run_backup_now', {})).ok, false);
    await go(driver, '#/');
    await pageReady(driver, 'dashboard');
    const returned = await waitFor('the backup alert on returning', () => alertText(driver));
    assert.ok(returned.startsWith(KEPT_FAILURE), returned);
  } finally {
    await app.stop();
  }
});
