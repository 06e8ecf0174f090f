// The longest texts the core takes, on paper and on the invoices page, in the real program on a fresh
// shop. Medians of KILOMARK_BENCH_RUNS (5), timed in the page:
//   - PDF of a 40-line sale whose party has a 200-character name and a 4000-character address, every
//     line a 200-character title and the invoice a 4000-character note: the click until the action ends;
//   - route change to /sales until the rows of 100 such invoices are painted.
import { cpus, loadavg, tmpdir } from 'node:os';
import { mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { launch, sleep } from '../../tests/e2e/harness.mjs';
import { median, must, PAINTED, RUNS } from './common.mjs';

/** A text of `n` characters made of Persian words, as a shop would type it. */
const longText = (n) => 'تعویض روغن موتور و فیلتر هوا '.repeat(Math.ceil(n / 29)).slice(0, n).trim().padEnd(n, 'ک');

const work = mkdtempSync(join(tmpdir(), 'kilomark-long-texts-'));
const app = await launch({ env: { KILOMARK_TEST_SAVE_PATH: join(work, 'saved.pdf') } });
const { driver } = app;
try {
  for (let i = 0; i < 100 && !(await driver.executeScript('return Boolean(window.__kilomarkTest)')); i++) await sleep(100);
  const [account] = await must(driver, 'list_accounts', {});
  const party = await must(driver, 'save_party', {
    input: { name: longText(200), address: longText(4000), note: longText(4000), kind: 'customer' },
  });
  const vehicle = await must(driver, 'save_vehicle', { input: { plate: '12 ب 345 ایران 67', model: longText(200), partyId: party } });
  const items = Array.from({ length: 40 }, (_, i) => ({ title: longText(200), quantity: 1000 + i, unitPrice: 350000, deduction: 1000 }));
  const at = Math.floor(Date.now() / 1000) - 3600;
  let id = 0;
  for (let n = 0; n < 100; n++) {
    id = await must(driver, 'save_invoice', {
      input: { kind: 'sale', partyId: party, at: at + n, items, payments: [{ accountId: account.id, amount: 1000 }], note: longText(4000), vehicleId: vehicle },
    });
  }

  const ended = `const busy = Boolean(document.querySelector('#invoice-viewer [aria-busy="true"]'));
    window.__benchSeenBusy = window.__benchSeenBusy || busy;
    return window.__benchSeenBusy && !busy`;
  const figures = { pdf: [], sales: [], load: [] };
  for (let run = 0; run < RUNS; run++) {
    figures.load.push(loadavg()[0]);
    await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer(); window.__kilomarkTest.openInvoiceViewer(arguments[0])', id);
    await driver.executeAsyncScript(`const done = arguments[0];
      const look = () => document.querySelector('#invoice-viewer [data-action="pdf"]') ? done() : setTimeout(look, 10); look();`);
    rmSync(join(work, 'saved.pdf'), { force: true });
    figures.pdf.push(
      await driver.executeAsyncScript(`const done = arguments[0];
        window.__benchSeenBusy = false;
        const t0 = performance.now();
        document.querySelector('#invoice-viewer [data-action="pdf"]').click();
        const check = () => ((() => { ${ended} })() ? done(performance.now() - t0) : setTimeout(check, 1));
        check();`),
    );
    await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer(); location.hash = "#/"');
    await sleep(500);
    figures.sales.push(
      await driver.executeAsyncScript(`const done = arguments[0]; ${PAINTED}
        const button = [...document.querySelectorAll('nav[aria-label] button')]
          .find((b) => b.getAttribute('aria-label').startsWith('فاکتورها'));
        const t = performance.now();
        button.click();
        painted(() => document.querySelector('[data-page="sales"][data-ready="true"]') && document.querySelector('[data-invoice-row]'))
          .then((at) => done(at - t));`),
    );
  }
  const all = (values, digits = 0) => values.map((v) => v.toFixed(digits)).join(', ');
  const row = (name, values, limit) => `| ${name} | ${median(values).toFixed(0)} ms | ≤ ${limit} ms | ${all(values)} |`;
  console.log(`cores: ${cpus().length}; medians of ${RUNS}; one-minute load average ${all(figures.load, 1)}`);
  console.log('| figure | median | target | runs |\n|---|---|---|---|');
  console.log(row('PDF of a 40-line sale with the longest texts built and saved', figures.pdf, 1000));
  console.log(row('route change to /sales with 100 such invoices painted', figures.sales, 1000));
} finally {
  await app.stop();
  rmSync(work, { recursive: true, force: true });
}
