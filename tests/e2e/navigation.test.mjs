// The main window keeps the program's own page: whatever tries to take the view elsewhere (WebDriver's
// navigation standing in for a dropped file, a script, a followed link, a new window) leaves the page, its
// state and its bridge where they were, and the page refuses drops outside a file field.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { invoke, launch, sleep } from './harness.mjs';

const OWN_PAGE = 'app://localhost/index.html';
const POSING_PAGE = join(tmpdir(), 'kilomark-posing-page.html');
let app;

before(async () => {
  writeFileSync(POSING_PAGE, '<title>کیلومارک</title><p>posing</p>');
  app = await launch();
  // A mark that survives only as long as the page is not replaced or reloaded.
  await app.driver.executeScript('window.__stillHere = true');
  // A refused navigation never loads: WebDriver would wait for it to its page-load limit.
  await app.driver.manage().setTimeouts({ pageLoad: 3000 });
});

after(async () => {
  await app?.stop();
});

// The view is at the program's page, the very page the test marked, and its bridge answers.
async function assertStillOwnPage(what) {
  await sleep(500); // a refused navigation would have begun by now
  const state = await app.driver.executeScript('return { url: location.href, here: window.__stillHere === true }');
  assert.ok(state.url.startsWith(OWN_PAGE), `${what}: the view went to ${state.url}`);
  assert.equal(state.here, true, `${what}: the page was replaced`);
  assert.deepEqual(await invoke(app.driver, 'shell:app_version', {}), { ok: true, value: '1.0.0' }, what);
}

test('opening a dropped file or link in the view is refused', async () => {
  // A drop makes WebKit load the dropped address in the main frame, as WebDriver's navigation does.
  for (const address of [`file://${POSING_PAGE}`, 'https://kilomark.test/', 'data:text/html,<p>outside</p>']) {
    await app.driver.get(address).catch(() => {});
    await assertStillOwnPage(address);
  }
});

test('a script, a followed link or a new window cannot take the view elsewhere', async () => {
  const attempts = {
    'a script setting the address': `location.href = 'file://${POSING_PAGE}'`,
    'a script replacing the address': "location.replace('https://kilomark.test/')",
    'a followed link': `const a = document.createElement('a');
      a.href = 'https://kilomark.test/'; document.body.append(a); a.click(); a.remove();`,
    'a link to a new window': `const a = document.createElement('a');
      a.href = 'https://kilomark.test/'; a.target = '_blank'; document.body.append(a); a.click(); a.remove();`,
    'a script opening a window': "window.open('https://kilomark.test/')",
  };
  for (const [what, body] of Object.entries(attempts)) {
    await app.driver.executeScript(body);
    await assertStillOwnPage(what);
    assert.equal((await app.driver.getAllWindowHandles()).length, 1, `${what}: a window was opened`);
  }
});

test('the page refuses a drop outside a file field', async () => {
  const refused = await app.driver.executeScript(`
    const drop = (target, type) => {
      const data = new DataTransfer();
      data.setData('text/uri-list', 'https://kilomark.test/');
      const event = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data });
      target.dispatchEvent(event);
      return event.defaultPrevented;
    };
    const field = document.createElement('input');
    field.type = 'file';
    document.body.append(field);
    const answer = {
      page: [drop(document.body, 'dragover'), drop(document.body, 'drop')],
      fileField: [drop(field, 'dragover'), drop(field, 'drop')],
    };
    field.remove();
    return answer;`);
  assert.deepEqual(refused, { page: [true, true], fileField: [false, false] });
});
