// The kinds of page change the memory benchmarks repeat, as scripts for the page (WebDriver's
// executeAsyncScript form: the last argument is the callback), and the reading they take at rest.
import { memoryOf, ownMegabytes } from './process_memory.mjs';

// In the page: one step (a rail entry clicked, an address, or the home page's own commands through the
// bridge), then resolves once `shown` stands and two frames have been painted.
export const STEP = `const [how, what, shown, done] = arguments;
  if (how === 'commands') {
    const to = Math.floor(Date.now() / 1000);
    const from = to - 86400;
    const calls = [['list_invoice_drafts', {}], ['get_report_rows', { from, to }],
      ['list_invoices', { kind: null, partyId: null, from, to }], ['list_backup_history', {}]];
    Promise.all(calls.map(([name, args]) => window.__kilomarkShell.invoke(name, args))).then(() => done(), (e) => done(String(e)));
    return;
  }
  if (how === 'rail') [...document.querySelectorAll('nav[aria-label] button')].find((b) => b.getAttribute('aria-label').startsWith(what)).click();
  else location.hash = what;
  const look = () => document.querySelector(shown) ? requestAnimationFrame(() => requestAnimationFrame(() => done())) : setTimeout(look, 20);
  look();`;

// In the page: short-lived objects until the engine has collected more than once.
export const COLLECT = `const done = arguments[0];
  let made = 0;
  for (let i = 0; i < 20; i++) { const objects = []; for (let j = 0; j < 100000; j++) objects.push({ j }); made += objects.length; }
  setTimeout(() => done(made), 100);`;

/**
 * The web process's memory at rest: the page's garbage collected, then `restMs` with nothing asked. Its
 * PSS, and its own memory (without its share of the libraries), in MB.
 */
export async function webMemoryAtRest(driver, processes, restMs) {
  for (let i = 0; i < 10; i++) await driver.executeAsyncScript(COLLECT);
  await driver.sleep(restMs); // the reading is "at rest", not a wait for a state
  return { pss: memoryOf(processes).web, own: ownMegabytes(processes.web) };
}

export const HOME = ['hash', '#/', '[data-page="dashboard"]'];
export const KINDS = {
  // As the memory-with-use loop moves: the rail's entries.
  'rail-invoices-home': [['rail', 'فاکتورها', '[data-page="sales"]'], ['rail', 'پذیرش', '[data-page="dashboard"]']],
  'invoices-home': [['hash', '#/sales', '[data-page="sales"]'], HOME],
  // The home page alone, against an error page that holds nothing.
  'nowhere-home': [['hash', '#/nowhere', '[data-app-main] h1'], HOME],
  // Two pages, neither the home page.
  'invoices-money': [['hash', '#/sales', '[data-page="sales"]'], ['hash', '#/money', '[data-page="money"]']],
  // The home page's commands through the bridge, twice a round, with no page change.
  'home-commands': [['commands', '', ''], ['commands', '', '']],
  // Nothing: the floor of the reading's own noise.
  'nothing': [],
};

// Every page of the loop drawn once before the first reading: their code and first drawing are no growth.
export const WARM_UP = [...KINDS['rail-invoices-home'], ['hash', '#/money', '[data-page="money"]'], HOME];
