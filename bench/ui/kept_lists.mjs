// How long the page's one thread stalls on the ten-year shop while its lists follow the shop: a lag
// monitor in the page (a 10 ms interval timer; a tick more than 30 ms late is a stall, its lateness the
// time the page was blocked) through
//   - two refreshes with nothing changed (the data-changed event, which reloads the lookup lists and the
//     due lists, more than the minute's poll; the program under test also runs two minute's polls);
//   - the 3 s after a sale is saved (save_invoice through the bridge, then the data-changed event, as the
//     invoice form does);
// and times keystrokes in the plate field with nothing landing and while a sale's lists land.
// Medians of 5. Runs this build's program and, given one, another beside it (run alternately):
//   bench/ui/kept_lists.sh [/work/main/build/kilomark]
import { loadavg } from 'node:os';
import { launch, programPath, waitFor } from '../../tests/e2e/harness.mjs';
import { LAG_MONITOR, RUNS, STALLS_TAKEN, median, homeWithShop, must, PAINTED } from './common.mjs';

const [shopFile, otherProgram] = process.argv.slice(2);
const programs = [{ name: 'this build', binary: programPath }];
if (otherProgram) programs.push({ name: 'other', binary: otherProgram });

// In the page: types "1" in the first plate field and times it to its matches painted (the search's
// first keystroke, which grows the card from its hint to the matches); 0.5 s later lets the lists land
// (`start`: 'changed', the data-changed event; 'poll', the minute's poll; anything else, nothing: the
// keystrokes' own floor) and types "12" and "1" in turn every 50 ms for 2 s. Answers the first keystroke's
// time and the longest of the others.
const KEYSTROKES = `const [start, done] = arguments; ${PAINTED}
  const field = document.querySelector('[aria-label="دو رقم اول پلاک"]');
  const type = (text) => { field.value = text; field.dispatchEvent(new Event('input', { bubbles: true })); };
  const timed = async (text) => {
    const t = performance.now();
    type(text);
    return (await painted(() => document.querySelector('[data-matches]'))) - t;
  };
  (async () => {
    const first = await timed('1');
    await new Promise((wait) => setTimeout(wait, 500));
    const began = performance.now();
    const took = [];
    let n = 0;
    if (start === 'poll') window.__kilomarkPollDue();
    else if (start === 'changed') window.dispatchEvent(new Event('kilomark-data-changed'));
    const tick = async () => {
      took.push(await timed(n++ % 2 ? '1' : '12'));
      if (performance.now() - began < 2000) setTimeout(tick, 50);
      else { type(''); done({ first, longest: Math.max(...took) }); }
    };
    tick();
  })();`;

const stallsDuring = async (driver, work, ms) => {
  await driver.executeScript('window.__stalls.length = 0');
  await work();
  await driver.sleep(ms);
  return driver.executeScript(STALLS_TAKEN);
};

for (const program of programs) {
  program.home = homeWithShop(shopFile);
  const app = await launch({ home: program.home, binary: program.binary });
  try {
    await must(app.driver, 'leave_sample', {});
    await must(app.driver, 'finish_setup', {});
  } finally {
    await app.stop();
  }
  program.quiet = [];
  program.idle = [];
  program.polls = [];
  program.saleTotal = [];
  program.saleLongest = [];
  program.keyFirst = [];
  program.keyQuiet = [];
  program.keyAfterSale = [];
  program.keyInPoll = [];
}

const loads = [];
for (let run = 0; run < RUNS; run++) {
  for (const program of programs) {
    const app = await launch({ home: program.home, binary: program.binary });
    const { driver } = app;
    try {
      const marks = "return ['kilomark-lookup-loaded', 'kilomark-due-loaded'].every((m) => performance.getEntriesByName(m).length)";
      await waitFor('the lists loaded', () => driver.executeScript(marks), { timeout: 120000 });
      const [vehicle] = await must(driver, 'list_vehicles', {});
      const [account] = await must(driver, 'list_accounts', {});
      await driver.sleep(3000);
      await driver.executeScript(LAG_MONITOR);
      loads.push(loadavg()[0]);
      // The floor under this machine's load: the same monitor with nothing asked of the page.
      program.quiet.push(Math.max(0, ...(await stallsDuring(driver, async () => {}, 6000))));
      const changed = () => driver.executeScript("window.dispatchEvent(new Event('kilomark-data-changed'))");
      const refreshes = [...(await stallsDuring(driver, changed, 5000)), ...(await stallsDuring(driver, changed, 5000))];
      program.idle.push(Math.max(0, ...refreshes));
      if (await driver.executeScript('return typeof window.__kilomarkPollDue === "function"')) {
        const poll = () => driver.executeScript('window.__kilomarkPollDue()');
        program.polls.push(Math.max(0, ...(await stallsDuring(driver, poll, 4000)), ...(await stallsDuring(driver, poll, 4000))));
      }
      const saveSale = () =>
        must(driver, 'save_invoice', {
          input: {
            kind: 'sale', partyId: vehicle.partyId, at: Math.floor(Date.now() / 1000) - 60, vehicleId: vehicle.id,
            odometer: (vehicle.lastOdometer ?? 0) + 500 + run * 10 + sales++,
            items: [{ productId: null, title: 'بازدید', quantity: 1000, unitPrice: 1000, nextOdometer: (vehicle.lastOdometer ?? 0) + 5000 }],
            discountAmount: 0, payments: [{ accountId: account.id, amount: 1000 }], note: '',
          },
        });
      let sales = 0;
      const sale = async () => {
        await saveSale();
        await changed();
      };
      const afterSale = await stallsDuring(driver, sale, 3000);
      program.saleTotal.push(afterSale.reduce((a, b) => a + b, 0));
      program.saleLongest.push(Math.max(0, ...afterSale));
      // Keystrokes in the plate field while the lists a sale changed land: through the data-changed event,
      // and (where the program has the hook) through the minute's poll alone.
      await driver.sleep(2000);
      const quiet = await driver.executeAsyncScript(KEYSTROKES, 'none');
      program.keyFirst.push(quiet.first);
      program.keyQuiet.push(quiet.longest);
      await driver.sleep(2000);
      await saveSale();
      program.keyAfterSale.push((await driver.executeAsyncScript(KEYSTROKES, 'changed')).longest);
      if (await driver.executeScript('return typeof window.__kilomarkPollDue === "function"')) {
        await driver.sleep(2000);
        await saveSale();
        program.keyInPoll.push((await driver.executeAsyncScript(KEYSTROKES, 'poll')).longest);
      }
      console.error(program.name, 'run', run, JSON.stringify({ idle: program.idle.at(-1), polls: program.polls.at(-1), afterSale, key: [program.keyFirst.at(-1), program.keyQuiet.at(-1), program.keyAfterSale.at(-1), program.keyInPoll.at(-1)] }));
    } finally {
      await app.stop();
    }
  }
}

const figure = (values) => (values.length ? median(values).toFixed(0) : '-');
console.log(`| page stalls (scale ${process.env.KILOMARK_BENCH_SCALE ?? 1}, median of ${RUNS}, load average ${median(loads).toFixed(1)}) | ${programs.map((p) => p.name).join(' | ')} | target ms |`);
console.log(`|---|${programs.map(() => '---|').join('')}---|`);
const row = (what, key, target) => console.log(`| ${what} | ${programs.map((p) => figure(p[key])).join(' | ')} | ${target} |`);
row('longest stall, 6 s with nothing asked (the machine\'s floor)', 'quiet', '-');
row('longest stall, two refreshes with nothing changed', 'idle', 50);
row('longest stall, two minute polls', 'polls', 50);
row('blocked in the 3 s after a sale, in total', 'saleTotal', 150);
row('longest stall in the 3 s after a sale', 'saleLongest', 100);
row('first plate keystroke of a search to its matches painted (the card grows to them)', 'keyFirst', '-');
row('longest later keystroke to its matches painted, nothing landing (the floor)', 'keyQuiet', '-');
row('the same, while a sale\'s lists land (the cards the sale changed are drawn again)', 'keyAfterSale', '-');
row('the same, the lists landing by the minute\'s poll', 'keyInPoll', 60);
