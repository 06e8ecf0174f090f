// Invoices on paper in the real program, on a copy of the ten-year shop. Medians of 5, timed in the page:
//   - viewer open: mounting the viewer until the stored invoice is shown (get_invoice and the dialog);
//   - PDF of a 40-line invoice: the click until the action ends (drawing, JPEG encoding, the PDF writer
//     and save_export_file writing the file where the save dialog's test answer points);
//   - print sheet: the click until #print-sheet holds the decoded page pictures;
//   - a 20 MB file handed to save_export_file as raw bytes, until the core has answered.
// The shop: build/bench-cache/ten-year-shop-v1-scale-<scale × 1000>.db, made by bench/run.sh
// (KILOMARK_BENCH_SCALE=0.01 for a quick run; the smoke run of CI uses that).
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freshHome, invoke, launch, repoRoot, sleep } from '../tests/e2e/harness.mjs';

const RUNS = 5;
const scale = Number(process.env.KILOMARK_BENCH_SCALE ?? '1');
const cache = process.env.KILOMARK_BENCH_CACHE ?? join(repoRoot, 'build', 'bench-cache');
const shopFile = join(cache, `ten-year-shop-v1-scale-${Math.round(scale * 1000)}.db`);
if (!existsSync(shopFile)) {
  console.error(`${shopFile} is missing: run bench/run.sh (same KILOMARK_BENCH_SCALE) once to generate it.`);
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const work = mkdtempSync(join(tmpdir(), 'kilomark-paper-bench-'));
const home = freshHome();
const dataFolder = join(home.data, 'com.kilomark.app');
mkdirSync(dataFolder, { recursive: true });
copyFileSync(shopFile, join(dataFolder, 'kilomark.db'));

const app = await launch({
  home,
  // The answer carries the extension, so every save replaces the same file without a second question.
  env: { KILOMARK_TEST_SAVE_PATH: join(work, 'saved.pdf'), KILOMARK_TEST_PRINT_PATH: join(work, 'printed.pdf') },
});
const script = (body, ...args) => app.driver.executeAsyncScript(body, ...args);

async function call(name, args) {
  const reply = await invoke(app.driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

// Runs `start` in the page and waits there until `ready` (a function body) answers true; answers the
// milliseconds between. The code is inlined: the page's content policy forbids building functions from text.
const timed = (start, ready) =>
  app.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const ready = () => { ${ready} };
    const t0 = performance.now();
    ${start};
    const check = () => (ready() ? done(performance.now() - t0) : setTimeout(check, 1));
    check();`);

try {
  for (let i = 0; i < 100 && !(await app.driver.executeScript('return Boolean(window.__kilomarkTest)')); i++) await sleep(100);
  const [account] = await call('list_accounts', {});
  const product = await call('save_product', { input: { name: 'روغن موتور', salePrice: 350000, trackStock: false } });
  const customer = await call('save_party', { input: { name: 'مشتری محک', phone: '09120000000', kind: 'customer' } });
  // The first line sells the product (and takes its name); the others are typed by hand.
  const items = Array.from({ length: 40 }, (_, i) => ({
    productId: i === 0 ? product : null,
    title: `روغن موتور و فیلتر ردیف ${i + 1}`,
    quantity: 1000 + i * 250,
    unitPrice: 350000 + i,
  }));
  const id = await call('save_invoice', {
    input: { kind: 'sale', partyId: customer, at: Math.floor(Date.now() / 1000) - 60, items, payments: [{ accountId: account.id, amount: 1000 }] },
  });

  const open = `window.__kilomarkTest.openInvoiceViewer(${id})`;
  const shown = `return Boolean(document.querySelector('#invoice-viewer [data-action="pdf"]'))`;
  const idle = `return !document.querySelector('#invoice-viewer [aria-busy="true"]')`;
  // The button shows progress from the next update on: the action has ended once it was busy and is not.
  const ended = `const busy = Boolean(document.querySelector('#invoice-viewer [aria-busy="true"]'));
    window.__benchSeenBusy = window.__benchSeenBusy || busy;
    return window.__benchSeenBusy && !busy`;
  const figures = { viewer: [], pdf: [], print: [], bytes: [], bytesSaved: [] };
  for (let run = 0; run < RUNS; run++) {
    await app.driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
    figures.viewer.push(await timed(open, shown));
    rmSync(join(work, 'saved.pdf'), { force: true });
    figures.pdf.push(
      await timed(`window.__benchSeenBusy = false; document.querySelector('#invoice-viewer [data-action="pdf"]').click()`, ended),
    );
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
    for (let i = 0; i < 600 && !existsSync(join(work, 'printed.pdf')); i++) await sleep(100);
    await timed('', idle);
    // 20 MB reaching the core: a file whose signature is wrong is refused once the core holds and has
    // inspected all of it; the same file with a good signature is also written (and synced) to disk.
    for (const [figure, signature] of [['bytes', [37, 80, 68, 88, 45]], ['bytesSaved', [37, 80, 68, 70, 45]]]) {
      const outcome = await script(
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
  }
  const row = (name, values, limit) => `| ${name} | ${median(values).toFixed(0)} ms | ≤ ${limit} ms |`;
  console.log(`scale: ${scale}; cores: ${(await import('node:os')).cpus().length}; medians of ${RUNS}`);
  console.log('| figure | median | target |\n|---|---|---|');
  console.log(row('invoice viewer open', figures.viewer, 200));
  console.log(row('PDF of a 40-line invoice built and saved', figures.pdf, 1500));
  console.log(row('print sheet of a 40-line invoice ready', figures.print, 1500));
  console.log(row('20 MB file handed to save_export_file', figures.bytes, 500));
  console.log(`| 20 MB file saved (written and synced) | ${median(figures.bytesSaved).toFixed(0)} ms | - |`);
} finally {
  await app.stop();
  rmSync(work, { recursive: true, force: true });
}
