// Starts the real program under WebKitWebDriver and looks at its windows through the X server.
// Every run gets fresh XDG folders unless a test hands in its own, so runs never share a database.
import { execFile, execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Builder } from 'selenium-webdriver';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = resolve(here, '..', '..');
export const buildDir = resolve(process.env.KILOMARK_BUILD_DIR ?? join(repoRoot, 'build'));
export const programPath = join(buildDir, 'kilomark');
export const artifactsDir = join(buildDir, 'e2e-artifacts');

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const homes = [];
process.on('exit', () => {
  for (const root of homes) {
    try {
      rmSync(root, { recursive: true, force: true, maxRetries: 5 });
    } catch {
      // A web process still writing its shader cache: a leftover temporary folder must not fail the run.
    }
  }
});

// Fresh XDG data, cache and config folders, removed when the test process ends.
export function freshHome() {
  const root = mkdtempSync(join(tmpdir(), 'kilomark-e2e-'));
  homes.push(root);
  const home = { data: join(root, 'data'), cache: join(root, 'cache'), config: join(root, 'config') };
  for (const folder of Object.values(home)) mkdirSync(folder, { recursive: true });
  return home;
}

export function homeEnv(home) {
  return { XDG_DATA_HOME: home.data, XDG_CACHE_HOME: home.cache, XDG_CONFIG_HOME: home.config };
}

export function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.unref();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function waitForPort(port, child) {
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}`);
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error('WebKitWebDriver did not start');
}

export function childrenOf(pid) {
  const children = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const [state, parent] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(parent) === pid && state !== 'Z') children.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return children;
}

// Whether the process still runs: neither gone nor a zombie waiting for its parent.
export function alive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

// Generous: a loaded machine must not fail a test that is about behaviour, not speed.
export const SCRIPT_LIMIT_MS = 180000;

// Runs `full`, a script whose work grows with its data, under a limit scaled from `sample`, the same
// work on 1/`scale` of the data timed first in the same page: a slower or busier machine waits longer,
// a hang still fails. Answers both scripts' results.
export async function scriptScaledBySample(driver, { sample, full, scale, margin = 4 }) {
  const startedAt = Date.now();
  const sampled = await driver.executeAsyncScript(sample);
  const limit = Math.max(SCRIPT_LIMIT_MS, (Date.now() - startedAt) * scale * margin);
  await driver.manage().setTimeouts({ script: limit });
  try {
    return { sampled, full: await driver.executeAsyncScript(full) };
  } finally {
    await driver.manage().setTimeouts({ script: SCRIPT_LIMIT_MS });
  }
}

// How long a session may take to start. A program that ends before the driver reaches it (one that
// refused to start) leaves WebKitWebDriver waiting on the new session for ever.
const SESSION_START_LIMIT_MS = 180000;

// Launches the program through WebKitWebDriver. `env` adds test settings to the program's environment;
// `binary` runs another copy of the program.
export async function launch({ home = freshHome(), env = {}, binary = programPath } = {}) {
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, ...homeEnv(home), ...env },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  await waitForPort(port, driverProcess);
  const startedAt = Date.now();
  let driver;
  let timer;
  try {
    driver = await Promise.race([
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({
          browserName: 'kilomark',
          'webkitgtk:browserOptions': { binary, args: ['--automation'] },
        })
        .build(),
      new Promise((_, fail) => {
        timer = setTimeout(() => fail(new Error('the program started no WebDriver session')), SESSION_START_LIMIT_MS);
      }),
    ]);
  } catch (error) {
    // The program a driver started ends with it.
    driverProcess.kill();
    throw error;
  } finally {
    clearTimeout(timer);
  }
  const programPid = childrenOf(driverProcess.pid)[0];
  await driver.manage().setTimeouts({ script: SCRIPT_LIMIT_MS });

  async function stop() {
    try {
      await driver.quit();
    } catch {
      // the driver answers "no such window" once the program is gone
    }
    for (const signal of ['SIGTERM', 'SIGKILL']) {
      for (let i = 0; i < 30 && programPid && alive(programPid); i++) await sleep(100);
      if (programPid && alive(programPid)) killIfAlive(programPid, signal);
    }
    // Gone before the next test starts: a program still ending keeps its file busy for a copy over it.
    for (let i = 0; i < 100 && programPid && alive(programPid); i++) await sleep(100);
    driverProcess.kill();
  }
  return { driver, home, startedAt, programPid, driverPid: driverProcess.pid, stop };
}

// The program may end between the look and the signal: that is what was asked.
export function killIfAlive(pid, signal) {
  try {
    process.kill(pid, signal);
  } catch (error) {
    if (error.code !== 'ESRCH') throw error;
  }
}

// Calls a command through the page's bridge exactly as the interface does. Answers {ok, value} or
// {ok: false, error, errorType}; an ArrayBuffer reply comes back as {bytes: [...]}.
export async function invoke(driver, name, args) {
  return driver.executeAsyncScript(
    `const [name, args, done] = arguments;
     window.__kilomarkShell.invoke(name, args).then(
       (value) => done({ ok: true, value: value instanceof ArrayBuffer ? { bytes: [...new Uint8Array(value)] } : value }),
       (error) => done({ ok: false, error: typeof error === 'string' ? error : String(error), errorType: typeof error }));`,
    name,
    args,
  );
}

export async function waitFor(what, check, { timeout = 30000, interval = 200 } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await check();
    } catch (error) {
      // WebKitWebDriver answers a stale handle when the page draws an element again between finding it
      // and answering; the next look finds the new one.
      if (error?.name !== 'StaleElementReferenceError') throw error;
    }
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await sleep(interval);
  }
}

// Waits until no animation or transition touching `element` is running: its own, an ancestor's (a dialog's
// entrance scales everything inside it) or a descendant's. Without an element, every one in the page. Each
// look comes two frames after the last, so an animation the page has just asked for has started. Endless
// ones (a spinner) never finish and are left out. `element` is a WebElement or a CSS selector.
export const settled = (driver, element = null) =>
  waitFor('the animations to end', () =>
    driver.executeAsyncScript(
      `const [given, done] = arguments;
       const element = typeof given === 'string' ? document.querySelector(given) : given;
       const running = (animation) => {
         const target = animation.effect?.target;
         const touches = !element || (target && (target.contains(element) || element.contains(target)));
         return touches && animation.playState === 'running' && animation.effect.getComputedTiming().endTime !== Infinity;
       };
       requestAnimationFrame(() => requestAnimationFrame(() => done(!document.getAnimations().some(running))));`,
      element,
    ),
  );

// Waits until the number of elements matching `css` stays the same over four frames and the work after
// them, so a list the page lengthens after each paint has stopped growing; answers that number.
export const steadyCount = (driver, css) =>
  waitFor(`a steady count of ${css}`, () =>
    driver.executeAsyncScript(
      `const [css, done] = arguments;
       const count = () => document.querySelectorAll(css).length;
       const before = count();
       const frames = (n) => (n === 0 ? setTimeout(() => done(count() === before ? { count: before } : null), 0)
                                       : requestAnimationFrame(() => frames(n - 1)));
       frames(4);`,
      css,
    ),
  ).then(({ count }) => count);

// Waits until the page's own focus has landed on the element matching `css`, so keys typed next go there.
export const focusLanded = (driver, css) =>
  waitFor(`the focus on ${css}`, () => driver.executeScript('return document.activeElement?.matches(arguments[0]) ?? false', css));

// The program's top-level X windows by role ("main", "splashscreen"): mapped state, size and title.
export async function programWindows() {
  const { stdout } = await run('xwininfo', ['-root', '-children']);
  const ids = [...stdout.matchAll(/^\s+(0x[0-9a-f]+) .*\("kilomark" "Kilomark"\)/gm)].map((m) => m[1]);
  const windows = {};
  for (const id of ids) {
    let props;
    let info;
    try {
      props = (await run('xprop', ['-id', id, 'WM_WINDOW_ROLE', '_NET_WM_NAME', 'WM_NORMAL_HINTS'])).stdout;
      info = (await run('xwininfo', ['-id', id])).stdout;
    } catch {
      continue; // the window closed while it was being looked at
    }
    const role = /WM_WINDOW_ROLE\(STRING\) = "([^"]*)"/.exec(props)?.[1];
    if (!role) continue;
    const title = /_NET_WM_NAME\(UTF8_STRING\) = "((?:[^"\\]|\\.)*)"/.exec(props)?.[1] ?? '';
    windows[role] = {
      id,
      title,
      mapped: /Map State: IsViewable/.test(info),
      width: Number(/Width: (\d+)/.exec(info)?.[1]),
      height: Number(/Height: (\d+)/.exec(info)?.[1]),
      minimumSize: /minimum size: (\d+ by \d+)/.exec(props)?.[1] ?? null,
      maximumSize: /maximum size: (\d+ by \d+)/.exec(props)?.[1] ?? null,
    };
  }
  return windows;
}

// Asks the main window to close as a window manager's close button does (tests/e2e/close-window.py).
export async function closeMainWindow() {
  const { main } = await programWindows();
  if (!main) throw new Error('no main window to close');
  await run('python3', [join(here, 'close-window.py'), main.id]);
}

// Saves what the program's main window shows now as a PNG, read from the X server: WebDriver's own
// screenshot waits about 40 s for a frame when the web view paints without compositing.
export async function captureMainWindow(file) {
  const { main } = await programWindows();
  if (!main) throw new Error('no main window to capture');
  await run('import', ['-window', main.id, file]);
}

// Starts the program without WebDriver, as a user would, and waits for that start to end. Answers the
// exit code and what it wrote to standard error.
export function startAgain(home, env = {}) {
  return new Promise((done, fail) => {
    const child = spawn(programPath, [], {
      env: { ...process.env, ...homeEnv(home), ...env },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      fail(new Error('the second start did not end'));
    }, 20000);
    child.on('close', (code) => {
      clearTimeout(timer);
      done({ code, stderr });
    });
    child.on('error', fail);
  });
}

export const pageVisibility = (driver) => driver.executeScript('return document.visibilityState');
export const pageHasFocus = (driver) => driver.executeScript('return document.hasFocus()');

/** Starts the program without WebDriver and answers the start dialog once it shows; answers the exit code. */
export async function answerStartDialog(home, name, key, env = {}) {
  const child = spawn(programPath, ['--automation'], { env: { ...process.env, ...homeEnv(home), ...env }, stdio: 'ignore' });
  const exited = new Promise((done) => child.on('exit', (code) => done(code)));
  try {
    await waitFor('the start dialog', () => {
      try {
        return execFileSync('xdotool', ['search', '--name', 'کیلومارک باز نشد'], { encoding: 'utf8' }).trim();
      } catch {
        return null; // none yet
      }
    }, { timeout: 60000 });
    await sleep(800); // drawn
    mkdirSync(artifactsDir, { recursive: true });
    execFileSync('import', ['-window', 'root', join(artifactsDir, `start-dialog-${name}.png`)]);
    const dialog = execFileSync('xdotool', ['search', '--name', 'کیلومارک باز نشد'], { encoding: 'utf8' }).trim().split('\n')[0];
    // No window manager runs under Xvfb: the dialog is given the keyboard directly.
    execFileSync('xdotool', ['windowfocus', '--sync', dialog]);
    execFileSync('xdotool', ['key', key]);
    return await Promise.race([exited, sleep(30000).then(() => 'running')]);
  } finally {
    if (child.exitCode === null) child.kill('SIGTERM');
    await exited;
  }
}
