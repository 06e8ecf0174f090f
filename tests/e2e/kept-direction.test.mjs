// This web view keeps, never to give back, much of what it gave a box drawn in a direction other than its
// parent's: a plate drawn left to right inside the right-to-left page kept about 22 KB every time, a table
// cell of figures 6 KB, the most of what a busy day of page changes kept (bench/ui/memory_by_step.sh and
// bench/ui/memory_by_markup.sh). On every page of the route table and in the vehicle's file, every
// read-only plate and every table cell of figures keeps the direction of the element it sits in, and
// still reads from the left: a plate's band, two digits, letter, three digits and region, "I.R." itself,
// and a cell's figures. The pages come from the route table, so a page added later is covered.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, repoRoot, waitFor } from './harness.mjs';
import { go } from './frame-helpers.mjs';
import { dialogCount } from './books-helpers.mjs';

const ROUTES = [...readFileSync(join(repoRoot, 'ui/src/routes/routes.ts'), 'utf8').matchAll(/\{ path: '([^']+)'/g)].map(
  ([, path]) => path,
);

// In the page: each read-only plate (the plate entry is a group of fields) as "same direction" or what
// differs, then whether its parts and "I.R." stand from the left in that order.
const PLATES = `
  const left = (node, from, to) => {
    if (node.nodeType === Node.ELEMENT_NODE) return node.getBoundingClientRect().left;
    const range = document.createRange();
    range.setStart(node, from);
    range.setEnd(node, to);
    return range.getBoundingClientRect().left;
  };
  return [...document.querySelectorAll('.plate[role="img"]')].map((plate) => {
    const own = getComputedStyle(plate).direction;
    const around = getComputedStyle(plate.parentElement).direction;
    if (own !== around) return plate.getAttribute('aria-label') + ': ' + own + ' inside ' + around;
    const main = plate.querySelector('.plate-main');
    const region = plate.querySelector('.plate-region');
    if (!region) return 'same direction';
    const mark = plate.querySelector('.plate-band > span:last-child').firstChild;
    const lefts = [plate.querySelector('.plate-band'), ...main.children, region].map((part) => left(part));
    const inOrder = lefts.every((x, i) => i === 0 || lefts[i - 1] < x) && left(mark, 0, 1) < left(mark, 3, 4);
    return inOrder ? 'same direction' : plate.getAttribute('aria-label') + ': not from the left';
  });`;

// In the page: each table cell of figures as "same direction" or what differs; a cell whose text holds
// two figures or more must show its first character left of its last (a date and time, a sum).
const FIGURE_CELLS = `
  return [...document.querySelectorAll('td.num, th.num')].map((cell) => {
    const own = getComputedStyle(cell).direction;
    const around = getComputedStyle(cell.parentElement).direction;
    const text = cell.textContent.trim();
    if (own !== around) return text + ': ' + own + ' inside ' + around;
    const node = [...cell.childNodes].find((child) => child.nodeType === Node.TEXT_NODE && /[0-9].*[^0-9].*[0-9]/.test(child.data));
    if (!node) return 'same direction';
    const at = (index) => {
      const range = document.createRange();
      range.setStart(node, index);
      range.setEnd(node, index + 1);
      return range.getBoundingClientRect().left;
    };
    const first = node.data.search(/[0-9]/);
    const last = node.data.length - 1 - [...node.data].reverse().join('').search(/[0-9]/);
    return at(first) < at(last) ? 'same direction' : text + ': not from the left';
  });`;

test('every read-only plate and table cell of figures keeps the direction around it and reads from the left, on every page', async () => {
  const app = await launch();
  const { driver } = app;
  try {
    await waitFor('the welcome dialog', async () => (await driver.findElements(By.css('[data-choice="sample"]'))).length > 0);
    await driver.findElement(By.css('[data-choice="sample"]')).click();
    await waitFor('the sample shop', async () => (await driver.findElements(By.css('[data-sample-welcome]'))).length === 0);
    assert.ok(ROUTES.length >= 10, `the route table is read: ${ROUTES}`);
    const found = {};
    for (const route of ROUTES) {
      await go(driver, `#${route}`);
      await waitFor(`the page ${route} with its data`, () =>
        driver.executeScript(
          `return location.hash === arguments[0] && !!document.querySelector('[data-app-main] h1') && !document.querySelector('[data-app-main] [data-ready="false"]')`,
          `#${route}`,
        ),
      );
      found[route] = [...(await driver.executeScript(PLATES)), ...(await driver.executeScript(FIGURE_CELLS))];
    }
    await go(driver, '#/vehicles');
    // The page opens on the service reminders when any are due; the file opens from the vehicles' list.
    const tab = await waitFor('the vehicles tab', async () =>
      (await driver.findElements(By.xpath('//*[@aria-label="نمای خودروها"]//button[normalize-space()="خودروها"]')))[0]);
    await tab.click();
    const row = await waitFor('a vehicle row', async () => (await driver.findElements(By.css('[data-vehicle-row] td')))[0]);
    await row.click();
    await waitFor("the vehicle's file", async () => (await driver.findElements(By.css('[data-vehicle-file][data-ready="true"]'))).length > 0);
    found["the vehicle's file"] = await driver.executeScript(PLATES);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor('the file to close', async () => (await dialogCount(driver)) === 0);

    const drawn = Object.values(found).flat();
    assert.ok(drawn.length >= 20 && found["the vehicle's file"].length > 0, `plates and figure cells were drawn: ${drawn.length}`);
    const wrong = Object.fromEntries(
      Object.entries(found)
        .map(([place, list]) => [place, list.filter((reading) => reading !== 'same direction')])
        .filter(([, list]) => list.length),
    );
    assert.deepEqual(wrong, {});
  } finally {
    await app.stop();
  }
});
