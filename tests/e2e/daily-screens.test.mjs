// What the counter clerk and the owner meet every day, at the window's default size: each page opens at its
// top, the reception's match cards keep plate, model and owner whole, a month step never shows the month
// before under the new title, and the small things of the rail, the forms and the settings read right.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By } from 'selenium-webdriver';
import { focusLanded, launch, waitFor } from './harness.mjs';
import { go, pageHeading, pastFirstRun, screenshot } from './frame-helpers.mjs';
import { call, clickButton, midnight, pageReady } from './books-helpers.mjs';
import { invoiceForm, twoAccounts } from './workshop-helpers.mjs';

const count = (driver, css) => driver.executeScript('return document.querySelectorAll(arguments[0]).length', css);
const setTheme = (driver, mode) =>
  driver.executeScript(`const b = document.querySelector('button[aria-label="${mode === 'dark' ? 'حالت تیره' : 'حالت روشن'}"]'); b?.click();`);

/** Screenshots in both themes, leaving the light one on. */
async function bothThemes(driver, name) {
  for (const mode of ['dark', 'light']) {
    await setTheme(driver, mode);
    await screenshot(driver, `${name}-${mode}.png`);
  }
}

/** A fresh shop past its first run with its two accounts; `body` gets the driver and the cash box. */
async function inShop(body) {
  const app = await launch();
  try {
    await pastFirstRun(app.driver);
    const [cash] = await twoAccounts(app.driver);
    await body(app.driver, cash);
  } finally {
    await app.stop();
  }
}

async function windowSize(driver, width, height) {
  await driver.manage().window().setRect({ width, height });
  await waitFor(`a ${width} px window`, async () => (await driver.executeScript('return innerWidth')) === width);
}

async function sale(driver, cash, { vehicleId = null, at, odometer = null, lines = 1, note = '' }) {
  const items = Array.from({ length: lines }, (_, i) => ({
    productId: null, title: `روغن موتور و فیلتر هوای درجه یک ${i + 1}`, quantity: 1000, unitPrice: 250000, nextOdometer: null,
  }));
  return call(driver, 'save_invoice', {
    input: { kind: 'sale', partyId: null, at, vehicleId, odometer, items, discountAmount: 0, payments: [{ accountId: cash.id, amount: 250000 * lines }], note },
  });
}

// Each piece of a card in one line box, and nothing of the owner's name cut away.
const matchLines = (driver) =>
  driver.executeScript(`return [...document.querySelectorAll('[data-match]')].map((card) => {
    const oneLine = (el) => {
      if (!el) return 'missing';
      const lineHeight = parseFloat(getComputedStyle(el).lineHeight) || 20;
      return el.getBoundingClientRect().height < lineHeight * 1.5 && el.scrollWidth <= el.clientWidth + 1 ? 'one line' : 'broken';
    };
    // The plate is a box of parts: one line when its parts sit side by side.
    const plateInOneRow = (plate) => {
      if (!plate) return 'missing';
      const middles = [...plate.children].map((part) => { const r = part.getBoundingClientRect(); return r.top + r.height / 2; });
      return middles.every((m) => Math.abs(m - middles[0]) < 3) && plate.scrollWidth <= plate.clientWidth + 1 ? 'one line' : 'broken';
    };
    return {
      plate: plateInOneRow(card.querySelector('.plate')),
      model: oneLine(card.querySelector('[data-match-model]')),
      owner: oneLine(card.querySelector('[data-match-owner]')),
      ownerText: card.querySelector('[data-match-owner]')?.textContent.trim(),
      names: card.querySelector('[data-match-names]')?.textContent.replace(/\\s+/g, ' ').trim(),
      joint: card.querySelector('[data-match-joint]')?.textContent,
      namesLine: oneLine(card.querySelector('[data-match-names]')),
      visit: oneLine(card.querySelector('[data-match-visit]')),
    };
  })`);

test('every page opens at its top; the match cards keep plate, model and owner whole at 1280 and 1366 px', () =>
  inShop(async (driver, cash) => {
    const owners = ['محمدرضا حسین زاده اصفهانی', 'فاطمه کریمی'];
    const now = Math.floor(Date.now() / 1000);
    for (const [i, name] of owners.entries()) {
      const partyId = await call(driver, 'save_party', { input: { name, phone: `0912000000${i}`, address: '', kind: 'customer' } });
      const vehicleId = await call(driver, 'save_vehicle', {
        input: { id: null, plate: `1${i} ب 34${i} ایران 67`, model: 'پژو 206 تیپ 5 صندوقدار', year: null, color: '', note: '', partyId },
      });
      await sale(driver, cash, { vehicleId, at: now - 3600, odometer: 123456 + i });
    }
    // Enough rows that every page scrolls.
    for (let i = 0; i < 24; i++) await sale(driver, cash, { at: now - 7200 - i });

    // A page opens at its top, whatever the page before had scrolled to.
    const main = 'document.querySelector("[data-app-main]")';
    for (const [from, to] of [['#/settings', '#/reports'], ['#/sales', '#/money'], ['#/money', '#/reports']]) {
      await go(driver, from);
      await waitFor(`${from} taller than the window`, () =>
        driver.executeScript(`const m = ${main}; m.scrollTop = 700; return m.scrollTop > 0;`));
      const before = await pageHeading(driver);
      await go(driver, to);
      await waitFor(`${to} shown`, async () => ![null, before].includes(await pageHeading(driver)));
      assert.equal(await driver.executeScript(`return ${main}.scrollTop`), 0, `${from} → ${to} opens at the top`);
    }

    for (const [width, height] of [[1280, 800], [1366, 768]]) {
      await windowSize(driver, width, height);
      await go(driver, '#/');
      await pageReady(driver, 'dashboard');
      const search = await driver.findElement(By.css('[data-owner-search]'));
      await search.clear();
      await search.sendKeys('0912');
      await waitFor('two matches', async () => (await count(driver, '[data-match]')) === 2);
      const cards = await matchLines(driver);
      assert.deepEqual(
        cards.map((card) => card.ownerText).sort(),
        [...owners].sort(),
      );
      for (const card of cards) {
        // The model and the owner share one line, joined by " · ".
        assert.equal(card.names, `پژو 206 تیپ 5 صندوقدار · ${card.ownerText}`);
        // Drawn with its spaces: the space between the boxes of a flex row is not drawn.
        assert.equal(card.joint, ' · ');
        assert.deepEqual(
          { plate: card.plate, model: card.model, owner: card.owner, names: card.namesLine, visit: card.visit },
          { plate: 'one line', model: 'one line', owner: 'one line', names: 'one line', visit: 'one line' },
          `${width} × ${height}: ${card.ownerText}`,
        );
      }
      await bothThemes(driver, `daily-matches-${width}`);
    }
  }));

test('a month step shows the new title over no rows of the month before; a long note, the lines count and the odometer read whole', () =>
  inShop(async (driver, cash) => {
    const now = Math.floor(Date.now() / 1000);
    const note = 'لطفاً در مراجعه بعدی فیلتر کابین را هم بررسی کنید؛ مشتری از بوی کولر گله داشت. '.repeat(5).trim();
    const invoiceId = await sale(driver, cash, { at: now - 60, lines: 5, note });

    await go(driver, '#/sales');
    await pageReady(driver, 'sales');
    await waitFor('the month\'s row', async () => (await count(driver, '[data-invoice-row]')) === 1);
    // The lines count stays whole beside a summary that gives way.
    const more = await driver.executeScript(`const m = document.querySelector('[data-invoice-row] span.text-mute');
      if (!m) return null;
      const r = m.getBoundingClientRect();
      const room = m.parentElement.getBoundingClientRect();
      const inside = r.right <= room.right + 1 && r.left >= room.left - 1 && r.top >= room.top - 1 && r.bottom <= room.bottom + 1;
      return { text: m.textContent.trim(), whole: m.getClientRects().length === 1 && inside };`);
    assert.deepEqual(more, { text: 'و 2 قلم دیگر', whole: true });
    await bothThemes(driver, 'daily-sales');

    // Read in the same turn as the click, after the page has drawn the step and before any reply.
    const afterStep = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
      const title = () => document.querySelector('[data-month-title]').textContent;
      const before = title();
      document.querySelector('[aria-label="ماه قبل"]').click();
      queueMicrotask(() => queueMicrotask(() => done({
        titleMoved: title() !== before,
        rows: document.querySelectorAll('[data-invoice-row]').length,
        emptyText: !!document.querySelector('[data-empty]'),
      })));`);
    assert.deepEqual(afterStep, { titleMoved: true, rows: 0, emptyText: false });
    await waitFor('the month before, read', async () => (await count(driver, '[data-empty]')) === 1);
    assert.equal(await count(driver, '[data-invoice-row]'), 0);

    // The viewer's heading keeps to two lines, however long the note.
    await driver.executeScript('return window.__kilomarkTest.openInvoiceViewer(arguments[0])', invoiceId);
    const heading = await waitFor('the viewer heading', () =>
      driver.executeScript(`const p = document.querySelector('#invoice-viewer header p');
        if (!p) return null;
        return { lines: Math.round(p.getBoundingClientRect().height / parseFloat(getComputedStyle(p).lineHeight)), tooltip: p.title };`));
    assert.deepEqual(heading, { lines: 2, tooltip: note });
    await bothThemes(driver, 'daily-viewer');
    await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');

    // The odometer's unit sits in the field's own room, clear of the digits.
    const vehicleId = await call(driver, 'save_vehicle', {
      input: { id: null, plate: '55 ج 555 ایران 11', model: 'پراید', year: null, color: '', note: '', partyId: null },
    });
    await go(driver, '#/');
    await pageReady(driver, 'dashboard');
    await driver.executeScript(`const s = document.querySelector('[data-owner-search]'); s.value = ''; s.dispatchEvent(new Event('input'));`);
    const plateField = await driver.findElement(By.css('[aria-label="دو رقم اول پلاک"]'));
    await plateField.sendKeys('55');
    await driver.findElement(By.css('[aria-label="حرف پلاک"]')).sendKeys('ج');
    await focusLanded(driver, '[data-plate-field] [aria-label="سه رقم پلاک"]');
    await driver.executeScript('document.querySelector(\'[role="listbox"]\') && document.activeElement.blur()');
    await driver.findElement(By.css('[aria-label="سه رقم پلاک"]')).sendKeys('555');
    await driver.findElement(By.css('[aria-label="کد استان پلاک"]')).sendKeys('11');
    await waitFor('the match', async () => (await count(driver, `[data-match="${vehicleId}"]`)) === 1);
    await clickButton(driver, 'فاکتور', await driver.findElement(By.css(`[data-match="${vehicleId}"]`)));
    await invoiceForm(driver);
    const odometer = await driver.findElement(By.id('invoice-odometer'));
    await odometer.sendKeys('1234567');
    const clear = await driver.executeScript(`const input = document.getElementById('invoice-odometer');
      const unit = [...input.parentElement.querySelectorAll('span')].find((s) => s.textContent.trim() === 'کیلومتر');
      const box = input.getBoundingClientRect();
      return unit.getBoundingClientRect().right + 4 <= box.left + parseFloat(getComputedStyle(input).paddingLeft);`);
    assert.equal(clear, true);
    await bothThemes(driver, 'daily-odometer');
  }));

test('the rail\'s badges sit at the top end corner; ".db" reads whole; the monthly expense\'s buttons stay in the window', () =>
  inShop(async (driver, cash) => {
    await call(driver, 'save_transaction', {
      input: { kind: 'expense', at: (await midnight(driver, 0)) + 3600, amount: 500000, accountId: cash.id, categoryId: null, title: 'قبض برق', note: '', paid: false },
    });
    const corner = await waitFor('the money badge', () =>
      driver.executeScript(`const badge = document.querySelector('nav button span.bg-down');
        if (!badge) return null;
        const button = badge.closest('button').getBoundingClientRect();
        const box = badge.getBoundingClientRect();
        return { text: badge.textContent.trim(), atEndCorner: box.left < button.left + button.width / 2 && box.top < button.top + button.height / 2 };`));
    assert.deepEqual(corner, { text: '1', atEndCorner: true });

    await go(driver, '#/settings');
    // Where ".", "d" and "b" are drawn, whatever the markup around them.
    const extension = await waitFor('the restore note', () =>
      driver.executeScript(`const note = [...document.querySelectorAll('[data-app-main] p')].find((p) => p.textContent.includes('(.db)'));
        if (!note) return null;
        note.scrollIntoView({ block: 'center' });
        const walker = document.createTreeWalker(note, NodeFilter.SHOW_TEXT);
        const chars = [];
        for (let node; (node = walker.nextNode()); ) for (let i = 0; i < node.data.length; i++) chars.push([node, i]);
        const start = chars.map(([n, i]) => n.data[i]).join('').indexOf('.db');
        const at = (k) => { const [n, i] = chars[start + k]; const r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + 1); return r.getBoundingClientRect().left; };
        return { text: note.textContent.trim(), dotFirst: at(0) < at(1) && at(1) < at(2) };`));
    assert.deepEqual(extension, { text: 'همه اطلاعات فعلی با فایل پشتیبان انتخابی (.db) جایگزین میشود', dotFirst: true });
    await bothThemes(driver, 'daily-settings');

    await windowSize(driver, 1280, 800);
    await go(driver, '#/money');
    await pageReady(driver, 'money');
    await clickButton(driver, 'ثبت هزینه');
    await driver.findElement(By.id('tx-amount')).sendKeys('4500000');
    await driver.findElement(By.id('tx-monthly')).click();
    const buttons = await waitFor('the repeat chosen', () =>
      driver.executeScript(`const submit = [...document.querySelectorAll('[role="dialog"] button[type="submit"]')][0];
        if (!submit || !/ماه/.test(submit.textContent)) return null;
        const box = submit.getBoundingClientRect();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        return { inWindow: box.bottom <= innerHeight, reachable: submit.contains(hit) };`));
    assert.deepEqual(buttons, { inWindow: true, reachable: true });
    await bothThemes(driver, 'daily-monthly-expense');
  }));
