// The program lives as long as its WebDriver session, whatever it is doing when the session ends, and a
// start never waits on a copy that cannot serve it. A program left running after its session (with its
// window, its parent gone) took every later start of the same D-Bus session: each handed its command
// line to it, and a driver's start then waited for ever.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { alive, homeEnv, killIfAlive, launch, programPath, programWindows, startAgain, waitFor } from './harness.mjs';
import { pageHeading, pastFirstRun } from './frame-helpers.mjs';
import { EXPORT, clickButton, command, dataFolder, exportCard, largeShop, progressLine } from './export-helpers.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'kilomark-e2e-session-end-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// Ways a session ends: the test deletes it, or its driver ends without a word (a test run that was
// stopped, a driver killed before the program it started).
const SESSION_ENDS = [
  { name: 'the session is deleted', end: (app) => app.driver.quit().catch(() => {}) },
  { name: 'the driver is killed', end: (app) => process.kill(app.driverPid, 'SIGKILL') },
];

/** Waits for the process to end; one that outlived its session is killed, so the run goes on. */
async function programEnded(programPid) {
  try {
    await waitFor('the program to end with its session', () => !alive(programPid), { timeout: 30_000 });
  } finally {
    if (alive(programPid)) killIfAlive(programPid, 'SIGKILL');
  }
}

/** A later start in the same D-Bus session is a program of its own, whose window shows its home page. */
async function startsAgain(home) {
  const again = await launch({ home });
  try {
    await waitFor('the home page', async () => (await pageHeading(again.driver)) === 'پذیرش', { timeout: 120_000 });
    assert.equal((await programWindows()).main?.mapped, true, 'the main window is shown');
  } finally {
    await again.stop();
  }
}

for (const { name, end } of SESSION_ENDS) {
  test(`when ${name} during an export of every record, the program ends, leaves no file and starts again`, async () => {
    const folder = join(scratch, `export-${name.replaceAll(' ', '-')}`);
    mkdirSync(folder);
    const app = await launch({ env: { KILOMARK_TEST_SAVE_PATH: join(folder, 'records.xlsx') } });
    try {
      await pastFirstRun(app.driver);
      await largeShop(app.driver, app.home);
      await exportCard(app.driver);
      await clickButton(app.driver, EXPORT);
      await waitFor('a sheet being written', async () => (await progressLine(app.driver))?.includes('«'), { timeout: 120_000 });
      assert.ok(readdirSync(folder).some((file) => file.endsWith('.tmp')), 'the workbook is being written aside');
      await end(app);
      await programEnded(app.programPid);
      assert.deepEqual(readdirSync(folder), [], 'neither the workbook nor its file aside is left');
      assert.deepEqual(readdirSync(join(dataFolder(app.home), 'unfinished-files')), [], 'no note is left');
    } finally {
      await app.stop();
    }
    await startsAgain(app.home);
  });
}

test('when the driver is killed during the first minute\'s backup, the program ends and starts again', async () => {
  const backups = join(scratch, 'backups');
  mkdirSync(backups);
  const app = await launch();
  try {
    await pastFirstRun(app.driver);
    await command(app.driver, 'set_backup_destination', { destination: backups });
    // A changed shop gets its backup in the first pass, a minute after the start.
    await largeShop(app.driver, app.home);
    await waitFor('the backup being written', () => readdirSync(backups).some((file) => file.endsWith('.partial')), {
      timeout: 150_000,
      interval: 50,
    });
    process.kill(app.driverPid, 'SIGKILL');
    await programEnded(app.programPid);
  } finally {
    await app.stop();
  }
  await startsAgain(app.home);
});

test('a start never waits on a running copy: a WebDriver start is not handed over, one handed to a stopped copy ends within its bound', async () => {
  const app = await launch();
  try {
    await pastFirstRun(app.driver);
    // A driver's start needs a program of its own: the running copy could not serve its session.
    const child = spawn(programPath, ['--automation'], { env: { ...process.env, ...homeEnv(app.home) }, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const code = await new Promise((done) => child.on('close', done));
    assert.equal(code, 1);
    assert.match(stderr, /کیلومارک در این نشست در حال اجراست؛ اجرای خودکار به آن سپرده نمیشود/);
    assert.deepEqual(Object.keys(await programWindows()), ['main'], 'the running copy was not touched');

    process.kill(app.programPid, 'SIGSTOP');
    try {
      const second = await startAgain(app.home);
      assert.equal(second.code, 1);
      assert.match(second.stderr, /کیلومارک در حال اجراست اما به این اجرا پاسخ نداد؛ برنامه در حال اجرا را ببندید و دوباره باز کنید/);
    } finally {
      process.kill(app.programPid, 'SIGCONT');
    }
  } finally {
    await app.stop();
  }
});
