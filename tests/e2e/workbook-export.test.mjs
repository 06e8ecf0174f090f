// The spreadsheet export from the settings card through the real program, where it can go wrong: stopped
// halfway from the card's cancel it leaves neither the workbook nor its file written aside, cut short by a
// kill or by closing the window it leaves nothing after the next start, and on a full disk it shows the
// Persian sentence and leaves no file. The export that succeeds, read back by LibreOffice
// and Python, is in settings.test.mjs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { alive, closeMainWindow, launch, programPath, waitFor } from './harness.mjs';
import { pageHeading, pastFirstRun, screenshot } from './frame-helpers.mjs';
import { EXPORT, clickButton, command, dataFolder, exportCard, largeShop, progressLine } from './export-helpers.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'kilomark-e2e-workbook-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const CANCEL = 'لغو خروجی';

const toasts = (driver) =>
  driver.executeScript(`return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent.trim())`);
const toastShown = (driver, text) =>
  waitFor(`the notification "${text}"`, async () => (await toasts(driver)).some((shown) => shown.includes(text)));

const CUT_SHORT = [
  { name: 'a kill', end: ({ programPid }) => process.kill(programPid, 'SIGKILL') },
  { name: 'closing the window', end: () => closeMainWindow() },
];

for (const { name, end } of CUT_SHORT) {
  test(`an export of a large shop cut short by ${name} leaves no file after the next start`, async () => {
    const folder = join(scratch, `cut-short-${name.replaceAll(' ', '-')}`);
    mkdirSync(folder);
    const env = { KILOMARK_TEST_SAVE_PATH: join(folder, 'records.xlsx') };
    const app = await launch({ env });
    const { driver, home, programPid } = app;
    try {
      await pastFirstRun(driver);
      await largeShop(driver, home);
      await exportCard(driver);
      await clickButton(driver, EXPORT);
      await waitFor('a sheet being written', async () => (await progressLine(driver))?.includes('«'), { timeout: 120_000 });
      assert.ok(readdirSync(folder).some((file) => file.endsWith('.tmp')), 'the workbook is being written aside');
      await end(app);
      await waitFor('the program to end', () => !alive(programPid), { timeout: 60_000 });
    } finally {
      await app.stop();
    }

    const again = await launch({ home, env });
    try {
      await waitFor('the home page', async () => (await pageHeading(again.driver)) === 'پذیرش', { timeout: 120_000 });
      assert.deepEqual(readdirSync(folder), [], 'neither the workbook nor its file aside is left');
      assert.deepEqual(readdirSync(join(dataFolder(home), 'unfinished-files')), [], 'no note is left');
    } finally {
      await again.stop();
    }
  });
}

test('an export stopped halfway from the card leaves no file, and the card is ready again', async () => {
  const folder = join(scratch, 'cancelled');
  mkdirSync(folder);
  const app = await launch({ env: { KILOMARK_TEST_SAVE_PATH: join(folder, 'records.xlsx') } });
  const { driver, home } = app;
  try {
    await pastFirstRun(driver);
    await largeShop(driver, home);

    await exportCard(driver);
    await clickButton(driver, EXPORT);
    const line = () => progressLine(driver);
    await waitFor('the stock movements being written', async () => (await line())?.includes('«گردش کالا»'), {
      timeout: 120_000,
    });
    assert.ok(readdirSync(folder).some((name) => name.endsWith('.tmp')), 'the workbook is being written aside');
    await screenshot(driver, 'settings-export-progress.png');
    await clickButton(driver, CANCEL);

    await toastShown(driver, 'خروجی اکسل لغو شد؛ فایلی ساخته نشد');
    assert.deepEqual(readdirSync(folder), [], 'neither the workbook nor its file aside is left');
    await waitFor('the card ready again', async () =>
      (await driver.findElements(By.xpath(`//button[normalize-space()=${JSON.stringify(EXPORT)}]`))).length === 1);
    assert.equal((await driver.findElements(By.css('[data-export-progress]'))).length, 0);
    assert.equal((await command(driver, 'get_export_progress')).running, false);
  } finally {
    await app.stop();
  }
});

// A full disk of its own: the program runs in a private mount namespace holding an 8 MB tmpfs, filled up
// before the program starts. The test reads that folder through the program's own view of the files.
const disk = join(scratch, 'disk');
mkdirSync(disk);
const mounting = spawnSync('unshare', ['--mount', '--propagation', 'private', 'mount', '-t', 'tmpfs', '-o', 'size=8m', 'tmpfs', disk]);
const cannotMount = mounting.error || mounting.status !== 0 ? 'mounting a small tmpfs is not permitted here' : false;

test('an export onto a full disk shows the Persian sentence and leaves no file', { skip: cannotMount }, async () => {
  const program = join(scratch, 'kilomark-on-a-full-disk');
  writeFileSync(program, `#!/bin/sh
exec unshare --mount --propagation private sh -c 'mount -t tmpfs -o size=8m tmpfs "$1" || exit 1
head -c 16m /dev/zero > "$1/filler" 2>/dev/null
shift
exec "$@"' sh ${JSON.stringify(disk)} ${JSON.stringify(programPath)} "$@"
`);
  chmodSync(program, 0o755);
  const app = await launch({ binary: program, env: { KILOMARK_TEST_SAVE_PATH: join(disk, 'records.xlsx') } });
  const { driver, programPid } = app;
  try {
    await pastFirstRun(driver);
    await exportCard(driver);
    await clickButton(driver, EXPORT);
    await toastShown(driver, 'ذخیره فایل ناموفق بود: دیسک پر است؛ کمی از فضای دیسک را خالی کنید و دوباره امتحان کنید');
    const shown = await toasts(driver);
    assert.ok(!shown.some((text) => /request body/i.test(text)), JSON.stringify(shown));
    assert.deepEqual(readdirSync(`/proc/${programPid}/root${disk}`), ['filler'], 'no workbook and nothing aside');
  } finally {
    await app.stop();
  }
});
