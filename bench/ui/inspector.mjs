// Starts the real program with WebKit's remote inspector served over HTTP and talks to its main page through
// the Web Inspector protocol (JSON over a WebSocket). WebDriver cannot be used beside it: with the HTTP
// server set, the program's inspector listens on a port of its own and WebKitWebDriver never reaches it, so
// the page is driven by evaluating scripts through the inspector instead.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { freePort, homeEnv, programPath, sleep } from '../../tests/e2e/harness.mjs';

// `ws` comes with the end-to-end tests' packages. Node's own WebSocket is not used: it drops the
// connection on a heap snapshot's message (several MB, compressed by the server).
const WebSocket = createRequire(new URL('../../tests/e2e/package.json', import.meta.url))('ws');

const MAIN_PAGE = 'app://localhost/index.html';

// The inspector's target list is an HTML page; each target's socket path sits in its "Inspect" button.
const socketPathOf = (listing, url) =>
  [...listing.matchAll(/targeturl">([^<]*)<[^]*?window\.location\.host \+ '([^']+)'/g)].find(([, found]) => found === url)?.[2];

async function mainPageSocket(port, program) {
  for (let i = 0; i < 300; i++) {
    if (program.exitCode !== null) throw new Error(`the program exited with ${program.exitCode}`);
    try {
      const path = socketPathOf(await (await fetch(`http://127.0.0.1:${port}/`)).text(), MAIN_PAGE);
      if (path) return `ws://127.0.0.1:${port}${path}`;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error('the main page never appeared among the inspector targets');
}

/**
 * Starts `binary` on `home` (as a user would, without --automation) and connects to its main page.
 * `call(method, params)` sends a protocol command to the page, `on(event, listener)` hears one kind of
 * the page's protocol events, `asyncScript(script, ...args)` runs a script
 * written for WebDriver's executeAsyncScript (its last argument is the callback) and answers its value.
 */
export async function launchInspected({ home, binary = programPath, args = [] }) {
  const port = await freePort();
  const program = spawn(binary, args, {
    env: { ...process.env, ...homeEnv(home), WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}` },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const socket = new WebSocket(await mainPageSocket(port, program), { maxPayload: 0 });
  await new Promise((opened, failed) => {
    socket.addEventListener('open', opened, { once: true });
    socket.addEventListener('error', () => failed(new Error('the inspector socket failed')), { once: true });
  });

  // The socket reaches the page's own target only through Target.sendMessageToTarget; its id comes first.
  let target;
  const targetKnown = new Promise((known) => {
    socket.addEventListener('message', function first({ data }) {
      const message = JSON.parse(data);
      if (message.method === 'Target.targetCreated' && message.params.targetInfo.type === 'page') {
        target = message.params.targetInfo.targetId;
        socket.removeEventListener('message', first);
        known();
      }
    });
  });
  const pending = new Map();
  const listeners = new Map();
  socket.addEventListener('message', ({ data }) => {
    const outer = JSON.parse(data);
    if (outer.method !== 'Target.dispatchMessageFromTarget') return;
    const message = JSON.parse(outer.params.message);
    if (message.method) {
      listeners.get(message.method)?.(message.params);
      return;
    }
    const waiting = pending.get(message.id);
    if (!waiting) return;
    pending.delete(message.id);
    if (message.error) waiting.failed(new Error(`${waiting.method}: ${message.error.message}`));
    else waiting.answered(message.result);
  });
  await targetKnown;

  let lastId = 0;
  const call = (method, params = {}) =>
    new Promise((answered, failed) => {
      const id = ++lastId;
      pending.set(id, { method, answered, failed });
      const message = JSON.stringify({ id, method, params });
      socket.send(JSON.stringify({ id, method: 'Target.sendMessageToTarget', params: { targetId: target, message } }));
    });

  // WebKit's Runtime.evaluate answers at once, with the promise itself, whatever `awaitPromise` says: the
  // promise is awaited by its own command.
  async function asyncScript(script, ...args) {
    const expression = `new Promise((done) => (function () { ${script} }).apply(null, [...${JSON.stringify(args)}, done]))`;
    const evaluated = await call('Runtime.evaluate', { expression });
    if (evaluated.wasThrown) throw new Error(`the script threw: ${evaluated.result.description}`);
    const promiseObjectId = evaluated.result.objectId;
    const { result, wasThrown } = await call('Runtime.awaitPromise', { promiseObjectId, returnByValue: true });
    await call('Runtime.releaseObject', { objectId: promiseObjectId }); // the inspector keeps what it named
    if (wasThrown) throw new Error(`the script threw: ${result.description}`);
    return result.value;
  }

  async function stop() {
    socket.close();
    program.kill('SIGTERM');
    for (let i = 0; i < 30 && program.exitCode === null; i++) await sleep(100);
    if (program.exitCode === null) program.kill('SIGKILL');
  }

  const on = (event, listener) => listeners.set(event, listener);
  return { programPid: program.pid, call, on, asyncScript, stop };
}
