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
  env: { KILOMARK_TEST_SAVE_PATH: join(work, 'saved'), KILOMARK_TEST_PRINT_PATH: join(work, 'printed.pdf') },
});
const script = (body, ...args) => app.driver.executeAsyncScript(body, ...args);

async function call(name, args) {
  const reply = await invoke(app.driver, name, args);
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}

// Waits in the page for `ready()` after `start()`, answering the milliseconds between.
const TIMED = `
  const [start, ready, done] = [new Function(arguments[0]), new Function(arguments[1]), arguments[2]];
  const t0 = performance.now();
  start();
  const check = () => (ready() ? done(performance.now() - t0) : setTimeout(check, 1));
  check();`;

try {
  for (let i = 0; i < 100 && !(await app.driver.executeScript('return Boolean(window.__kilomarkTest)')); i++) await sleep(100);
  const [account] = await call('list_accounts', {});
  const product = await call('save_product', { input: { name: 'روغن موتور', salePrice: 350000, trackStock: false } });
  const items = Array.from({ length: 40 }, (_, i) => ({
    productId: product,
    title: `روغن موتور و فیلتر ردیف ${i + 1}`,
    quantity: 1000 + i * 250,
    unitPrice: 350000 + i,
  }));
  const id = await call('save_invoice', {
    input: { kind: 'sale', at: Math.floor(Date.now() / 1000) - 60, items, payments: [{ accountId: account.id, amount: 1000 }] },
  });

  const open = `window.__kilomarkTest.openInvoiceViewer(${id})`;
  const shown = `return Boolean(document.querySelector('#invoice-viewer [data-action="pdf"]'))`;
  const idle = `return !document.querySelector('#invoice-viewer [aria-busy="true"]')`;
  const figures = { viewer: [], pdf: [], print: [], bytes: [] };
  for (let run = 0; run < RUNS; run++) {
    await app.driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
    figures.viewer.push(await script(TIMED, open, shown));
    figures.pdf.push(await script(TIMED, `document.querySelector('#invoice-viewer [data-action="pdf"]').click()`, idle));
    rmSync(join(work, 'printed.pdf'), { force: true });
    figures.print.push(
      await script(
        TIMED,
        `window.__sheetBefore = document.getElementById('print-sheet')?.firstChild ?? null;
         document.querySelector('#invoice-viewer [data-action="print"]').click()`,
        `const sheet = document.getElementById('print-sheet');
         return Boolean(sheet && sheet.children.length === 2 && sheet.firstChild !== window.__sheetBefore)`,
      ),
    );
    for (let i = 0; i < 600 && !existsSync(join(work, 'printed.pdf')); i++) await sleep(100);
    await script(TIMED, '', idle);
    figures.bytes.push(
      await script(`
        const done = arguments[0];
        const data = new Uint8Array(20 * 1024 * 1024);
        data.set([37, 80, 68, 70, 45]);
        const t0 = performance.now();
        window.__kilomarkShell.invoke('save_export_file', { fileName: 'big', format: 'pdf', data })
          .then(() => done(performance.now() - t0), (error) => done('failed: ' + error));`),
    );
  }
  const row = (name, values, limit) => `| ${name} | ${median(values).toFixed(0)} ms | ≤ ${limit} ms |`;
  console.log(`scale: ${scale}; cores: ${(await import('node:os')).cpus().length}; medians of ${RUNS}`);
  console.log('| figure | median | target |\n|---|---|---|');
  console.log(row('invoice viewer open', figures.viewer, 200));
  console.log(row('PDF of a 40-line invoice built and saved', figures.pdf, 1500));
  console.log(row('print sheet of a 40-line invoice ready', figures.print, 1500));
  console.log(row('20 MB file handed to save_export_file', figures.bytes, 500));
} finally {
  await app.stop();
  rmSync(work, { recursive: true, force: true });
}
