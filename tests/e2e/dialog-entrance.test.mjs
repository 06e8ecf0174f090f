// A dialog's entrance runs, then is taken off its elements before they leave the page, and the dialog kit
// never asks them for their animations: this web view keeps a removed element for good while an animation
// is still set on it, or once script was handed a running one (bench/HISTORY.md, "Dialogs' entrances").
// The dialog looks the same once in, and the next opening runs its entrance again.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launch, settled, waitFor } from './harness.mjs';
import { pastFirstRun } from './frame-helpers.mjs';
import { clickButton, dialogsClosed, pageReady } from './books-helpers.mjs';

// In the page: each element of the newest dialog that has an entrance (its content, its face, its
// overlay): whether its entrance has run to its end, the animation set on it now, and how it is drawn.
const ENTRANCES = `const contents = document.querySelectorAll('[role="dialog"], [role="alertdialog"]');
  const content = contents[contents.length - 1];
  const overlay = content && [...document.querySelectorAll('[data-dialog-overlay], [data-alert-dialog-overlay]')].at(-1);
  return [content, content?.querySelector('.sheet-face'), overlay].filter(Boolean).map((element) => {
    const style = getComputedStyle(element);
    return { entered: element.hasAttribute('data-entered'), animation: style.animationName, opacity: style.opacity, transform: style.transform };
  });`;

const entrancesOf = (driver) => driver.executeScript(ENTRANCES);

/** Waits until the newest dialog's entrances have each run and been taken off; it is drawn fully in. */
async function entrancesTakenOff(driver, what) {
  let seen = [];
  await waitFor(`${what}: its entrances run and taken off`, async () => {
    seen = await entrancesOf(driver);
    return seen.length === 3 && seen.every(({ entered, animation }) => entered && animation === 'none');
  }).catch((reason) => assert.fail(`${reason.message ?? reason}: ${JSON.stringify(seen)}`));
  assert.deepEqual(seen.map(({ opacity, transform }) => [opacity, transform]), seen.map(() => ['1', 'none']), what);
}

test('a dialog’s entrance is taken off once it has run, the dialog drawn as before; a stacked one and the next opening run theirs', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await pastFirstRun(driver);
    await pageReady(driver, 'dashboard');
    // Every element the dialog kit (or anyone) asks for its own animations, counted in the page.
    await driver.executeScript(`const own = Element.prototype.getAnimations;
      window.__askedForAnimations = [];
      Element.prototype.getAnimations = function (...args) { window.__askedForAnimations.push(this.outerHTML.slice(0, 60)); return own.apply(this, args); };`);
    for (const round of [1, 2]) {
      await clickButton(driver, 'فاکتور بدون خودرو');
      await waitFor('the sale form', async () => (await entrancesOf(driver)).length === 3);
      await settled(driver, '[data-invoice-form]');
      await entrancesTakenOff(driver, `round ${round}, the form`);

      // The product picker opens over the form with an entrance of its own, taken off in turn.
      await clickButton(driver, 'افزودن کالا');
      await waitFor('the picker', async () => driver.executeScript('return !!document.querySelector("[data-product-picker]")'));
      await settled(driver, '[data-product-picker]');
      await entrancesTakenOff(driver, `round ${round}, the picker`);
      await clickButton(driver, 'تمام');
      await waitFor('the picker to close', async () => (await driver.executeScript('return !document.querySelector("[data-product-picker]")')));
      await clickButton(driver, 'انصراف');
      await dialogsClosed(driver);
    }
    assert.deepEqual(await driver.executeScript('return window.__askedForAnimations'), [], 'no dialog element is asked for its animations');
  } finally {
    await app.stop();
  }
});
