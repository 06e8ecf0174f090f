// Invoices on paper through the real program: the viewer of a stored invoice, its PDF and JPEG files
// through the save dialog's test answer, printing to a PDF file, read back with poppler and ImageMagick.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { artifactsDir, invoke, launch, waitFor } from './harness.mjs';

const run = promisify(execFile);
const work = mkdtempSync(join(tmpdir(), 'kilomark-paper-'));
// The save dialog answers "saved" (the command adds the extension); printing writes printed.pdf.
const SAVED = join(work, 'saved');
const PRINTED = join(work, 'printed.pdf');
let app;
let shop;

async function call(name, args) {
  const reply = await invoke(app.driver, name, args);
  assert.ok(reply.ok, `${name}: ${reply.error}`);
  return reply.value;
}

async function makeShop() {
  const [account] = await call('list_accounts', {});
  const customer = await call('save_party', {
    input: { name: 'علی رضایی', phone: '09121234567', address: 'تهران، خیابان آزادی، کوچه دوم', kind: 'customer' },
  });
  const supplier = await call('save_party', { input: { name: 'پخش قطعات پارس', kind: 'supplier' } });
  const product = await call('save_product', { input: { name: 'روغن موتور', unit: 'لیتر', salePrice: 350000, trackStock: false } });
  const vehicle = await call('save_vehicle', { input: { plate: '12 ب 345 ایران 67', model: 'پژو 206', partyId: customer } });
  return { account: account.id, customer, supplier, product, vehicle };
}

let seconds = Math.floor(Date.now() / 1000) - 3600;
async function saveInvoice({ kind = 'sale', lines = 3, note = '', paid = 100000, withParty = true } = {}) {
  const items = Array.from({ length: lines }, (_, i) => ({
    productId: shop.product,
    title: `روغن موتور ردیف ${i + 1}`,
    quantity: 1500 + i * 1000,
    unitPrice: 350000,
    nextOdometer: kind === 'sale' && i === 0 ? 130000 : null,
  }));
  const sale = kind === 'sale';
  return call('save_invoice', {
    input: {
      kind,
      partyId: withParty ? (sale ? shop.customer : shop.supplier) : null,
      at: (seconds += 60),
      items,
      payments: paid ? [{ accountId: shop.account, amount: paid }] : [],
      note,
      vehicleId: sale ? shop.vehicle : null,
      odometer: sale ? 120000 : null,
    },
  });
}

async function openViewer(id) {
  await app.driver.executeScript('window.__kilomarkTest.openInvoiceViewer(arguments[0])', id);
  await waitFor('the viewer to show the invoice', async () =>
    (await app.driver.findElements(By.css('#invoice-viewer button[data-action="pdf"]'))).length > 0,
  );
}

/** Clicks an action of the open viewer and waits for the file it writes. */
async function saveFrom(id, action, file) {
  rmSync(file, { force: true });
  await openViewer(id);
  await app.driver.findElement(By.css(`#invoice-viewer button[data-action="${action}"]`)).click();
  await waitFor(`${file} to be written`, async () => existsSync(file) && statSync(file).size > 0, { timeout: 120000 });
  // The viewer takes its next action only when this one has ended.
  await waitFor('the action to end', async () =>
    app.driver.executeScript(`return !document.querySelector('#invoice-viewer button[aria-busy="true"]')`),
  );
  await app.driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
}

async function pdfInfo(file) {
  const { stdout } = await run('pdfinfo', [file]);
  return {
    pages: Number(/^Pages:\s+(\d+)/m.exec(stdout)[1]),
    size: /^Page size:\s+(.*)$/m.exec(stdout)[1],
  };
}

/** Every page of the PDF as a PNG at `dpi`, also kept as artifacts under `name`. */
async function rasterPages(file, name, dpi = 48) {
  const prefix = join(work, name);
  await run('pdftoppm', ['-r', String(dpi), '-png', file, prefix]);
  const { stdout } = await run('sh', ['-c', `ls ${prefix}-*.png`]);
  const pages = stdout.trim().split('\n').sort();
  mkdirSync(artifactsDir, { recursive: true });
  pages.forEach((page, i) => copyFileSync(page, join(artifactsDir, `${name}-${i + 1}.png`)));
  return pages;
}

async function imageStat(file, expression, crop = '') {
  const args = [file, ...(crop ? ['-crop', crop, '+repage'] : []), '-format', `%[fx:${expression}]`, 'info:'];
  const { stdout } = await run('convert', args);
  return Number(stdout);
}

/** The stamp's area at 48 dpi (half a page unit per pixel) around (397, 480). */
const STAMP_AREA = '200x60+98+210';

before(async () => {
  app = await launch({ env: { KILOMARK_TEST_SAVE_PATH: SAVED, KILOMARK_TEST_PRINT_PATH: PRINTED } });
  await waitFor('the test entry', () => app.driver.executeScript('return Boolean(window.__kilomarkTest)'));
  shop = await makeShop();
});

after(async () => {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
});

test('the viewer shows a stored sale with its lines, totals and remainder', async () => {
  const id = await saveInvoice({ lines: 2, note: 'تعویض روغن دوره ای' });
  await openViewer(id);
  const text = await app.driver.executeScript(`return document.querySelector('#invoice-viewer').textContent`);
  for (const part of ['فاکتور فروش شماره', 'علی رضایی', 'روغن موتور ردیف 2', 'مبلغ نهایی', 'دریافت — ', 'نسیه (به حساب مشتری)', 'ابطال فاکتور', 'کیلومتر بعدی']) {
    assert.ok(text.includes(part), `the viewer shows ${part}`);
  }
  await app.driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
});

test('a sale saved as PDF is one A4 page that is not blank', async () => {
  const id = await saveInvoice({ lines: 3 });
  await saveFrom(id, 'pdf', `${SAVED}.pdf`);
  assert.deepEqual(await pdfInfo(`${SAVED}.pdf`), { pages: 1, size: '595.28 x 841.89 pts (A4)' });
  const [page] = await rasterPages(`${SAVED}.pdf`, 'invoice-sale');
  assert.ok((await imageStat(page, 'standard_deviation')) > 0.05, 'the page carries a drawing');
  assert.ok((await imageStat(page, 'mean')) < 0.995, 'the page is not white');
});

test('a purchase without a supplier is drawn too', async () => {
  // Without a supplier a purchase must be paid in full: 1.5 + 2.5 + 3.5 + 4.5 units at 350 000.
  const id = await saveInvoice({ kind: 'purchase', lines: 4, withParty: false, paid: 4200000 });
  await saveFrom(id, 'pdf', `${SAVED}.pdf`);
  assert.equal((await pdfInfo(`${SAVED}.pdf`)).pages, 1);
  await rasterPages(`${SAVED}.pdf`, 'invoice-purchase');
});

test('a 40-line invoice gives two pages; cancelled, it carries the stamp on each', async () => {
  const active = await saveInvoice({ lines: 40 });
  await saveFrom(active, 'pdf', `${SAVED}.pdf`);
  assert.deepEqual(await pdfInfo(`${SAVED}.pdf`), { pages: 2, size: '595.28 x 841.89 pts (A4)' });
  const activePages = await rasterPages(`${SAVED}.pdf`, 'invoice-long');

  const cancelled = await saveInvoice({ lines: 40 });
  await call('cancel_invoice', { id: cancelled });
  await saveFrom(cancelled, 'pdf', `${SAVED}.pdf`);
  assert.equal((await pdfInfo(`${SAVED}.pdf`)).pages, 2);
  const cancelledPages = await rasterPages(`${SAVED}.pdf`, 'invoice-cancelled');
  for (let i = 0; i < 2; i += 1) {
    const redOf = (file) => imageStat(file, 'mean.r - mean.g', STAMP_AREA);
    const [withStamp, without] = [await redOf(cancelledPages[i]), await redOf(activePages[i])];
    assert.ok(withStamp - without > 0.01, `page ${i + 1}: stamp red ${withStamp} against ${without}`);
  }
});

test('a sale saved as a picture is one JPEG 1588 wide, or scaled to 16000 high when very long', async () => {
  for (const [lines, check] of [
    [3, (w, h) => w === 1588 && h % 2 === 0 && h > 1000 && h < 2246],
    [300, (w, h) => h === 16000 && w < 1588],
  ]) {
    const id = await saveInvoice({ lines });
    await saveFrom(id, 'jpg', `${SAVED}.jpg`);
    const { stdout } = await run('identify', ['-format', '%m %w %h', `${SAVED}.jpg`]);
    const [format, width, height] = stdout.trim().split(' ');
    assert.equal(format, 'JPEG');
    assert.ok(check(Number(width), Number(height)), `${lines} lines: ${width} × ${height}`);
  }
});

test('printing writes the pages through the print path', async () => {
  const id = await saveInvoice({ lines: 40 });
  await saveFrom(id, 'print', PRINTED);
  assert.deepEqual(await pdfInfo(PRINTED), { pages: 2, size: '595.28 x 841.89 pts (A4)' });
  const pages = await rasterPages(PRINTED, 'invoice-printed');
  assert.ok((await imageStat(pages[0], 'standard_deviation')) > 0.05, 'the printed page is not blank');
  const sheets = await app.driver.executeScript(
    `return [document.querySelectorAll('#print-sheet').length, document.querySelectorAll('#print-sheet > img').length]`,
  );
  assert.deepEqual(sheets, [1, 2]);
});

test('a file sent as raw bytes meets the same checks as numbers', async () => {
  const refusal = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    window.__kilomarkShell.invoke('save_export_file', { fileName: 'x', format: 'pdf', data: new Uint8Array([37, 80, 68, 88, 45]) })
      .then(() => done('saved'), (error) => done(String(error)));`);
  assert.equal(refusal, 'فایل خروجی سالم نیست');
});

test('the sample shop draws its watermark and notice', async () => {
  await call('open_sample', { fresh: true });
  await app.driver.navigate().refresh();
  await waitFor('the test entry', () => app.driver.executeScript('return Boolean(window.__kilomarkTest)'));
  const [first] = await call('list_invoices', { kind: 'sale', partyId: null, from: 0, to: Math.floor(Date.now() / 1000) + 86400 });
  await saveFrom(first.id, 'pdf', `${SAVED}.pdf`);
  const [page] = await rasterPages(`${SAVED}.pdf`, 'invoice-sample');
  // The red notice across the top (y 22 of 1123, drawn at 48 dpi: 11 pixels down).
  assert.ok((await imageStat(page, 'mean.r - mean.g', '300x10+48+6')) > 0.02, 'the red notice is there');
});
