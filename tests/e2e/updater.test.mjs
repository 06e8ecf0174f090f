// The updater driven from the main window's page of a copy of the real program: a newer release served
// by a local HTTP server and signed by minisign with a throw-away key is offered, downloaded with
// progress, installed over the copy's own file, and the restart starts the new file.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { createServer } from 'node:http';
import { By } from 'selenium-webdriver';
import { clickLabelled } from './books-helpers.mjs';
import { go, pastFirstRun, screenshot, textOf, waitForHeading } from './frame-helpers.mjs';
import { freshHome, homeEnv, invoke, launch, programPath, programWindows, sleep, waitFor } from './harness.mjs';

const root = mkdtempSync(join(tmpdir(), 'kilomark-e2e-update-'));
const site = join(root, 'site');
const install = join(root, 'install');
const restartLog = join(root, 'restarted.txt');
// The "new version": a script that says how it was started.
const NEW_PROGRAM = '#!/bin/sh\necho "kilomark 1.2.0 $*" > "$KILOMARK_E2E_RESTART_LOG"\n';
let server;
let port;

function sh(program, args) {
  return execFileSync(program, args, { encoding: 'utf8' });
}

function publish(signatureFile, version = '1.2.0') {
  const description = {
    version,
    notes: 'Faster lists',
    pub_date: '2025-02-01T10:00:00Z',
    platforms: {
      'linux-x86_64': {
        url: `http://127.0.0.1:${port}/kilomark-1.2.0`,
        signature: readFileSync(signatureFile).toString('base64'),
      },
    },
  };
  writeFileSync(join(site, 'downloads', 'latest.json'), JSON.stringify(description));
}

before(async () => {
  for (const folder of [site, join(site, 'downloads'), install]) sh('mkdir', ['-p', folder]);
  sh('minisign', ['-G', '-W', '-p', join(root, 'good.pub'), '-s', join(root, 'good.key')]);
  sh('minisign', ['-G', '-W', '-p', join(root, 'other.pub'), '-s', join(root, 'other.key')]);
  writeFileSync(join(site, 'kilomark-1.2.0'), NEW_PROGRAM);
  sh('minisign', ['-S', '-s', join(root, 'good.key'), '-m', join(site, 'kilomark-1.2.0'), '-x', join(root, 'good.minisig'), '-t', 'kilomark 1.2.0']);
  sh('minisign', ['-S', '-s', join(root, 'other.key'), '-m', join(site, 'kilomark-1.2.0'), '-x', join(root, 'other.minisig'), '-t', 'kilomark 1.2.0']);

  server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  port = await new Promise((done, fail) => {
    server.stdout.once('data', (text) => {
      const found = /port (\d+)/.exec(String(text));
      if (found) done(Number(found[1]));
      else fail(new Error(`the HTTP server said: ${text}`));
    });
    server.once('exit', () => fail(new Error('the HTTP server ended')));
  });
});

after(() => {
  server?.kill();
  rmSync(root, { recursive: true, force: true });
});

let copies = 0;
async function launchCopy(name) {
  // A folder of its own for every copy: an earlier test's program may still be ending, its file busy.
  const folder = join(install, String(++copies));
  mkdirSync(folder);
  const binary = join(folder, name);
  copyFileSync(programPath, binary);
  chmodSync(binary, 0o755);
  const app = await launch({
    binary,
    env: {
      KILOMARK_TEST_UPDATE_ENDPOINT: `http://127.0.0.1:${port}/downloads/latest.json`,
      KILOMARK_TEST_UPDATE_PUBKEY: readFileSync(join(root, 'good.pub')).toString('base64'),
      KILOMARK_E2E_RESTART_LOG: restartLog,
    },
  });
  return { app, binary };
}

test('an older build signed for its own version, offered as newer, is refused and the page says why', async () => {
  // The package of 1.2.0, correctly signed as "kilomark 1.2.0", described as 9.9.9.
  publish(join(root, 'good.minisig'), '9.9.9');
  // Named as the program, so its windows carry the program's class and can be captured.
  const { app, binary } = await launchCopy('kilomark');
  const { driver } = app;
  try {
    const before = readFileSync(binary);
    await pastFirstRun(driver);
    await go(driver, '#/settings');
    await waitForHeading(driver, 'تنظیمات');
    await waitFor('the offer', async () => (await textOf(driver, '[data-update-offer]'))?.includes('v9.9.9'));
    await driver.findElement(By.xpath('//button[normalize-space()="نصب بهروزرسانی"]')).click();
    const refusal = 'بهروزرسانی انجام نشد. امضای بسته برای نسخه 9.9.9 نیست (kilomark 1.2.0)؛ چیزی نصب نشد';
    await waitFor('the refusal', async () => (await textOf(driver, '[data-update-error]')) === refusal);
    assert.ok(readFileSync(binary).equals(before), 'the program file is unchanged');
    assert.equal(existsSync(restartLog), false, 'nothing was restarted');
    await screenshot(driver, 'settings-update-refused-light.png');
    await clickLabelled(driver, 'حالت تیره');
    await screenshot(driver, 'settings-update-refused-dark.png');
    await clickLabelled(driver, 'حالت روشن');
  } finally {
    await app.stop();
  }
});

// A copy the updater takes for one the package manager installed: under /usr/ for the administrator
// (who may write anywhere), else in a folder its user may not write.
function packagedCopy() {
  const folder = process.getuid() === 0 ? mkdtempSync('/usr/local/lib/kilomark-e2e-') : mkdtempSync(join(root, 'packaged-'));
  packagedFolders.push(folder);
  const binary = join(folder, 'kilomark');
  copyFileSync(programPath, binary);
  chmodSync(binary, 0o755);
  chmodSync(folder, 0o555);
  return binary;
}
const packagedFolders = [];
after(() => {
  for (const folder of packagedFolders) {
    chmodSync(folder, 0o755);
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a program the package manager installed keeps the verified package, ready to install; a tampered one is refused', async () => {
  const deb = '!<arch>\ndebian-binary 1.2.0\n';
  writeFileSync(join(site, 'kilomark-app_1.2.0_amd64.deb'), deb);
  writeFileSync(join(site, 'tampered.deb'), `${deb}and more\n`);
  sh('minisign', ['-S', '-s', join(root, 'good.key'), '-m', join(site, 'kilomark-app_1.2.0_amd64.deb'), '-x', join(root, 'deb.minisig'), '-t', 'kilomark 1.2.0']);
  const publishDeb = (file) => {
    const description = JSON.parse(readFileSync(join(site, 'downloads', 'latest.json'), 'utf8'));
    description.platforms['linux-x86_64'].deb = {
      url: `http://127.0.0.1:${port}/${file}`,
      signature: readFileSync(join(root, 'deb.minisig')).toString('base64'),
    };
    writeFileSync(join(site, 'downloads', 'latest.json'), JSON.stringify(description));
  };
  publish(join(root, 'good.minisig'));
  publishDeb('kilomark-app_1.2.0_amd64.deb');

  // The owner's download folder, as the desktop's user folders name it.
  const home = freshHome();
  const downloads = join(root, 'owner-downloads');
  writeFileSync(join(home.config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  mkdirSync(join(root, 'owner-home'));
  const binary = packagedCopy();
  const before = readFileSync(binary);
  const app = await launch({
    home,
    binary,
    env: {
      HOME: join(root, 'owner-home'),
      KILOMARK_TEST_UPDATE_ENDPOINT: `http://127.0.0.1:${port}/downloads/latest.json`,
      KILOMARK_TEST_UPDATE_PUBKEY: readFileSync(join(root, 'good.pub')).toString('base64'),
      KILOMARK_E2E_RESTART_LOG: restartLog,
    },
  });
  const { driver } = app;
  const install = async () => {
    await waitFor('the offer', async () => (await textOf(driver, '[data-update-offer]'))?.includes('v1.2.0'));
    await driver.findElement(By.xpath('//button[normalize-space()="نصب بهروزرسانی"]')).click();
  };
  try {
    await pastFirstRun(driver);
    await go(driver, '#/settings');
    await waitForHeading(driver, 'تنظیمات');
    await install();
    await waitFor('the package ready to install', async () => (await textOf(driver, '[data-update-ready]')) !== null);
    const kept = join(downloads, 'kilomark-app_1.2.0.deb');
    assert.equal(await textOf(driver, '[data-update-ready-path]'), kept);
    assert.equal(await textOf(driver, '[data-update-ready-command]'), `sudo apt install '${kept}'`);
    assert.ok((await textOf(driver, '[data-update-ready]')).startsWith('بسته نسخه 1.2.0 آماده نصب است'));
    assert.equal(await textOf(driver, '[data-update-error]'), null, 'no failure is shown');
    assert.equal(readFileSync(kept, 'utf8'), deb);
    await screenshot(driver, 'settings-update-ready.png');

    publishDeb('tampered.deb');
    await driver.findElement(By.xpath('//button[normalize-space()="بررسی بهروزرسانی"]')).click();
    await install();
    const refusal =
      'بهروزرسانی انجام نشد. امضای بسته دانلودشده تأیید نشد و چیزی نصب نشد؛ این بسته را نصب نکنید و به فروشنده برنامه خبر دهید: ' +
      "the update's signature does not match its package";
    await waitFor('the refusal', async () => (await textOf(driver, '[data-update-error]')) === refusal);
    assert.equal(readFileSync(kept, 'utf8'), deb, 'the package kept before is not replaced');
    await screenshot(driver, 'settings-update-tampered.png');

    assert.ok(readFileSync(binary).equals(before), 'the program file is unchanged');
    assert.equal(existsSync(restartLog), false, 'nothing was restarted');
  } finally {
    await app.stop();
  }
});

/** Runs download-and-install on the page, collecting the progress events it listens to. */
function downloadAndInstall(driver, version) {
  return driver.executeAsyncScript(
    `const [version, done] = arguments;
     const shell = window.__kilomarkShell;
     const events = [];
     shell.listen('kilomark-updater:progress', (payload) => events.push(payload)).then((unlisten) =>
       shell.invoke('shell:updater_download_and_install', { version }).then(
         () => { unlisten(); done({ ok: true, events }); },
         (error) => { unlisten(); done({ ok: false, error, events }); }));`,
    version,
  );
}

test('a signed newer release is offered, installed over the program file, and the restart starts it', async () => {
  publish(join(root, 'good.minisig'));
  const { app, binary } = await launchCopy('kilomark');
  try {
    const checked = await invoke(app.driver, 'shell:updater_check', { timeout: 30000 });
    assert.deepEqual(checked, {
      ok: true,
      value: { version: '1.2.0', currentVersion: '1.0.0', body: 'Faster lists', date: '2025-02-01T10:00:00Z' },
    });

    const installed = await downloadAndInstall(app.driver, '1.2.0');
    assert.equal(installed.ok, true, installed.error);
    const size = NEW_PROGRAM.length;
    assert.deepEqual(installed.events[0], { event: 'Started', data: { contentLength: size } });
    assert.deepEqual(installed.events.at(-1), { event: 'Finished' });
    const chunks = installed.events.slice(1, -1);
    assert.ok(chunks.every((e) => e.event === 'Progress'));
    assert.equal(chunks.reduce((sum, e) => sum + e.data.chunkLength, 0), size);
    assert.equal(readFileSync(binary, 'utf8'), NEW_PROGRAM);

    await invoke(app.driver, 'shell:restart', {}).catch(() => {});
    await waitFor('the new program to start', () => existsSync(restartLog));
    assert.equal(readFileSync(restartLog, 'utf8'), 'kilomark 1.2.0 --automation\n');
  } finally {
    await app.stop();
  }
});

test('a release signed by another key, or none offered, installs nothing and says why', async () => {
  // Nothing published yet: the page's own check at start finds no release.
  rmSync(join(site, 'downloads', 'latest.json'), { force: true });
  const { app, binary } = await launchCopy('kilomark-refusing');
  try {
    const before = readFileSync(binary);
    const unchecked = await downloadAndInstall(app.driver, '1.2.0');
    assert.deepEqual(unchecked, {
      ok: false,
      error: 'no update has been found to install; check for updates first',
      events: [],
    });

    publish(join(root, 'other.minisig'));
    assert.equal((await invoke(app.driver, 'shell:updater_check', {})).ok, true);
    const refused = await downloadAndInstall(app.driver, '1.2.0');
    assert.equal(refused.ok, false);
    assert.equal(
      refused.error,
      'امضای بسته دانلودشده تأیید نشد و چیزی نصب نشد؛ این بسته را نصب نکنید و به فروشنده برنامه خبر دهید: ' +
        'the update was signed with another key than this build trusts',
    );
    assert.ok(readFileSync(binary).equals(before), 'the program file is unchanged');
    // The program keeps running and answers.
    assert.deepEqual(await invoke(app.driver, 'shell:app_version', {}), { ok: true, value: '1.0.0' });
  } finally {
    await app.stop();
  }
});

test('started without --automation, the program ignores every test setting', async () => {
  const asked = [];
  const endpoint = createServer((request, response) => {
    asked.push(request.url);
    response.writeHead(404).end();
  });
  const endpointPort = await new Promise((done) => endpoint.listen(0, '127.0.0.1', () => done(endpoint.address().port)));
  const commandLog = join(root, 'commands-of-a-user-start.txt');
  // Started as a user starts it, with the settings a test would give it.
  const child = spawn(programPath, [], {
    env: {
      ...process.env,
      ...homeEnv(freshHome()),
      KILOMARK_TEST_UPDATE_ENDPOINT: `http://127.0.0.1:${endpointPort}/downloads/latest.json`,
      KILOMARK_TEST_UPDATE_PUBKEY: readFileSync(join(root, 'good.pub')).toString('base64'),
      KILOMARK_TEST_COMMAND_LOG: commandLog,
    },
    stdio: 'ignore',
  });
  try {
    await waitFor('the main window', async () => {
      const windows = await programWindows();
      return windows.main?.mapped && !windows.splashscreen;
    });
    // The page checks for updates as soon as it has taken over, and has sent its first commands.
    await sleep(3000);
    assert.deepEqual(asked, [], 'the update check went to the test endpoint');
    assert.equal(existsSync(commandLog), false, 'the commands were logged');
  } finally {
    const ended = new Promise((done) => child.on('exit', done));
    child.kill('SIGTERM');
    await ended;
    endpoint.close();
  }
});

test('the page cannot make the update check wait past the updater\'s 30 s', async () => {
  // An endpoint that takes the request and never answers.
  const held = [];
  const silent = createServer((request, response) => held.push(response));
  const silentPort = await new Promise((done) => silent.listen(0, '127.0.0.1', () => done(silent.address().port)));
  const app = await launch({
    env: {
      KILOMARK_TEST_UPDATE_ENDPOINT: `http://127.0.0.1:${silentPort}/latest.json`,
      // A build without a key is refused before anything is asked.
      KILOMARK_TEST_UPDATE_PUBKEY: readFileSync(join(root, 'good.pub')).toString('base64'),
    },
  });
  try {
    const startedAt = Date.now();
    const checked = await invoke(app.driver, 'shell:updater_check', { timeout: 60000 });
    const waited = Date.now() - startedAt;
    assert.equal(checked.ok, false, JSON.stringify(checked));
    assert.ok(held.length > 0, 'the endpoint was asked');
    // The check gives up at the updater's own 30 s, not at the 60 s the page asked for.
    assert.ok(waited < 45000, `the check answered after ${waited} ms`);
  } finally {
    await app.stop();
    for (const response of held) response.destroy();
    silent.close();
  }
});
