// Counts the keys a counter clerk presses for the day's tasks, keys only, in the real program.
// Not a test: it prints a table. Moving the focus is done by Tab or Shift+Tab, whichever reaches the wanted
// control in fewer presses (the order is read from the page as the browser walks it), and counted apart;
// a chord (Ctrl+Enter) counts two keys, a Shift+Tab one.
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node key-counts.mjs [program]
// With a program path it counts against that build (an older one, to compare).
import { Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.mjs';
import { frameShown, pastFirstRun } from './frame-helpers.mjs';
import { call, dialogsClosed } from './books-helpers.mjs';

const binary = process.argv[2];

// The controls the browser's Tab reaches, in its order, inside the newest open dialog or else the page.
const TAB_ORDER = `
  const dialogs = [...document.querySelectorAll('[role="dialog"], [role="alertdialog"]')];
  const scope = dialogs.at(-1) ?? document.body;
  const all = [...scope.querySelectorAll('a[href], button, input, select, textarea, [tabindex]')].filter((el) =>
    el.tabIndex >= 0 && !el.disabled && el.getClientRects().length > 0 && !el.closest('[inert]') &&
    getComputedStyle(el).visibility !== 'hidden');
  return all;`;

function counter(driver) {
  const counts = { keys: 0, moves: 0 };
  const send = async (key) => driver.actions().sendKeys(key).perform();
  const focusedIs = (css) => driver.executeScript(`return !!document.activeElement?.matches(arguments[0])`, css);
  return {
    counts,
    /** Typed text and single keys: one key each. */
    async type(text) {
      for (const key of [...text]) await send(key);
      counts.keys += [...text].length;
    },
    async press(...keys) {
      for (const key of keys) await send(key);
      counts.keys += keys.length;
    },
    /** A chord such as Ctrl+Enter: two keys. */
    async chord(modifier, key) {
      await driver.actions().keyDown(modifier).sendKeys(key).keyUp(modifier).perform();
      counts.keys += 2;
    },
    /** Moves the focus to the control matching `css` the shorter way; answers the presses. */
    async moveTo(css) {
      await waitFor(`the control ${css}`, () => driver.executeScript(`${TAB_ORDER.replace('return all;', '')} return all.some((el) => el.matches(arguments[0]));`, css));
      if (await focusedIs(css)) return 0;
      const { forward, back } = await driver.executeScript(
        `${TAB_ORDER.replace('return all;', '')}
         const at = all.indexOf(document.activeElement);
         const target = all.findIndex((el) => el.matches(arguments[0]));
         const n = all.length;
         return { forward: at < 0 ? target + 1 : (target - at + n) % n, back: at < 0 ? n - target : (at - target + n) % n };`,
        css,
      );
      let presses = 0;
      if (back < forward) {
        // This driver cannot send Shift+Tab: the focus is put where that many Shift+Tabs take it, and they are
        // counted, one key each.
        await driver.executeScript(`${TAB_ORDER.replace('return all;', '')} all.find((el) => el.matches(arguments[0])).focus();`, css);
        presses = back;
      }
      while (!(await focusedIs(css))) {
        if (presses > 80) throw new Error(`${css} not reached`);
        await send(Key.TAB);
        presses += 1;
      }
      counts.keys += presses;
      counts.moves += presses;
      return presses;
    },
    /** Presses Enter when `css` has the focus, else moves there first. */
    async activate(css) {
      await this.moveTo(css);
      await this.press(Key.ENTER);
    },
  };
}

const button = (text) => `button:is([data-k="${text}"])`;

// Buttons are found by their text: the script marks each with it, so a CSS selector can name them.
async function keepMarking(driver) {
  await driver.executeScript(`
    const mark = () => { for (const b of document.querySelectorAll('button')) b.dataset.k = b.textContent.replace(/\\s+/g, ' ').trim(); };
    mark(); new MutationObserver(mark).observe(document.body, { childList: true, subtree: true, characterData: true });`);
}

async function shop() {
  const app = await launch(binary ? { binary } : {});
  await frameShown(app.driver);
  await pastFirstRun(app.driver);
  const { driver } = app;
  const accounts = await call(driver, 'list_accounts');
  if (accounts.length < 2) throw new Error('the shop needs a cash box and a bank');
  for (const [code, name] of [['A1', 'روغن موتور'], ['B2', 'فیلتر روغن']]) {
    await call(driver, 'save_product', {
      input: { id: null, code, name, unit: 'عدد', salePrice: 400000, buyPrice: 300000, trackStock: false, lowStock: 0, serviceIntervalKm: 0, serviceName: '', stock: 0 },
    });
  }
  const owner = await call(driver, 'save_party', { input: { name: 'رضا کریمی', phone: '09120000000', address: '', kind: 'customer' } });
  await call(driver, 'save_party', { input: { name: 'پخش سپهر', phone: '', address: '', kind: 'supplier' } });
  await call(driver, 'save_vehicle', { input: { id: null, plate: '12 ب 345 ایران 67', model: 'پراید', year: null, color: '', note: '', partyId: owner } });
  await driver.executeScript('location.hash = "#/"; location.reload()');
  await frameShown(driver);
  await keepMarking(driver);
  await waitFor('the plate focused', () => driver.executeScript(`return document.activeElement?.getAttribute('aria-label') === 'دو رقم اول پلاک'`));
  return { app, driver };
}

const invoiceCount = async (driver, kind) => (await call(driver, 'list_invoices', { kind, from: 0, to: 2 ** 40 })).length;

/** Saves the open invoice form the shorter way: Ctrl+Enter where the form takes it, else Tab to Save and Enter. */
async function saveInvoice(keys, driver, label) {
  const takesChord = await driver.executeScript(`return !!document.querySelector('[data-add-products]')`);
  if (takesChord) await keys.chord(Key.CONTROL, Key.ENTER);
  else await keys.activate(`button[data-k^="${label}"]`);
}

async function addProducts(keys, codes) {
  // Enter after the odometer may have opened the picker already.
  const open = () => keys.driver.executeScript(`return !!document.querySelector('[data-product-picker]')`);
  if (!(await open())) await keys.activate(button('افزودن کالا'));
  await waitFor('the picker', async () => (await keys.driver.executeScript(`return !!document.querySelector('[data-product-picker]')`)));
  for (const code of codes) await keys.type(code), await keys.press(Key.ENTER);
  await keys.press(Key.ESCAPE);
}

const tasks = {
  async 'a known plate: two products, a hand line, two payments'(keys, driver) {
    await keys.type('12ب34567');
    await keys.press(Key.ENTER);
    await waitFor('the form', () => driver.executeScript(`return document.activeElement?.id === 'invoice-odometer'`));
    await keys.type('45000');
    // Enter after the odometer goes on to the products where the form takes it.
    const enterGoesOn = await driver.executeScript(`return !!document.querySelector('[data-add-products]')`);
    if (enterGoesOn) await keys.press(Key.ENTER);
    await addProducts(keys, ['A1', 'B2']);
    await keys.activate(button('قلم دستی (بدون کالا)'));
    await keys.moveTo('input[aria-label="شرح قلم"]');
    await keys.type('کارگری');
    await keys.moveTo('[data-invoice-line]:last-child input[aria-label="قیمت واحد"]');
    await keys.type('300000');
    const accounts = await call(driver, 'list_accounts');
    await keys.moveTo(`[data-invoice-payments] input[aria-label="${accounts[0].name}"]`);
    await keys.type('600000');
    await keys.moveTo(`[data-invoice-payments] input[aria-label="${accounts[1].name}"]`);
    await keys.type('500000');
    await saveInvoice(keys, driver, 'ثبت فروش');
    await waitFor('the viewer', () => driver.executeScript(`return !!document.getElementById('invoice-viewer')`));
    await keys.press(Key.ESCAPE);
    return (await invoiceCount(driver, 'sale')) === 1;
  },
  async 'a walk-in sale'(keys, driver) {
    await keys.activate(button('فاکتور بدون خودرو'));
    await addProducts(keys, ['A1']);
    await saveInvoice(keys, driver, 'ثبت فروش');
    await waitFor('the viewer', () => driver.executeScript(`return !!document.getElementById('invoice-viewer')`));
    await keys.press(Key.ESCAPE);
    return (await invoiceCount(driver, 'sale')) === 1;
  },
  async 'a purchase'(keys, driver) {
    await keys.activate(button('خرید'));
    await keys.activate('button[aria-label="بدون تأمینکننده"]');
    await keys.type('سپهر');
    await keys.press(Key.ENTER);
    await addProducts(keys, ['A1']);
    await saveInvoice(keys, driver, 'ثبت خرید');
    await dialogsClosed(driver);
    return (await invoiceCount(driver, 'purchase')) === 1;
  },
  async 'an expense'(keys, driver) {
    await keys.activate(button('هزینه'));
    await keys.moveTo('#tx-amount');
    await keys.type('250000');
    await keys.moveTo('#tx-title');
    await keys.type('ناهار');
    await keys.press(Key.ENTER);
    await dialogsClosed(driver);
    return true;
  },
  async 'a cheque'(keys, driver) {
    await keys.activate('.rail button[aria-label^="چکها"]');
    await waitFor('the cheques page', () => driver.executeScript(`return !!document.querySelector('[data-page="cheques"]')`));
    await keys.activate(button('چک دریافتی جدید'));
    await keys.activate('button[aria-label="بدون طرفحساب"]');
    await keys.type('رضا');
    await keys.press(Key.ENTER);
    await keys.moveTo('#cheque-amount');
    await keys.type('900000');
    await keys.moveTo('#cheque-number');
    await keys.type('123456');
    await keys.press(Key.ENTER);
    await dialogsClosed(driver);
    return (await call(driver, 'list_cheques', {})).length === 1;
  },
  async "a customer's payment"(keys, driver) {
    await keys.activate(button('دریافت از مشتری'));
    await keys.activate('button[aria-label="انتخاب طرفحساب"]');
    await keys.type('رضا');
    await keys.press(Key.ENTER);
    await keys.moveTo('#tx-amount');
    await keys.type('150000');
    await keys.press(Key.ENTER);
    await dialogsClosed(driver);
    return true;
  },
};

const rows = [];
// KEY_COUNT_TASK: count only the tasks whose name holds this text.
const only = process.env.KEY_COUNT_TASK ?? '';
for (const [name, run] of Object.entries(tasks).filter(([name]) => name.includes(only))) {
  const { app, driver } = await shop();
  try {
    const keys = counter(driver);
    keys.driver = driver;
    const done = await run(keys, driver);
    rows.push({ task: name, keys: keys.counts.keys, moves: keys.counts.moves, done });
  } catch (error) {
    rows.push({ task: name, keys: null, moves: null, done: false, error: String(error.message ?? error) });
  } finally {
    await app.stop();
  }
}
for (const row of rows) console.log(`| ${row.task} | ${row.keys ?? '—'} | ${row.moves ?? '—'} |${row.done ? '' : ` not done: ${row.error ?? 'unsaved'}`}`);
