// One round of a busy hour at the counter, as the memory benchmarks repeat it: a sale saved through the
// bridge and the data-changed event (as the invoice form does), then the invoices page, the vehicles page
// with a vehicle's invoice form and its file each opened and closed, the home page, and the invoice viewer
// on the sale just saved.
import { must } from './common.mjs';

/** Every step of a round, in order. */
export const STEPS = ['sale', 'event', 'invoices', 'vehicles', 'form', 'file', 'home', 'viewer'];
/** Steps a round takes only when named: the sale typed by a clerk on the home page (see COUNTER). */
export const NAMED_STEPS = ['counter', 'counter-form', 'counter-picker'];

// In the page: clicks the rail's entry `label`, then resolves once `shown` (a selector) is in the page
// (default: the routed page's heading reads `label`).
const ROUTE = `const [label, shown, done] = arguments;
  [...document.querySelectorAll('nav[aria-label] button')].find((b) => b.getAttribute('aria-label').startsWith(label)).click();
  const ready = () => shown ? document.querySelector(shown) : document.querySelector('[data-app-main] h1')?.textContent.trim() === label;
  const look = () => ready() ? done() : setTimeout(look, 20);
  look();`;

// In the page: resolves with what `ready()` returns once it returns something.
const UNTIL = 'const until = (ready) => new Promise((next) => { const look = () => ready() ? next(ready()) : setTimeout(look, 20); look(); });';

// In the page: the vehicles page's list of vehicles, the file of its first vehicle until it has drawn
// its data, then Escape until the file is gone.
const VEHICLE_FILE = `const done = arguments[0];
  ${UNTIL}
  (async () => {
    const tab = await until(() => [...document.querySelectorAll('[aria-label="نمای خودروها"] button')].find((b) => b.textContent.trim() === 'خودروها'));
    tab.click();
    (await until(() => document.querySelector('[data-vehicle-row] td'))).click();
    await until(() => document.querySelector('[data-vehicle-file][data-ready="true"]'));
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    await until(() => !document.querySelector('[data-vehicle-file]'));
    done();
  })();`;

// In the page: the vehicles page's list of vehicles, the invoice form of its first vehicle ("فاکتور جدید")
// until its total is drawn, then closed with its own button (the vehicle's open invoice, if any, stays).
const FORM = `const done = arguments[0];
  ${UNTIL}
  const buttonIn = (scope, labels) => [...document.querySelectorAll(scope + ' button')].find((b) => labels.includes(b.textContent.trim()));
  (async () => {
    (await until(() => buttonIn('[aria-label="نمای خودروها"]', ['خودروها']))).click();
    (await until(() => buttonIn('[data-vehicle-row]', ['فاکتور جدید']))).click();
    await until(() => document.querySelector('[data-invoice-form] [data-invoice-total]'));
    buttonIn('[data-invoice-form]', ['انصراف', 'بستن (فاکتور باز بماند)']).click();
    await until(() => !document.querySelector('[data-invoice-form]'));
    done();
  })();`;

// In the page: the invoice viewer on invoice `id` until its actions are drawn, then closed.
const VIEWER = `const [id, done] = arguments;
  window.__kilomarkTest.openInvoiceViewer(id);
  const look = () => {
    if (!document.querySelector('#invoice-viewer [data-action="pdf"]')) return setTimeout(look, 20);
    window.__kilomarkTest.closeInvoiceViewer();
    done();
  };
  look();`;

// In the page, on the home page: the owner's phone typed into its search until it names one vehicle, Enter
// to that vehicle's invoice form, the product picker with its first two cards that can be sold picked, the
// odometer, Ctrl+Enter, the viewer of the saved sale until its actions stand, closed by its own button
// (which closes the form). At `stage` 'form' the form is cancelled once open; at 'picker' once the picker
// has been opened and closed with nothing picked. Resolves with null, or with what went wrong.
export const COUNTER = `const [phone, odometer, stage, done] = arguments;
  const until = (ready, what) => new Promise((next, fail) => {
    const by = performance.now() + 60000;
    const look = () => ready() ? next(ready()) : performance.now() > by ? fail(new Error('waited in vain for ' + what)) : setTimeout(look, 20);
    look();
  });
  const type = (field, text) => { field.value = text; field.dispatchEvent(new Event('input', { bubbles: true })); };
  const buttonIn = (scope, labels) => [...document.querySelectorAll(scope + ' button')].find((b) => labels.includes(b.textContent.trim()));
  (async () => {
    type(await until(() => document.querySelector('[data-owner-search] input, input[data-owner-search]'), 'the owner search'), phone);
    await until(() => document.querySelectorAll('[data-match]').length === 1, 'one match');
    document.querySelector('[aria-label="دو رقم اول پلاک"]').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    const odometerField = await until(() => document.querySelector('#invoice-odometer'), 'the form');
    const closeForm = async () => {
      buttonIn('[data-invoice-form]', ['انصراف']).click();
      await until(() => !document.querySelector('[data-invoice-form]'), 'the form closed');
    };
    if (stage === 'form') return closeForm();
    (await until(() => document.querySelector('[data-add-products]'), 'its products button')).click();
    await until(() => document.querySelector('[data-product-picker] [data-product-card]'), 'the picker');
    const cards = [...document.querySelectorAll('[data-product-picker] [data-product-card]')].filter((c) => !c.disabled).slice(0, stage === 'picker' ? 0 : 2);
    for (const card of cards) { card.click(); await until(() => card.getAttribute('aria-pressed') === 'true', 'a card picked'); }
    buttonIn('[data-product-picker]', ['تمام']).click();
    await until(() => !document.querySelector('[data-product-picker]'), 'the picker closed');
    if (stage === 'picker') return closeForm();
    type(odometerField, String(odometer));
    await until(() => document.querySelectorAll('[data-invoice-lines] [data-invoice-line]').length >= cards.length, 'the lines');
    const problem = document.querySelector('[data-invoice-problem]');
    if (problem) throw new Error(problem.textContent);
    document.querySelector('[data-invoice-form] .grid').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', ctrlKey: true, bubbles: true }));
    await until(() => document.querySelector('#invoice-viewer [data-action="pdf"]'), 'the viewer');
    document.querySelector('#invoice-viewer [data-action="close"]').click();
    await until(() => !document.querySelector('[data-invoice-form]') && !document.querySelector('#invoice-viewer'), 'the form closed');
  })().then(() => done(null), (e) => done(String(e)));`;

/**
 * A round for the program `driver` drives, over the shop's first 20 vehicles in turn: `round(steps)`
 * runs the steps named (every step unless given); the viewer opens the sale saved last.
 */
export async function salesRounds(driver) {
  const vehicles = (await must(driver, 'list_vehicles', {})).slice(0, 20);
  const [account] = await must(driver, 'list_accounts', {});
  const odometers = vehicles.map((v) => v.lastOdometer ?? 0);
  let sold = 0;
  let savedId = null;
  // The counter step's vehicles: those whose owner's phone names only them.
  const byPhone = new Map();
  for (const v of await must(driver, 'list_vehicles', {})) if (v.partyPhone) byPhone.set(v.partyPhone, [...(byPhone.get(v.partyPhone) ?? []), v]);
  const counterVehicles = [...byPhone.values()].filter((list) => list.length === 1).map(([v]) => v).slice(0, 20);
  const counterOdometers = counterVehicles.map((v) => v.lastOdometer ?? 0);
  let counted = 0;
  const sell = async () => {
    const at = sold % vehicles.length;
    const vehicle = vehicles[at];
    odometers[at] += 700;
    savedId = await must(driver, 'save_invoice', {
      input: {
        kind: 'sale', partyId: vehicle.partyId, at: Math.floor(Date.now() / 1000) - 60, vehicleId: vehicle.id,
        odometer: odometers[at],
        items: [{ productId: null, title: 'بازدید', quantity: 1000, unitPrice: 1000, nextOdometer: odometers[at] + 5000 }],
        discountAmount: 0, payments: [{ accountId: account.id, amount: 1000 }], note: '',
      },
    });
    sold++;
  };
  const run = {
    sale: sell,
    event: () => driver.executeScript("window.dispatchEvent(new Event('kilomark-data-changed'))"),
    invoices: () => driver.executeAsyncScript(ROUTE, 'فاکتورها', null),
    vehicles: () => driver.executeAsyncScript(ROUTE, 'خودروها', null),
    file: () => driver.executeAsyncScript(VEHICLE_FILE),
    form: () => driver.executeAsyncScript(FORM),
    home: () => driver.executeAsyncScript(ROUTE, 'پذیرش', '[data-page="dashboard"]'),
    counter: async (stage = 'sale') => {
      const at = counted++ % counterVehicles.length;
      counterOdometers[at] += 700;
      const failed = await driver.executeAsyncScript(COUNTER, counterVehicles[at].partyPhone, counterOdometers[at], stage);
      if (failed) throw new Error(`the counter's ${stage}: ${failed}`);
      if (stage !== 'sale') return;
      const now = Math.floor(Date.now() / 1000);
      const recent = await must(driver, 'list_invoices', { kind: 'sale', partyId: null, from: now - 86400, to: now + 86400 });
      savedId = Math.max(savedId ?? 0, ...recent.map((invoice) => invoice.id));
      sold++;
    },
    // The counter's sale stopped short: the form opened and cancelled, or with the picker opened and closed.
    'counter-form': () => run.counter('form'),
    'counter-picker': () => run.counter('picker'),
    viewer: async () => {
      if (savedId === null) await sell();
      await driver.executeAsyncScript(VIEWER, savedId);
    },
  };
  return {
    async round(steps = STEPS) {
      for (const step of [...NAMED_STEPS, ...STEPS]) if (steps.includes(step)) await run[step]();
    },
    get sold() {
      return sold;
    },
    restart() {
      sold = 0;
    },
  };
}
