// Start-up and bridge figures of the real program. Run it in a virtual display:
//   bench/startup.sh            (or: xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node bench/startup.mjs)
// It reports medians of:
//   - process start to the main window shown, which the program does on the interface's "app-ready"
//     (first start: data folder and database made; later start: database present);
//   - the bridge's round trip for small commands from the page (script message), and over the fetch path
//     (means of a batch, since the page's clock is coarse);
//   - one call carrying a 64 MiB byte array.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { freshHome, homeEnv, invoke, launch, programPath, sleep } from '../tests/e2e/harness.mjs';

const run = promisify(execFile);
const STARTS = 5;
const ROUND_TRIPS = 2000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function mainWindowShown() {
  const { stdout } = await run('xwininfo', ['-root', '-children']);
  return /\("kilomark" "Kilomark"\)\s+1280x800/.test(stdout);
}

async function timeToMainWindow(home) {
  const startedAt = performance.now();
  const child = spawn(programPath, [], { env: { ...process.env, ...homeEnv(home) }, stdio: 'ignore' });
  try {
    for (;;) {
      if (await mainWindowShown()) return performance.now() - startedAt;
      if (performance.now() - startedAt > 60000) throw new Error('the main window never showed');
      await sleep(2);
    }
  } finally {
    const ended = new Promise((done) => child.on('exit', done));
    child.kill('SIGTERM');
    await ended;
  }
}

async function startFigures() {
  const first = [];
  const later = [];
  for (let i = 0; i < STARTS; i++) {
    const home = freshHome();
    first.push(await timeToMainWindow(home));
    later.push(await timeToMainWindow(home));
  }
  return { first: median(first), later: median(later) };
}

async function bridgeFigures() {
  const app = await launch();
  try {
    await invoke(app.driver, 'get_tarvo_data', {});
    const perCall = await app.driver.executeAsyncScript(
      `const [count, done] = arguments;
       (async () => {
         const shell = window.__kilomarkShell;
         const time = async (call) => {
           // performance.now() is coarse in the web view: time a batch and divide.
           const t = performance.now();
           for (let i = 0; i < count; i++) await call();
           return (performance.now() - t) / count;
         };
         const byFetch = (name) => fetch('app://localhost/__invoke/' + name, { method: 'POST', body: '{}' }).then((r) => r.json());
         done({
           appVersion: await time(() => shell.invoke('shell:app_version', {})),
           getTarvoData: await time(() => shell.invoke('get_tarvo_data', {})),
           getTarvoDataByFetch: await time(() => byFetch('get_tarvo_data')),
         });
       })();`,
      ROUND_TRIPS,
    );
    const large = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       const blob = new Array(64 * 1024 * 1024);
       for (let i = 0; i < blob.length; i++) blob[i] = i & 255;
       const t0 = performance.now();
       const text = JSON.stringify({ blob });
       const stringify = performance.now() - t0;
       const t = performance.now();
       window.__kilomarkShell.invoke('get_tarvo_data', { blob }).then(() =>
         done({ total: performance.now() - t, stringify, jsonBytes: text.length }));`,
    );
    return { ...perCall, large };
  } finally {
    await app.stop();
  }
}

const ms = (value) => `${value.toFixed(value < 10 ? 3 : 0)} ms`;
const starts = await startFigures();
const bridge = await bridgeFigures();
console.log(`start to main window shown (app-ready), first start: ${ms(starts.first)}  (median of ${STARTS})`);
console.log(`start to main window shown (app-ready), later start: ${ms(starts.later)}  (median of ${STARTS})`);
console.log(`bridge round trip, shell:app_version:           ${ms(bridge.appVersion)}  (mean of ${ROUND_TRIPS})`);
console.log(`bridge round trip, get_tarvo_data:              ${ms(bridge.getTarvoData)}  (mean of ${ROUND_TRIPS})`);
console.log(`bridge round trip, get_tarvo_data over fetch:   ${ms(bridge.getTarvoDataByFetch)}  (mean of ${ROUND_TRIPS})`);
console.log(`one call with a 64 MiB byte array argument:      ${ms(bridge.large.total)}` +
  `  (${(bridge.large.jsonBytes / 2 ** 20).toFixed(0)} MiB of JSON; JSON.stringify alone ${ms(bridge.large.stringify)})`);
