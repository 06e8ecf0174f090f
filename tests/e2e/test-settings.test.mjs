// Every KILOMARK_TEST_* setting the program's source names, all set at once: obeyed under --automation,
// and on a start as a user starts the program nothing is written where they point and no address they
// name is asked.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { freshHome, homeEnv, invoke, launch, programPath, programWindows, repoRoot, waitFor } from './harness.mjs';

// Every name found in src/, so a setting added later is covered without touching this test.
function testSettingNames() {
  const names = new Set();
  const walk = (folder) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (/\.(cpp|h)$/.test(entry.name)) {
        for (const [name] of readFileSync(path, 'utf8').matchAll(/KILOMARK_TEST_[A-Z0-9_]+/g)) names.add(name);
      }
    }
  };
  walk(join(repoRoot, 'src'));
  return [...names].sort();
}

const root = mkdtempSync(join(tmpdir(), 'kilomark-e2e-settings-'));
const asked = [];
let endpoint;
let endpointAddress;

before(async () => {
  endpoint = createServer((request, response) => {
    asked.push(request.url);
    response.writeHead(404).end();
  });
  const port = await new Promise((done) => endpoint.listen(0, '127.0.0.1', () => done(endpoint.address().port)));
  endpointAddress = `http://127.0.0.1:${port}/latest.json`;
});

after(() => {
  endpoint?.close();
  rmSync(root, { recursive: true, force: true });
});

// Each setting points into `folder`, but for those whose value is no path.
function allSettings(folder) {
  mkdirSync(folder, { recursive: true });
  const notPaths = {
    KILOMARK_TEST_UPDATE_ENDPOINT: endpointAddress,
    KILOMARK_TEST_UPDATE_PUBKEY: Buffer.from('untrusted comment: test key\nRWQ=\n').toString('base64'),
    KILOMARK_TEST_SUPPRESS_READY: '1',
  };
  return Object.fromEntries(testSettingNames().map((name) => [name, notPaths[name] ?? join(folder, name)]));
}

test('the source names the test settings the README documents', () => {
  const names = testSettingNames();
  for (const documented of ['KILOMARK_TEST_COMMAND_LOG', 'KILOMARK_TEST_REPLY_LOG', 'KILOMARK_TEST_UPDATE_ENDPOINT']) {
    assert.ok(names.includes(documented), documented);
  }
});

test('under automation the settings are obeyed: commands and list replies are logged, the endpoint is asked', async () => {
  const folder = join(root, 'automation');
  const app = await launch({ env: allSettings(folder) });
  try {
    assert.equal((await invoke(app.driver, 'list_products', {})).ok, true);
    await waitFor('the logs', () =>
      ['KILOMARK_TEST_COMMAND_LOG', 'KILOMARK_TEST_REPLY_LOG'].every((name) => existsSync(join(folder, name))));
    await waitFor('the update check', () => asked.length > 0);
  } finally {
    await app.stop();
  }
});

test('started as a user starts it, with every test setting set, nothing is written or fetched', async () => {
  asked.length = 0;
  const folder = join(root, 'user-start');
  const child = spawn(programPath, [], {
    env: { ...process.env, ...homeEnv(freshHome()), ...allSettings(folder) },
    stdio: 'ignore',
  });
  try {
    // The main window is shown when the core takes the page's hand-over, which the page sends after its
    // first command and right before its update check.
    await waitFor('the main window', async () => {
      const windows = await programWindows();
      return windows.main?.mapped && !windows.splashscreen;
    }, { timeout: 60000 });
    assert.deepEqual(readdirSync(folder), [], 'files were written where the test settings point');
    assert.deepEqual(asked, [], 'the test update endpoint was asked');
  } finally {
    const ended = new Promise((done) => child.on('exit', done));
    child.kill('SIGTERM');
    await ended;
  }
});
