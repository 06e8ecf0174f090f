// The bridge between the pages and the core, driven from the main window's page of the real program:
// commands and their errors, the fetch path and the run's key every road requires, large arguments, the
// shell's own operations, events, the served pages and the limits put on pages.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { invoke, launch, scriptScaledBySample } from './harness.mjs';

const OPEN_ANSWER = '/tmp/kilomark-chosen-backup.db';
let app;

before(async () => {
  app = await launch({ env: { KILOMARK_TEST_OPEN_PATH: OPEN_ANSWER } });
});

after(async () => {
  await app?.stop();
});

const script = (body, ...args) => app.driver.executeAsyncScript(body, ...args);

test('a command answers parsed JSON', async () => {
  const reply = await invoke(app.driver, 'get_tarvo_data', {});
  assert.deepEqual(reply, {
    ok: true,
    value: {
      tarvoName: 'کیلومارک',
      shopPhone: '',
      shopAddress: '',
      invoiceNote: '',
      currencyUnit: 'toman',
      setupDone: false,
    },
  });
});

test('failures reach the page as the plain error text', async () => {
  const cases = [
    { name: 'a rule refusing the request', command: 'set_currency_unit', args: { unit: 'dollar' }, want: 'واحد پول نامعتبر است' },
    {
      name: 'a missing argument',
      command: 'set_currency_unit',
      args: {},
      want: 'invalid args `unit` for command `set_currency_unit`: command set_currency_unit missing required key unit',
    },
    { name: 'an unknown command', command: 'no_such_command', args: {}, want: 'Command no_such_command not found' },
    {
      name: 'a refusal on the raw-bytes path',
      command: 'get_product_image',
      args: { productId: 999 },
      want: 'این کالا تصویر ندارد',
    },
    { name: 'a shell operation no page may call', command: 'shell:exit', args: {}, want: 'shell:exit not allowed on window "main"' },
    {
      name: 'an operation no page needs is no operation',
      command: 'shell:close_resource',
      args: { rid: 7 },
      want: 'shell:close_resource not allowed on window "main"',
    },
  ];
  for (const c of cases) {
    const reply = await invoke(app.driver, c.command, c.args);
    assert.deepEqual(reply, { ok: false, error: c.want, errorType: 'string' }, c.name);
  }
});

const shopName = async () => (await invoke(app.driver, 'get_tarvo_data', {})).value.tarvoName;

test('a fetch to the invoke path without the run\'s key runs nothing, from the page, a frame or a worker', async () => {
  const before = await shopName();
  const result = await script(`const done = arguments[0];
    (async () => {
      // Each road renames the shop if it runs: the refusal must come before anything is read or run.
      async function attempt() {
        const call = (name, headers) => fetch('app://localhost/__invoke/set_tarvo_name',
          { method: 'POST', headers, body: JSON.stringify({ name }) });
        const answered = async (response) => response.status + ' ' + await response.text();
        return [await answered(await call('HACKED without key', {})),
                await answered(await call('HACKED wrong key', { 'Kilomark-Key': '00000000-0000-4000-8000-000000000000' }))];
      }
      const page = await attempt();
      const frame = document.createElement('iframe');
      document.body.append(frame);
      frame.contentDocument.open();
      frame.contentDocument.write('<script>window.attempt = (' + attempt + ')();<' + '/script>');
      frame.contentDocument.close();
      const framed = await frame.contentWindow.attempt;
      frame.remove();
      const source = 'self.onmessage = async () => self.postMessage(await (' + attempt + ')());';
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      const fromWorker = await new Promise((settle, fail) => {
        worker.onmessage = (e) => settle(e.data);
        worker.onerror = (e) => fail(new Error('worker: ' + e.message));
        worker.postMessage('go');
      });
      worker.terminate();
      done({ page, framed, fromWorker });
    })().catch((e) => done({ error: String(e) }));`);
  const refused = '500 set_tarvo_name not allowed on window "main"';
  assert.deepEqual(result, { page: [refused, refused], framed: [refused, refused], fromWorker: [refused, refused] });
  assert.equal(await shopName(), before, 'the shop keeps its name');
});

test('a page script that replaces what the bridge calls never sees the run\'s key', async () => {
  const result = await script(`const done = arguments[0];
    (async () => {
      const seen = [];
      let recording = false;  // the recorder's own reads pass the replaced getters unrecorded
      const record = (...values) => {
        if (recording) return;
        recording = true;
        for (const v of values) { try { seen.push(JSON.stringify(v) ?? String(v)); } catch { seen.push(String(v)); } }
        recording = false;
      };
      const undo = [];
      const replace = (target, property, descriptor) => {
        const before = Object.getOwnPropertyDescriptor(target, property);
        Object.defineProperty(target, property, { configurable: true, ...descriptor });
        undo.push(() => before ? Object.defineProperty(target, property, before) : delete target[property]);
      };
      const spy = (original) => function (...args) { record(this, ...args); return Reflect.apply(original, this, args); };
      const reflectApply = Reflect.apply;
      for (const name of ['call', 'apply', 'bind']) replace(Function.prototype, name, { value: spy(Function.prototype[name]), writable: true });
      replace(Reflect, 'apply', { value: (f, self, args) => { record(self, ...args); return reflectApply(f, self, args); }, writable: true });
      replace(window, 'fetch', { value: spy(window.fetch), writable: true });
      for (const name of ['signal', 'headers', 'mode', 'credentials', 'window', 'then', 'toJSON']) {
        replace(Object.prototype, name, { get() { record(this); return undefined; }, set(v) { record(v); } });
      }
      const shell = window.__kilomarkShell;
      const replies = [];
      try {
        replies.push(await shell.invoke('get_tarvo_data', {}).then((r) => r.tarvoName, String));
        replies.push(await shell.invoke('get_product_image', { productId: 999 }).then(String, String));
        replies.push(await shell.invoke('get_tarvo_data', { pad: 'x'.repeat(1 << 20) }).then((r) => r.tarvoName, String));
      } finally {
        for (const restore of undo.reverse()) restore();
      }
      done({ replies, keyed: seen.filter((text) => /mainFrame|Kilomark-Key|[0-9a-f]{8}-[0-9a-f]{4}-4/.test(text)) });
    })().catch((e) => done({ error: String(e) }));`);
  assert.deepEqual(result, { replies: ['کیلومارک', 'این کالا تصویر ندارد', 'کیلومارک'], keyed: [] });
});

test('a long list crosses with its keys written once and arrives as the same objects', async () => {
  const result = await script(`const done = arguments[0];
    (async () => {
      const shell = window.__kilomarkShell;
      const names = ['مشتری "ویژه" \\\\ ', 'علی رضایی', 'تعمیرگاه {آزادی} [شرق]', 'x'];
      for (let i = 0; i < 300; i++) {
        const input = { name: names[i % names.length] + ' ' + i, kind: i % 3 ? 'customer' : 'supplier' };
        if (i % 2) input.phone = '0912' + String(i).padStart(7, '0');
        await shell.invoke('save_party', { input });
      }
      const raw = await window.webkit.messageHandlers.invoke.postMessage({ name: 'list_parties', args: '{}' });
      const viaBridge = await shell.invoke('list_parties', {});
      // Arguments past 1 MiB go by fetch, whose reply is the plain JSON.
      const plain = await shell.invoke('list_parties', { pad: 'x'.repeat(1 << 20) });
      done({ packed: raw.startsWith('#['), rows: viaBridge.length, same: JSON.stringify(viaBridge) === JSON.stringify(plain) });
    })().catch((e) => done({ thrown: String(e) }));`);
  assert.equal(result.thrown, undefined);
  assert.ok(result.packed, 'the reply of 300 parties is packed');
  assert.ok(result.rows >= 300);
  assert.ok(result.same, 'the rebuilt rows equal the plain JSON, keys in the same order');
});

test('a product picture comes back as the raw bytes that were stored', async () => {
  const result = await script(`const done = arguments[0];
    (async () => {
      const shell = window.__kilomarkShell;
      const id = await shell.invoke('save_product', { input: { name: 'فیلتر روغن', salePrice: 1000 } });
      const jpeg = [0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 250, 0, 0xff, 0xd9];
      const version = await shell.invoke('set_product_image', { productId: id, image: jpeg });
      const reply = await shell.invoke('get_product_image', { productId: id });
      done({ isBuffer: reply instanceof ArrayBuffer, bytes: Array.from(new Uint8Array(reply)), jpeg,
             versionIsNumber: typeof version === 'number' });
    })().catch((e) => done({ error: String(e) }));`);
  assert.equal(result.error, undefined, result.error);
  assert.equal(result.isBuffer, true);
  assert.deepEqual(result.bytes, result.jpeg);
  assert.equal(result.versionIsNumber, true);
});

const largeArgumentCalls = (length) => `const done = arguments[0];
    const blob = new Array(${length});
    for (let i = 0; i < blob.length; i++) blob[i] = i & 255;
    (async () => {
      const data = await window.__kilomarkShell.invoke('get_tarvo_data', { blob });
      const unknown = await window.__kilomarkShell.invoke('no_such_command', { blob }).then(() => 'resolved', (e) => e);
      done({ name: data.tarvoName, unknown });
    })().catch((e) => done({ error: String(e) }));`;

test('a 64 MiB byte array travels as an argument', async () => {
  // Its wait follows this machine's pace with the same calls on 4 MiB.
  const result = await scriptScaledBySample(app.driver, {
    sample: largeArgumentCalls(4 * 1024 * 1024),
    full: largeArgumentCalls(64 * 1024 * 1024),
    scale: 16,
  });
  const answered = { name: 'کیلومارک', unknown: 'Command no_such_command not found' };
  assert.deepEqual(result, { sampled: answered, full: answered });
});

test('the shell operations the pages use answer on the main window', async () => {
  assert.deepEqual(await invoke(app.driver, 'shell:app_version', {}), { ok: true, value: '1.0.0' });
  const chosen = await invoke(app.driver, 'shell:open_dialog', {
    title: 'فایل نسخه پشتیبان را انتخاب کنید',
    filters: [{ name: 'Database', extensions: ['db'] }],
  });
  assert.deepEqual(chosen, { ok: true, value: OPEN_ANSWER });
  const several = await invoke(app.driver, 'shell:open_dialog', { multiple: true });
  assert.deepEqual(several, { ok: true, value: [OPEN_ANSWER] });
});

test('page events reach listeners with their payload until unlistened', async () => {
  const result = await script(`const done = arguments[0];
    (async () => {
      const shell = window.__kilomarkShell;
      const seen = [];
      const unlisten = await shell.listen('e2e-ping', (payload) => seen.push(payload));
      await shell.emit('e2e-ping', { n: 1, text: 'سلام' });
      await new Promise((r) => setTimeout(r, 300));
      unlisten();
      await shell.emit('e2e-ping', { n: 2 });
      await new Promise((r) => setTimeout(r, 300));
      done(seen);
    })().catch((e) => done({ error: String(e) }));`);
  assert.deepEqual(result, [{ n: 1, text: 'سلام' }]);
});

test('pages are served with their fallbacks, types and the content security policy', async () => {
  const result = await script(`const done = arguments[0];
    (async () => {
      const get = async (path) => {
        const r = await fetch('app://localhost' + path);
        return { status: r.status, type: r.headers.get('Content-Type'), csp: r.headers.get('Content-Security-Policy'), text: await r.text() };
      };
      const main = await get('/index.html');
      const scriptPath = new URL(document.querySelector('script[src]').src).pathname;
      done({
        main,
        root: await get('/'),
        withoutExtension: await get('/index'),
        unknown: await get('/no/such/file.js'),
        splash: await get('/splashscreen'),
        script: await get(scriptPath),
      });
    })().catch((e) => done({ error: String(e) }));`);
  assert.equal(result.main.status, 200);
  assert.equal(result.main.type, 'text/html; charset=utf-8');
  assert.match(result.main.csp, /default-src 'self'/);
  for (const key of ['root', 'withoutExtension', 'unknown']) {
    assert.equal(result[key].text, result.main.text, `${key} answers the main page`);
    assert.equal(result[key].type, 'text/html; charset=utf-8');
  }
  assert.match(result.splash.text, /splash-title/);
  assert.equal(result.script.type, 'text/javascript; charset=utf-8');
});

test('the content security policy stops loads from other origins', async () => {
  const result = await script(`const done = arguments[0];
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
    const img = new Image();
    img.onerror = () => setTimeout(() => done(violations), 100);
    img.onload = () => done('loaded');
    img.src = 'http://127.0.0.1:9/outside.png';`);
  assert.deepEqual(result, ['img-src']);
});

test('a page of another origin never replaces the program page, so it never reaches the bridge', async () => {
  // Refused before it loads: WebDriver would wait for the load to its page-load limit.
  await app.driver.manage().setTimeouts({ pageLoad: 3000 });
  await app.driver.get('data:text/html,<p>outside</p>').catch(() => {});
  const result = await script(`const done = arguments[0];
    window.__kilomarkShell.invoke('shell:app_version', {}).then(
      (version) => done({ address: location.href, bridge: typeof window.__kilomarkShell, version }),
      (error) => done({ error: String(error) }));`);
  assert.deepEqual(result, { address: 'app://localhost/index.html', bridge: 'object', version: '1.0.0' });
});

test('frames load nothing and a frame gets no answer from the bridge', async () => {
  const result = await script(`const done = arguments[0];
    (async () => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      // A frame of the program's own page: the content security policy refuses to load it.
      const framed = document.createElement('iframe');
      framed.src = 'app://localhost/index.html';
      document.body.append(framed);
      await new Promise((settle) => setTimeout(settle, 1000));
      const framedBridge = typeof framed.contentWindow.__kilomarkShell;
      // An empty frame, which no policy stops, posts through the handlers every frame is given.
      const empty = document.createElement('iframe');
      document.body.append(empty);
      const handlers = empty.contentWindow.webkit.messageHandlers;
      const text = (promise) => promise.then((reply) => 'answered ' + reply, (error) => error.message);
      const invoked = await text(handlers.invoke.postMessage({ name: 'get_tarvo_data', args: '{}' }));
      const shellOperation = await text(handlers.invoke.postMessage({ name: 'shell:app_version', args: '{}' }));
      const emitted = await text(handlers.emit.postMessage({ event: 'kilomark-test:from-frame', payload: 'null' }));
      framed.remove();
      empty.remove();
      done({ violations, framedBridge, invoked, shellOperation, emitted });
    })().catch((e) => done({ error: String(e) }));`);
  assert.deepEqual(result, {
    violations: ['frame-src'],
    framedBridge: 'undefined',
    invoked: 'get_tarvo_data not allowed on window "main"',
    shellOperation: 'shell:app_version not allowed on window "main"',
    emitted: 'shell:emit not allowed on window "main"',
  });
  // The page itself is answered as before.
  assert.equal((await invoke(app.driver, 'get_tarvo_data', {})).ok, true);
});
