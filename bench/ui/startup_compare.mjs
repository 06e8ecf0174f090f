// Start-up against a yardstick: a bare WebKitGTK 4.1 window (bench/ui/bare_window.c) and the program,
// started alternately in the same run, each timed from process start until its 1280x800 window is
// mapped. The program shows its main window when the interface says "app-ready"; the bare window when
// its small page has loaded. Target: the program's median within 1.5 times the bare window's.
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { buildDir, freshHome, homeEnv, programPath, sleep } from '../../tests/e2e/harness.mjs';

const run = promisify(execFile);
const STARTS = Number(process.env.KILOMARK_BENCH_STARTS ?? 5);
const TARGET_RATIO = 1.5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function windowMapped(pattern) {
  const { stdout } = await run('xwininfo', ['-root', '-children']);
  return pattern.test(stdout);
}

async function timeToWindow(command, args, env, pattern) {
  const startedAt = performance.now();
  const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: 'ignore' });
  try {
    for (;;) {
      if (await windowMapped(pattern)) return performance.now() - startedAt;
      if (performance.now() - startedAt > 60000) throw new Error(`${command} never showed its window`);
      await sleep(2);
    }
  } finally {
    const ended = new Promise((done) => child.on('exit', done));
    child.kill('SIGTERM');
    await ended;
  }
}

const page = join(mkdtempSync(join(tmpdir(), 'kilomark-bare-')), 'page.html');
writeFileSync(page, '<!doctype html><html lang="fa" dir="rtl"><title>bare</title><body><h1>کیلومارک</h1></body></html>');

const bare = () =>
  timeToWindow(join(buildDir, 'bench', 'bare_window'), [`file://${page}`], {}, /"kilomark-bare-window".*1280x800/);
const home = freshHome();
const program = () => timeToWindow(programPath, [], homeEnv(home), /\("kilomark" "Kilomark"\)\s+1280x800/);

await program(); // the first start makes the data folder and the database; not counted
const bareTimes = [];
const programTimes = [];
for (let i = 0; i < STARTS; i++) {
  bareTimes.push(await bare());
  programTimes.push(await program());
}
const ratio = median(programTimes) / median(bareTimes);
console.log(`| start to window shown | median ms (${STARTS} starts, interleaved) |`);
console.log('|---|---|');
console.log(`| bare WebKitGTK 4.1 window | ${median(bareTimes).toFixed(0)} |`);
console.log(`| Kilomark main window | ${median(programTimes).toFixed(0)} |`);
console.log(`| ratio (target <= ${TARGET_RATIO}) | ${ratio.toFixed(2)} ${ratio <= TARGET_RATIO ? 'met' : 'NOT met'} |`);
