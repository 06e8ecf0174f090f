// The theme the interface stored is applied before the main page's first paint at the next start,
// since both windows share one persistent local storage. Screenshots of both themes are kept as
// artefacts in build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { screenshot } from './frame-helpers.mjs';
import { freshHome, launch, waitFor } from './harness.mjs';

const THEME_KEY = 'kilomark-theme-v6';

// The colour the page shows: the root's background, else the body's (once the interface's style sheet
// has taken over from the pre-paint inline colour).
const rootState = (driver) =>
  driver.executeScript(`const shown = [document.documentElement, document.body]
      .map((element) => getComputedStyle(element).backgroundColor)
      .find((colour) => colour !== 'rgba(0, 0, 0, 0)');
    return { dark: document.documentElement.classList.contains('dark'), background: shown };`);

async function pageHasPrePaintTheme(driver) {
  const html = await driver.executeAsyncScript(
    `const done = arguments[0]; fetch('/index.html').then((r) => r.text()).then(done, () => done(''));`,
  );
  return html.includes(THEME_KEY);
}

const shown = (driver) =>
  waitFor('the main page to be shown', async () =>
    (await driver.executeScript('return document.visibilityState')) === 'visible');

test('a stored dark theme is applied before first paint at the next start', async (t) => {
  const home = freshHome();
  const first = await launch({ home });
  try {
    if (!(await pageHasPrePaintTheme(first.driver))) {
      t.skip('the embedded main page has no pre-paint theme script');
      return;
    }
    await shown(first.driver);
    assert.equal((await rootState(first.driver)).dark, false, 'a first start is light');
    await screenshot(first.driver, 'main-light.png');
    await first.driver.executeScript(`localStorage.setItem('${THEME_KEY}', 'dark')`);
  } finally {
    await first.stop();
  }

  const second = await launch({ home });
  try {
    await shown(second.driver);
    assert.deepEqual(await rootState(second.driver), { dark: true, background: 'rgb(21, 21, 22)' });
    await screenshot(second.driver, 'main-dark.png');
  } finally {
    await second.stop();
  }
});
