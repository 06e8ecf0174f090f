// The home page's backup alert in the real program: a shop changed over several starts without a new
// backup is said there, from what the core counted, whatever the clock says; the change itself leaves
// the core's mark in the data folder.
import assert from 'node:assert/strict';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { freshHome, invoke, launch, waitFor } from './harness.mjs';
import { pastFirstRun } from './frame-helpers.mjs';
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
