// Start-up as a user sees it: the splash window first, the main window hidden until the interface
// reports ready, the hand-over, the splash fallback, and a second start of the program.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { Key } from 'selenium-webdriver';
import {
  artifactsDir,
  childrenOf,
  freshHome,
  homeEnv,
  launch,
  pageHasFocus,
  pageVisibility,
  programPath,
  programWindows,
  settled,
  sleep,
  startAgain,
  answerStartDialog,
  waitFor,
} from './harness.mjs';

const IGNORE_ALL_READY = '1000000';

async function assertSplashOnly(driver) {
  const windows = await programWindows();
  assert.equal(windows.splashscreen?.mapped, true, 'the splash window is shown');
  assert.deepEqual([windows.splashscreen.width, windows.splashscreen.height], [420, 300]);
  assert.deepEqual([windows.splashscreen.minimumSize, windows.splashscreen.maximumSize], ['420 by 300', '420 by 300'],
    'the splash window cannot be resized');
  assert.notEqual(windows.main?.mapped, true, 'the main window is still hidden');
  assert.equal(await pageVisibility(driver), 'hidden');
}

async function waitForHandOver(driver, options) {
  return waitFor(
    'the main window to take over',
    async () => {
      const windows = await programWindows();
      return windows.main?.mapped && !windows.splashscreen && (await pageVisibility(driver)) === 'visible'
        ? windows
        : null;
    },
    options,
  );
}

test('the main window takes over from the splash on app-ready, titled with the trimmed business name', async () => {
  const home = freshHome();
  const first = await launch({ home });
  try {
    await waitForHandOver(first.driver);
  } finally {
    await first.stop();
  }
  const database = join(home.data, 'com.kilomark.app', 'kilomark.db');
  execFileSync('sqlite3', [database, "UPDATE tarvo_settings SET value = '  کارگاه آزمون  ' WHERE key = 'tarvo_name'"]);

  // The page's own app-ready is held back once, so the windows can be seen before the hand-over.
  const app = await launch({ home, env: { KILOMARK_TEST_SUPPRESS_READY: '1' } });
  try {
    await assertSplashOnly(app.driver);
    await sleep(500); // let the splash page paint before it is kept as an artefact
    mkdirSync(artifactsDir, { recursive: true });
    execFileSync('import', ['-window', (await programWindows()).splashscreen.id, join(artifactsDir, 'splash.png')]);

    assert.equal((await startAgain(home)).code, 0, 'a second start ends at once');
    await assertSplashOnly(app.driver);

    await app.driver.executeScript("return window.__kilomarkShell.emit('app-ready')");
    const windows = await waitForHandOver(app.driver);
    assert.equal(windows.main.title, 'کارگاه آزمون');
    assert.deepEqual([windows.main.width, windows.main.height], [1280, 800]);
    assert.deepEqual([windows.main.minimumSize, windows.main.maximumSize], ['1024 by 680', null]);
    const zoomBefore = await app.driver.executeScript('return [window.innerWidth, window.devicePixelRatio]');
    const body = await app.driver.findElement({ css: 'body' });
    await body.sendKeys(Key.chord(Key.CONTROL, '='), Key.chord(Key.CONTROL, Key.ADD), Key.chord(Key.CONTROL, '-'));
    await settled(app.driver); // two frames drawn after the keys
    assert.deepEqual(await app.driver.executeScript('return [window.innerWidth, window.devicePixelRatio]'), zoomBefore,
      'zoom keys do not zoom the page');
    assert.equal(await pageHasFocus(app.driver), true, 'the main window has the focus');

    assert.equal((await startAgain(home)).code, 0, 'a second start hands over and ends');
    const after = await programWindows();
    assert.deepEqual(Object.keys(after), ['main'], 'no window was added');
    assert.equal(after.main.mapped, true);
    assert.equal(await pageHasFocus(app.driver), true, 'the running main window keeps the focus');
  } finally {
    await app.stop();
  }
});

test('without app-ready the splash fallback shows the main window and closes the splash', async () => {
  const app = await launch({ env: { KILOMARK_TEST_SUPPRESS_READY: IGNORE_ALL_READY } });
  try {
    await assertSplashOnly(app.driver);
    const windows = await waitForHandOver(app.driver, { timeout: 45000, interval: 500 });
    assert.equal(windows.main.mapped, true);
    assert.equal(windows.main.title, 'کیلومارک');
    assert.equal(await pageVisibility(app.driver), 'visible');
    assert.equal(await pageHasFocus(app.driver), true);
  } finally {
    await app.stop();
  }
});

test('a restart asked by the page starts the program afresh in the same process', async () => {
  const app = await launch();
  try {
    await waitForHandOver(app.driver);
    // The web processes of the running copy; a fresh start has its own.
    const before = new Set(childrenOf(app.programPid));
    assert.ok(before.size > 0);
    await app.driver.executeScript("window.__kilomarkShell.invoke('shell:restart', {}); return true").catch(() => {});
    const windows = await waitFor('the program to start again', async () => {
      const fresh = childrenOf(app.programPid);
      const w = await programWindows();
      return fresh.length > 0 && fresh.every((pid) => !before.has(pid)) && w.main?.mapped && !w.splashscreen ? w : null;
    });
    assert.equal(windows.main.title, 'کیلومارک');
  } finally {
    await app.stop();
  }
});

// Started as a user starts it, without WebDriver; test settings are read only with --automation.
async function withUserStart(env, body) {
  const home = freshHome();
  const args = Object.keys(env).some((name) => name.startsWith('KILOMARK_TEST_')) ? ['--automation'] : [];
  const child = spawn(programPath, args, { env: { ...process.env, ...homeEnv(home), ...env }, stdio: 'ignore' });
  try {
    return await body(child);
  } finally {
    const ended = new Promise((done) => child.on('exit', done));
    child.kill('SIGTERM');
    await ended;
  }
}

test('started by a user, the splash and the main page share one web process and the main window takes over', async () => {
  await withUserStart({ KILOMARK_TEST_SUPPRESS_READY: IGNORE_ALL_READY }, async (child) => {
    const isWebProcess = (pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('WebKitWebProcess');
      } catch {
        return false; // gone meanwhile
      }
    };
    const webProcesses = () => childrenOf(child.pid).filter(isWebProcess);
    await waitFor('the splash window', async () => (await programWindows()).splashscreen?.mapped);
    await waitFor('a web process', async () => webProcesses().length > 0);
    await sleep(1500); // a second process, if any, has started by now
    assert.equal(webProcesses().length, 1);
  });
  await withUserStart({}, async () => {
    const windows = await waitFor('the main window', async () => {
      const w = await programWindows();
      return w.main?.mapped && !w.splashscreen ? w : null;
    });
    assert.equal(windows.main.title, 'کیلومارک');
  });
});

test('a data folder that cannot be made shows the start dialog, and closing it ends the program', async () => {
  const home = freshHome();
  writeFileSync(join(home.data, 'com.kilomark.app'), 'a file where the data folder belongs');
  assert.equal(await answerStartDialog(home, 'data-folder', 'Escape'), 1, 'the program ends once the owner closes the dialog');
});
