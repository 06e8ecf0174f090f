// One round of a busy hour at the counter, as the memory benchmarks repeat it: a sale saved through the
// bridge and the data-changed event (as the invoice form does), then the invoices page, the vehicles page
// with a vehicle's invoice form and its file each opened and closed, the home page, and the invoice viewer
// on the sale just saved.
import { must } from './common.mjs';

/** Every step of a round, in order. */
export const STEPS = ['sale', 'event', 'invoices', 'vehicles', 'form', 'file', 'home', 'viewer'];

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
    viewer: async () => {
      if (savedId === null) await sell();
      await driver.executeAsyncScript(VIEWER, savedId);
    },
  };
  return {
    async round(steps = STEPS) {
      for (const step of STEPS) if (steps.includes(step)) await run[step]();
    },
    get sold() {
      return sold;
    },
    restart() {
      sold = 0;
    },
  };
}
