// Arguments nested 100 000 levels deep, sent from the real program's page through its bridge: the core
// refuses them with the argument error and the program keeps answering. Such an argument once ended
// the process (the record reader copied the array form recursively; the shell wrote a deep value out
// recursively).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { invoke, launch } from './harness.mjs';

const LEVELS = 100000;
let app;

before(async () => {
  app = await launch();
});

after(async () => {
  await app?.stop();
});

// Builds the deep value in the page (no recursion there either) and calls the command with it.
async function invokeDeep(command, build) {
  return app.driver.executeAsyncScript(
    `const [command, levels, build, done] = arguments;
     let deep = [];
     for (let i = 1; i < levels; i++) deep = [deep];
     const call = build === 'event'
       ? window.__kilomarkShell.emit(command, deep)
       : window.__kilomarkShell.invoke(command, build === 'input' ? { input: deep } : { rid: deep });
     call.then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, error: typeof error === 'string' ? error : String(error) }));`,
    command,
    LEVELS,
    build,
  );
}

async function stillAnswers() {
  const reply = await invoke(app.driver, 'list_accounts', {});
  assert.equal(reply.ok, true, JSON.stringify(reply));
  assert.ok(Array.isArray(reply.value));
}

test('a record nested 100 000 levels deep is refused with the argument error', async () => {
  for (const command of ['save_invoice', 'save_account', 'save_transaction']) {
    const reply = await invokeDeep(command, 'input');
    assert.deepEqual(
      reply,
      { ok: false, error: `invalid args \`input\` for command \`${command}\`: nesting deeper than 128 levels` },
      command,
    );
    await stillAnswers();
  }
});

test("a shell operation given a value 100 000 levels deep still answers", async () => {
  const reply = await invokeDeep('shell:close_resource', 'rid');
  assert.deepEqual(reply, { ok: false, error: 'resource id null is invalid' });
  await stillAnswers();
  // An event's payload is handed back to the pages: too deep, it arrives as null.
  const emitted = await invokeDeep('kilomark-nested-test', 'event');
  assert.equal(emitted.ok, true, JSON.stringify(emitted));
  await stillAnswers();
});
