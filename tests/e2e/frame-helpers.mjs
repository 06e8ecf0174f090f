// Helpers for driving the interface frame: first-run state, screenshots, the routed page and the gate.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { artifactsDir, captureMainWindow, invoke, launch, settled, waitFor } from './harness.mjs';

export const byId = (driver, id) => driver.findElement(By.id(id));

export async function screenshot(driver, name) {
  await driver.executeAsyncScript(`const done = arguments[0];
    document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done())));`);
  await settled(driver);
  mkdirSync(artifactsDir, { recursive: true });
  await captureMainWindow(join(artifactsDir, name));
}

// The theme buttons sit behind an open dialog's overlay, so they are pressed from the page's script.
const pressTheme = (driver, label) =>
  driver.executeScript('document.querySelector(`[aria-label="${arguments[0]}"]`).click()', label);

/** Screenshots `name`-light.png and `name`-dark.png of what is on screen, open dialogs included. */
export async function bothThemes(driver, name) {
  await screenshot(driver, `${name}-light.png`);
  await pressTheme(driver, 'حالت تیره');
  await screenshot(driver, `${name}-dark.png`);
  await pressTheme(driver, 'حالت روشن');
}

/** Waits until the interface has mounted its frame (or a first-run dialog). */
export const frameShown = (driver) =>
  waitFor('the frame', async () => {
    try {
      return (await driver.findElements(By.css('nav[aria-label="ناوبری اصلی"]'))).length > 0;
    } catch {
      return false; // the page is being reloaded
    }
  });

/** A shop past its first run: the welcome answered and the setup finished, then the page loaded again. */
export async function pastFirstRun(driver) {
  for (const name of ['leave_sample', 'finish_setup']) {
    const reply = await invoke(driver, name, {});
    if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  }
  await reloadAt(driver, '#/');
  await frameShown(driver);
}

/** Loads the page again at `hash` and waits until the new page runs. */
export async function reloadAt(driver, hash) {
  await driver.executeScript(`window.__beforeReload = true; location.hash = ${JSON.stringify(hash)}; setTimeout(() => location.reload(), 0)`);
  await waitFor('the reload', async () => {
    try {
      return await driver.executeScript('return !window.__beforeReload');
    } catch {
      return false;
    }
  });
}

export const go = (driver, hash) => driver.executeScript(`location.hash = ${JSON.stringify(hash)}`);

/** The text of the routed page's heading inside the main area, or null while none is shown. */
export const pageHeading = (driver) =>
  driver.executeScript(`return document.querySelector('[data-app-main] h1')?.textContent.trim() ?? null`);

export const lockShown = async (driver) => (await driver.findElements(By.css('[data-lock-card]'))).length > 0;

export const waitForHeading = (driver, text) =>
  waitFor(`the page "${text}"`, async () => (await pageHeading(driver)) === text);

/** The trimmed text content of the first element matching `css`, or null. */
export const textOf = (driver, css) =>
  driver.executeScript(`return document.querySelector(arguments[0])?.textContent.trim() ?? null`, css);

/** A test body run in a fresh program past its first run, given its driver and the program; the program stops after it. */
export const inShop = (body) => async () => {
  const app = await launch();
  try {
    await frameShown(app.driver);
    await pastFirstRun(app.driver);
    await body(app.driver, app);
  } finally {
    await app.stop();
  }
};
