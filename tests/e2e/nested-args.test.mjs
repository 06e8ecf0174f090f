// Arguments nested far too deep, sent from the real program's page through its bridge: the core refuses
// them with the argument error and the program keeps answering. Such an argument once ended the process
// (the record reader copied the array form recursively; the shell wrote a deep value out recursively).
//
// The page's own JSON.stringify stops near 50 000 levels, so window.__kilomarkShell.invoke carries 20 000,
// by both roads it uses: the script message and, for large arguments, the POST to
// app://localhost/__invoke/. 100 000 levels go as the argument text itself by the script message; by the
// POST, which requires the run's key, such a text of the page's own is refused unread.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { invoke, launch } from './harness.mjs';

let app;

before(async () => {
  app = await launch();
});

after(async () => {
  await app?.stop();
});

const refusal = (command) => `invalid args \`input\` for command \`${command}\`: nesting deeper than 128 levels`;

// Runs `body` in the page with `deep(levels)` (an array nested that deep, built without recursion) and
// `text(levels)` (the same as JSON text) at hand; `done` takes { ok, value } or { ok, error }.
function inPage(body, ...args) {
  return app.driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const args = [...arguments].slice(0, -1);
     const deep = (levels) => { let v = []; for (let i = 1; i < levels; i++) v = [v]; return v; };
     const text = (levels) => '['.repeat(levels - 1) + ']'.repeat(levels - 1);
     const settle = (call) => call.then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, error: typeof error === 'string' ? error : String(error?.message ?? error) }));
     ${body}`,
    ...args,
  );
}

async function stillAnswers() {
  const reply = await invoke(app.driver, 'list_accounts', {});
  assert.equal(reply.ok, true, JSON.stringify(reply));
  assert.ok(Array.isArray(reply.value));
}

test('records nested 20 000 levels deep, sent by invoke, are refused with the argument error', async () => {
  for (const command of ['save_invoice', 'save_account', 'save_transaction']) {
    const reply = await inPage(`settle(window.__kilomarkShell.invoke(args[0], { input: deep(20000) }));`, command);
    assert.deepEqual(reply, { ok: false, error: refusal(command) }, command);
    await stillAnswers();
  }
});

test('a save_invoice argument nested 100 000 levels deep is refused on both roads of the bridge', async () => {
  const message = await inPage(
    `settle(window.webkit.messageHandlers.invoke.postMessage({ name: 'save_invoice', args: '{"input":' + text(100000) + '}' })
       .then((reply) => JSON.parse(reply)));`,
  );
  assert.deepEqual(message, { ok: false, error: refusal('save_invoice') });
  await stillAnswers();

  // The fetch road carries the run's key, which only the bridge holds: a POST of the page's own is
  // refused before its text is read.
  const posted = await inPage(
    `settle(fetch('app://localhost/__invoke/save_invoice', { method: 'POST', headers: { 'Content-Type': 'application/json' },
       body: '{"input":' + text(100000) + '}' }).then(async (response) => {
         if (!response.ok) throw await response.text();
         return response.json();
       }));`,
  );
  assert.deepEqual(posted, { ok: false, error: 'save_invoice not allowed on window "main"' });
  await stillAnswers();
  // Arguments past 1 MiB go by that road from invoke.
  const fetched = await inPage(`settle(window.__kilomarkShell.invoke('save_invoice', { input: deep(20000), pad: 'x'.repeat(1 << 20) }));`);
  assert.deepEqual(fetched, { ok: false, error: refusal('save_invoice') });
  await stillAnswers();
});

test('shell operations given values 100 000 levels deep still answer', async () => {
  const dialog = await inPage(
    `settle(window.webkit.messageHandlers.invoke.postMessage({ name: 'shell:open_dialog', args: '{"input":' + text(100000) + '}' }));`,
  );
  assert.deepEqual(dialog, { ok: false, error: refusal('shell:open_dialog') });
  await stillAnswers();
  // An event's payload is handed on to the pages: too deep, it arrives as null.
  const emitted = await inPage(
    `settle(window.webkit.messageHandlers.emit.postMessage({ event: 'kilomark-nested-test', payload: text(100000) }));`,
  );
  assert.equal(emitted.ok, true, JSON.stringify(emitted));
  await stillAnswers();
});
