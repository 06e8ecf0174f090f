// Helpers for driving the books pages with real clicks and typing: buttons by their text, the shared
// select, date picker and party picker, and the open dialog.
import { By, Key } from 'selenium-webdriver';
import { invoke, settled, waitFor } from './harness.mjs';
import { changesData } from './command-table.mjs';

const xpathText = (text) => `normalize-space()=${JSON.stringify(text)}`;

/**
 * The open dialog (bits-ui marks its content with role="dialog"), the newest one when several are open, once
 * its entrance has ended: by then it has put the focus where it puts it, so keys typed next stay where sent.
 */
export async function dialog(driver) {
  const dialogs = await driver.findElements(By.css('[role="dialog"], [role="alertdialog"]'));
  const newest = dialogs.at(-1);
  if (newest) await settled(driver, newest);
  return newest;
}

export const dialogCount = async (driver) =>
  (await driver.findElements(By.css('[role="dialog"], [role="alertdialog"]'))).length;

/** Clicks the visible button whose text is exactly `text`, inside `scope` (default: the page). */
export async function clickButton(driver, text, scope = driver) {
  const button = await waitFor(`the button "${text}"`, async () => {
    for (const candidate of await scope.findElements(By.xpath(`.//button[${xpathText(text)}]`))) {
      if ((await candidate.isDisplayed()) && (await candidate.isEnabled())) return candidate;
    }
    return null;
  });
  await button.click();
}

export async function clickLabelled(driver, label, scope = driver) {
  const button = await waitFor(`the control "${label}"`, async () => {
    for (const candidate of await scope.findElements(By.css(`[aria-label="${label}"]`))) {
      if (await candidate.isDisplayed()) return candidate;
    }
    return null;
  });
  await button.click();
}

/** Chooses an option of a SelectField by its accessible name and the option's text. */
export async function selectOption(driver, scope, label, optionText) {
  await clickLabelled(driver, label, scope);
  const option = await waitFor(`the option "${optionText}"`, async () => {
    for (const candidate of await driver.findElements(By.css('[role="option"]'))) {
      if ((await textOf(candidate)) === optionText && (await candidate.isDisplayed())) return candidate;
    }
    return null;
  });
  await option.click();
  // The list leaves with a short fade; on a busy machine a click sent before it has gone lands on it.
  await waitFor('the list to close', async () => (await driver.findElements(By.css('[data-select-content]'))).length === 0);
}

/** The Jalali parts of today + `days` as the page's calendar has them. */
export const jalaliOf = (driver, days) =>
  driver.executeScript(`const d = new Date(); d.setDate(d.getDate() + arguments[0]);
    const parts = new Intl.DateTimeFormat('en-US-u-ca-persian', { year: 'numeric', month: 'numeric', day: 'numeric' })
      .formatToParts(d);
    const get = (type) => Number(parts.find((p) => p.type === type).value);
    return { year: get('year'), month: get('month'), day: get('day') };`, days);

/** Picks today + `days` in the DatePicker named `label` inside `scope`. */
export async function pickDay(driver, scope, days, label = 'تاریخ') {
  const today = await jalaliOf(driver, 0);
  const target = await jalaliOf(driver, days);
  await clickLabelled(driver, label, scope);
  const months = (target.year - today.year) * 12 + (target.month - today.month);
  for (let i = 0; i < Math.abs(months); i++) {
    await clickLabelled(driver, months > 0 ? 'ماه بعد' : 'ماه قبل', await popover(driver));
  }
  const grid = await popover(driver);
  await clickButton(driver, String(target.day), grid);
  await waitFor('the calendar to close', async () => (await driver.findElements(By.css('[data-popover-content]'))).length === 0);
}

const popover = (driver) =>
  waitFor('the calendar', async () => {
    for (const candidate of await driver.findElements(By.css('[data-popover-content]'))) {
      if (await candidate.isDisplayed()) return candidate;
    }
    return null;
  });

/** Types into a field after selecting and deleting what it holds (this driver drops keys typed after a chord). */
export async function typeInto(element, text) {
  await element.click();
  await element.getDriver().executeScript('arguments[0].select()', element);
  await element.sendKeys(Key.BACK_SPACE);
  await element.sendKeys(text);
}

/** Waits until the list under `css` shows rows, each of them holding `text`: the search typed has been applied. */
export const listedOnly = (driver, css, text) =>
  waitFor(`the rows of "${text}"`, () =>
    driver.executeScript(`const rows = [...document.querySelectorAll(arguments[0])];
      return rows.length > 0 && rows.every((row) => row.textContent.includes(arguments[1]));`, css, text));

/** Waits until no dialog is open. */
export const dialogsClosed = (driver) =>
  waitFor('the dialogs to close', async () => (await dialogCount(driver)) === 0);

/** The text of the newest toast. */
export const toastShown = (driver, text) =>
  waitFor(`the toast "${text}"`, async () => {
    const toasts = await driver.findElements(By.css('[data-sonner-toast]'));
    for (const t of toasts) if ((await t.getText()).includes(text)) return true;
    return false;
  });

/** A command through the page's bridge; throws on failure. */
export async function call(driver, name, args = {}) {
  const reply = await invoke(driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  // A change made behind the interface's back is announced as the interface announces its own.
  if (changesData(name)) await driver.executeScript("window.dispatchEvent(new Event('kilomark-data-changed'))");
  return reply.value;
}

/** Unix seconds of today's local midnight + `days`, as the page's clock has it. */
export const midnight = (driver, days = 0) =>
  driver.executeScript(`const d = new Date(); d.setHours(0, 0, 0, 0); d.setDate(d.getDate() + arguments[0]);
    return Math.floor(d.getTime() / 1000);`, days);

/** Waits for the routed books page to have its first answer. */
export const pageReady = (driver, page) =>
  waitFor(`the ${page} page`, async () =>
    (await driver.findElements(By.css(`[data-page="${page}"][data-ready="true"]`))).length > 0);

/** An element's text as the document holds it, blanks folded (this driver's visible text can come back empty). */
export const textOf = (element) =>
  element.getDriver().executeScript("return arguments[0].textContent.replace(/\\s+/g, ' ').trim()", element);

/** Keys to the focused element where its caret stands (an element's own sendKeys puts the caret at the end first). */
export const press = (driver, ...keys) => driver.actions().sendKeys(...keys).perform();
/** A chord of Control (or Shift) with a key, on the focused element. */
export const chord = (driver, modifier, key) => driver.actions().keyDown(modifier).sendKeys(key).keyUp(modifier).perform();

/** The word an amount field shows under it (a hint or its limit), or null. */
export const hintOf = (driver, field) =>
  driver.executeScript('return arguments[0].closest("div").parentElement.querySelector("[data-amount-hint]")?.textContent ?? null', field);

/** The field's text with "|" at its caret. */
export const withCaret = (driver, field) =>
  driver.executeScript('const f = arguments[0]; return f.value.slice(0, f.selectionStart) + "|" + f.value.slice(f.selectionStart)', field);

/** Waits until the field shows `marked` (its text with "|" at the caret). */
export async function shows(driver, field, marked) {
  let last = null;
  try {
    await waitFor(`the field to show ${marked}`, async () => (last = await withCaret(driver, field)) === marked, { timeout: 5000 });
  } catch (error) {
    throw new Error(`${error.message}; it shows ${last}`);
  }
}
