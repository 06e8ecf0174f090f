// The settings page's update section in a copy of the real program: the start-up check offers a newer
// release from a local server, and "نصب بهروزرسانی" downloads it with the progress shown on the page,
// installs it over the copy's own file and restarts into it. The server holds back the second half of the
// download until the test has seen the progress, so nothing depends on timing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { launch, programPath, waitFor } from './harness.mjs';
import { go, pastFirstRun, screenshot, textOf, waitForHeading } from './frame-helpers.mjs';

const root = mkdtempSync(join(tmpdir(), 'kilomark-e2e-settings-update-'));
const restartLog = join(root, 'restarted.txt');
// The "new version": a script that says how it was started, padded so the download comes in two halves.
const NEW_PROGRAM = `#!/bin/sh\necho "kilomark 1.3.0 $*" > "$KILOMARK_E2E_RESTART_LOG"\n#${'x'.repeat(64 * 1024)}\n`;
let server;
let port;
let releaseSecondHalf;
const secondHalfReleased = new Promise((done) => (releaseSecondHalf = done));

before(async () => {
  mkdirSync(join(root, 'install'));
  execFileSync('minisign', ['-G', '-W', '-p', join(root, 'key.pub'), '-s', join(root, 'key.sec')]);
  writeFileSync(join(root, 'kilomark-1.3.0'), NEW_PROGRAM);
  execFileSync('minisign', ['-S', '-s', join(root, 'key.sec'), '-m', join(root, 'kilomark-1.3.0'), '-x', join(root, 'sig'), '-t', 'kilomark 1.3.0']);
  const body = Buffer.from(NEW_PROGRAM);
  server = createServer((request, response) => {
    if (request.url === '/downloads/latest.json') {
      response.setHeader('Content-Type', 'application/json');
      response.end(JSON.stringify({
        version: '1.3.0',
        notes: 'فهرستها سریعتر\nچاپ فاکتور روشنتر',
        pub_date: '2025-03-01T10:00:00Z',
        platforms: {
          'linux-x86_64': { url: `http://127.0.0.1:${port}/kilomark-1.3.0`, signature: readFileSync(join(root, 'sig')).toString('base64') },
        },
      }));
    } else if (request.url === '/kilomark-1.3.0') {
      response.writeHead(200, { 'Content-Length': body.length, 'Content-Type': 'application/octet-stream' });
      const half = Math.floor(body.length / 2);
      response.write(body.subarray(0, half));
      secondHalfReleased.then(() => response.end(body.subarray(half)));
    } else {
      response.writeHead(404).end();
    }
  });
  port = await new Promise((done) => server.listen(0, '127.0.0.1', () => done(server.address().port)));
});

after(() => {
  releaseSecondHalf();
  server?.close();
  rmSync(root, { recursive: true, force: true });
});

test('the settings page offers the newer release and installs it with its progress shown', async () => {
  const binary = join(root, 'install', 'kilomark');
  copyFileSync(programPath, binary);
  chmodSync(binary, 0o755);
  const app = await launch({
    binary,
    env: {
      KILOMARK_TEST_UPDATE_ENDPOINT: `http://127.0.0.1:${port}/downloads/latest.json`,
      KILOMARK_TEST_UPDATE_PUBKEY: readFileSync(join(root, 'key.pub')).toString('base64'),
      KILOMARK_E2E_RESTART_LOG: restartLog,
    },
  });
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    await go(driver, '#/settings');
    await waitForHeading(driver, 'تنظیمات');
    // The start-up check (after app-ready) already found it.
    await waitFor('the offer', async () => (await textOf(driver, '[data-update-offer]'))?.includes('v1.3.0'));
    const offer = await textOf(driver, '[data-update-offer]');
    assert.ok(offer.includes('نسخه جدید در دسترس است'), offer);
    assert.ok(offer.includes('تغییرات نسخه جدید'), offer);

    await driver.findElement(By.xpath('//button[normalize-space()="بررسی بهروزرسانی"]')).click();
    await waitFor('the check again', async () =>
      (await textOf(driver, '[data-version-line]')) === 'v1.0.0' && (await textOf(driver, '[data-update-offer]')) !== null);
    await screenshot(driver, 'settings-update-offer.png');

    await driver.findElement(By.xpath('//button[normalize-space()="نصب بهروزرسانی"]')).click();
    const line = () => textOf(driver, '[data-update-progress-line]');
    await waitFor('the download half way', async () => /^\d+% — در حال دانلود$/.test((await line()) ?? ''));
    const percent = Number(await driver.findElement(By.css('[role="progressbar"]')).getAttribute('aria-valuenow'));
    assert.ok(percent > 0 && percent < 100, `half way: ${percent}%`);
    assert.equal(await driver.findElement(By.css('[role="progressbar"]')).getAttribute('aria-label'), 'پیشرفت دانلود بهروزرسانی');
    await screenshot(driver, 'settings-update-progress.png');
    releaseSecondHalf();

    await waitFor('the new program to start', () => existsSync(restartLog), { timeout: 120000 });
    assert.equal(readFileSync(restartLog, 'utf8'), 'kilomark 1.3.0 --automation\n');
    assert.equal(readFileSync(binary, 'utf8'), NEW_PROGRAM);
  } finally {
    await app.stop();
  }
});
