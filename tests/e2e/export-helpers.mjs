// The spreadsheet export of every record driven from the settings card, on a shop large enough that the
// export is still being written when a test cuts it short.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { invoke } from './harness.mjs';
import { go, textOf, waitForHeading } from './frame-helpers.mjs';

export const EXPORT = 'خروجی اکسل';

export const dataFolder = (home) => join(home.data, 'com.kilomark.app');

/** Calls a command through the page's bridge; answers its value or throws its error. */
export async function command(driver, name, args = {}) {
  const reply = await invoke(driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

/** Enough stock movements that writing their sheet takes seconds, so the export can be cut short in it. */
export async function largeShop(driver, home) {
  const productId = await command(driver, 'save_product', { input: { name: 'فیلتر روغن', stock: 0 } });
  execFileSync('sqlite3', [join(dataFolder(home), 'kilomark.db'), `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600000)
    INSERT INTO stock_movements (product_id, quantity, kind, note, at)
    SELECT ${Number(productId)}, 1000, 'adjust', 'شمارش انبار', 1700000000 + i FROM n`]);
}

/** The settings page with the export card in the middle of the view, so nothing fixed covers it. */
export async function exportCard(driver) {
  await go(driver, '#/settings');
  await waitForHeading(driver, 'تنظیمات');
  await driver.executeScript(`document.getElementById('settings-excel').scrollIntoView({ block: 'center' })`);
}

export const clickButton = async (driver, text) =>
  (await driver.findElement(By.xpath(`//button[normalize-space()=${JSON.stringify(text)}]`))).click();

export const progressLine = (driver) => textOf(driver, '[data-export-progress-line]');
