// Invoices on paper in the real program, on a copy of the ten-year shop, once the page's start-up lists
// have loaded. Medians of KILOMARK_BENCH_RUNS (5), timed in the page:
//   - viewer open: mounting the viewer until the stored invoice shows and two frames are painted;
//   - PDF of a 40-line invoice: the click until the action ends (drawing, JPEG encoding, the PDF writer
//     and save_export_file writing the file where the save dialog's test answer points), with the
//     page's own measures of each step;
//   - print sheet: the click until #print-sheet holds the decoded page pictures;
//   - a 20 MB file handed to save_export_file as raw bytes, until the core has answered (first in each
//     run, on a page at rest).
// The shop: the one build/bench/bench_shop_file names (and makes, the first time on a day) in
// KILOMARK_BENCH_CACHE (KILOMARK_BENCH_SCALE=0.01 for a quick run; CI's smoke run uses that).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, repoRoot, sleep } from '../tests/e2e/harness.mjs';
import { homeWithShop, median, must, PAINTED, RUNS } from './ui/common.mjs';

const scale = Number(process.env.KILOMARK_BENCH_SCALE ?? '1');
const shopFile = execFileSync(join(repoRoot, 'build', 'bench', 'bench_shop_file'), {
  encoding: 'utf8',
  env: { ...process.env, KILOMARK_BENCH_CACHE: process.env.KILOMARK_BENCH_CACHE ?? join(repoRoot, 'build', 'bench-cache') },
}).trim();

// The one-minute load average, recorded beside every figure (the machine is shared).
const loadAverage = () => Number(readFileSync('/proc/loadavg', 'utf8').split(' ')[0]);

const work = mkdtempSync(join(tmpdir(), 'kilomark-paper-bench-'));
const app = await launch({
  home: homeWithShop(shopFile),
  // The answer carries the extension, so every save replaces the same file without a second question.
  env: { KILOMARK_TEST_SAVE_PATH: join(work, 'saved.pdf'), KILOMARK_TEST_PRINT_PATH: join(work, 'printed.pdf') },
});
const { driver } = app;

// Runs `start` in the page and waits there until `ready` (a function body) answers true; answers the
// milliseconds between. The code is inlined: the page's content policy forbids building functions from text.
const timed = (start, ready) =>
  driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const ready = () => { ${ready} };
    const t0 = performance.now();
    ${start};
    const check = () => (ready() ? done(performance.now() - t0) : setTimeout(check, 1));
    check();`);

function printFinished(file) {
  if (!existsSync(file)) return false;
  return readFileSync(file).subarray(-32).toString('latin1').includes('%%EOF');
}

// The page's own measures of the last action's steps.
const steps = () =>
  driver.executeScript(`return Object.fromEntries(['draw', 'encode', 'write', 'save'].map((step) => {
    const all = performance.getEntriesByName('kilomark-invoice-' + step);
    return [step, all.length ? all[all.length - 1].duration : null];
  }))`);

try {
  for (let i = 0; i < 100 && !(await driver.executeScript('return Boolean(window.__kilomarkTest)')); i++) await sleep(100);
  // The frame loads the pickers' lists and the due items at start (several megabytes on this shop);
  // an invoice is opened once they stand (or after a minute, should one of them fail).
  await driver.executeAsyncScript(`const done = arguments[0];
    const until = performance.now() + 60000;
    const look = () => ['kilomark-lookup-loaded', 'kilomark-due-loaded'].every((mark) => performance.getEntriesByName(mark).length)
      || performance.now() > until ? done() : setTimeout(look, 50);
    look();`);
  const [account] = await must(driver, 'list_accounts', {});
  const product = await must(driver, 'save_product', { input: { name: 'روغن موتور', salePrice: 350000, trackStock: false } });
  const customer = await must(driver, 'save_party', { input: { name: 'مشتری محک', phone: '09120000000', kind: 'customer' } });
  // The first line sells the product (and takes its name); the others are typed by hand.
  const items = Array.from({ length: 40 }, (_, i) => ({
    productId: i === 0 ? product : null,
    title: `روغن موتور و فیلتر ردیف ${i + 1}`,
    quantity: 1000 + i * 250,
    unitPrice: 350000 + i,
  }));
  const id = await must(driver, 'save_invoice', {
    input: { kind: 'sale', partyId: customer, at: Math.floor(Date.now() / 1000) - 60, items, payments: [{ accountId: account.id, amount: 1000 }] },
  });

  const idle = `return !document.querySelector('#invoice-viewer [aria-busy="true"]')`;
  // The button shows progress from the next update on: the action has ended once it was busy and is not.
  const ended = `const busy = Boolean(document.querySelector('#invoice-viewer [aria-busy="true"]'));
    window.__benchSeenBusy = window.__benchSeenBusy || busy;
    return window.__benchSeenBusy && !busy`;
  const figures = { viewer: [], pdf: [], print: [], bytes: [], bytesSaved: [], load: [] };
  const pdfSteps = [];
  for (let run = 0; run < RUNS; run++) {
    figures.load.push(loadAverage());
    await driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
    // 20 MB reaching the core, first in each run, from a page at rest (no dialog, no notification: while
    // they animate, the page's thread paints for a while at every frame, and each part of the file waits
    // for it): a file whose signature is wrong is refused once the core holds and has inspected all of it;
    // the same file with a good signature is also written (and synced) to disk.
    await timed('', `return !document.querySelector('[data-sonner-toast]')`);
    for (const [figure, signature] of [['bytes', [37, 80, 68, 88, 45]], ['bytesSaved', [37, 80, 68, 70, 45]]]) {
      const outcome = await driver.executeAsyncScript(
        `const [signature, done] = arguments;
        const data = new Uint8Array(20 * 1024 * 1024);
        data.set(signature);
        const t0 = performance.now();
        window.__kilomarkShell.invoke('save_export_file', { fileName: 'big', format: 'pdf', data })
          .then(() => done({ ms: performance.now() - t0, saved: true }), (error) => done({ ms: performance.now() - t0, error: String(error) }));`,
        signature,
      );
      const expected = figure === 'bytes' ? outcome.error === 'فایل خروجی سالم نیست' : outcome.saved;
      if (!expected) throw new Error(`20 MB byte argument (${figure}): ${JSON.stringify(outcome)}`);
      figures[figure].push(outcome.ms);
    }
    figures.viewer.push(
      await driver.executeAsyncScript(
        `const [id, done] = arguments; ${PAINTED}
         const t = performance.now();
         window.__kilomarkTest.openInvoiceViewer(id);
         painted(() => document.querySelector('#invoice-viewer [data-action="pdf"]')).then((at) => done(at - t));`,
        id,
      ),
    );
    rmSync(join(work, 'saved.pdf'), { force: true });
    figures.pdf.push(
      await timed(`window.__benchSeenBusy = false; document.querySelector('#invoice-viewer [data-action="pdf"]').click()`, ended),
    );
    pdfSteps.push(await steps());
    if (!existsSync(join(work, 'saved.pdf'))) throw new Error('the PDF action saved no file');
    rmSync(join(work, 'printed.pdf'), { force: true });
    figures.print.push(
      await timed(
        `window.__sheetBefore = document.getElementById('print-sheet')?.firstChild ?? null;
         document.querySelector('#invoice-viewer [data-action="print"]').click()`,
        `const sheet = document.getElementById('print-sheet');
         return Boolean(sheet && sheet.children.length === 2 && sheet.firstChild !== window.__sheetBefore)`,
      ),
    );
    // GTK writes the printed file as it goes: the print has ended once the file holds its end mark.
    for (let i = 0; i < 600 && !printFinished(join(work, 'printed.pdf')); i++) await sleep(100);
    await timed('', idle);
  }
  const all = (values, digits = 0) => values.map((v) => v.toFixed(digits)).join(', ');
  const row = (name, values, limit) =>
    `| ${name} | ${median(values).toFixed(0)} ms | ${limit ? `≤ ${limit} ms` : '-'} | ${all(values)} |`;
  const step = (name) => median(pdfSteps.map((s) => s[name] ?? 0)).toFixed(0);
  console.log(`scale: ${scale}; cores: ${cpus().length}; medians of ${RUNS}; one-minute load average ${all(figures.load, 1)}`);
  console.log('| figure | median | target | runs |\n|---|---|---|---|');
  console.log(row('invoice viewer open (shown and painted)', figures.viewer, 200));
  console.log(row('PDF of a 40-line invoice built and saved', figures.pdf, 1500));
  console.log(row('print sheet of a 40-line invoice ready', figures.print, 1500));
  console.log(row('20 MB file handed to save_export_file', figures.bytes, 500));
  console.log(row('20 MB file saved (written and synced)', figures.bytesSaved));
  console.log(`PDF steps (medians): drawing ${step('draw')} ms, JPEG encoding ${step('encode')} ms, ` +
    `PDF writer ${step('write')} ms, save_export_file ${step('save')} ms`);
} finally {
  await app.stop();
  rmSync(work, { recursive: true, force: true });
}
