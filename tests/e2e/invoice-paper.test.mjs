// Invoices on paper through the real program: the viewer of a stored invoice, its PDF and JPEG files
// through the save dialog's test answer, printing to a PDF file, read back with poppler and ImageMagick.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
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
  // The first line sells the product, which gives it its own title; the rest are typed by hand.
  const items = Array.from({ length: lines }, (_, i) => ({
    productId: i === 0 ? shop.product : null,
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

/** Every page of the PDF as a PNG at `dpi`; the pages are also kept, at 100 dpi to be read, as artifacts under `name`. */
async function rasterPages(file, name, dpi = 48) {
  const pagesAt = async (resolution, prefix) => {
    await run('pdftoppm', ['-r', String(resolution), '-png', file, prefix]);
    const { stdout } = await run('sh', ['-c', `ls ${prefix}-[0-9]*.png`]);
    return stdout.trim().split('\n').sort();
  };
  const pages = await pagesAt(dpi, join(work, name));
  mkdirSync(artifactsDir, { recursive: true });
  const readable = await pagesAt(100, join(work, `${name}-readable`));
  readable.forEach((page, i) => copyFileSync(page, join(artifactsDir, `${name}-${i + 1}.png`)));
  return pages;
}

async function imageStat(file, expression, crop = '') {
  const args = [file, ...(crop ? ['-crop', crop, '+repage'] : []), '-format', `%[fx:${expression}]`, 'info:'];
  const { stdout } = await run('convert', args);
  return Number(stdout);
}

/**
 * Root mean square difference (0 to 1) of two pictures, the first resized to the second's size, both
 * blurred so that the edges of text drawn twice do not count: a page shifted by 10 mm or drawn 7 % too
 * large measures about 0.035, the same page about 0.005.
 */
async function imageDistance(a, b) {
  const { stdout: size } = await run('identify', ['-format', '%wx%h!', b]);
  const [blurredA, blurredB] = [join(work, 'blurred-a.png'), join(work, 'blurred-b.png')];
  await run('convert', [a, '-resize', size, '-blur', '0x3', blurredA]);
  await run('convert', [b, '-blur', '0x3', blurredB]);
  // compare exits with 1 when the pictures differ at all; the measure is on standard error.
  const { stderr } = await run('compare', ['-metric', 'RMSE', blurredA, blurredB, 'null:']).catch((error) => error);
  return Number(/\(([\d.e-]+)\)/.exec(stderr)[1]);
}

async function toastTexts() {
  return app.driver.executeScript(`return [...document.querySelectorAll('[data-sonner-toast]')].map((toast) => toast.textContent)`);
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
  // In the dialogs' layer, with the body left alone: each change of the body restyles every element of the page.
  const placement = await app.driver.executeScript(`return {
    inLayer: Boolean(document.querySelector('#app #dialog-layer #invoice-viewer')),
    bodyPointerEvents: document.body.style.pointerEvents,
    bodyOverflow: document.body.style.overflow,
  }`);
  assert.deepEqual(placement, { inLayer: true, bodyPointerEvents: '', bodyOverflow: '' });
  const text = await app.driver.executeScript(`return document.querySelector('#invoice-viewer').textContent`);
  assert.ok(!text.includes('روغن موتور ردیف 1'), 'a product line carries the product name, not the sent title');
  for (const part of ['فاکتور فروش شماره', 'علی رضایی', 'روغن موتور', 'روغن موتور ردیف 2', 'مبلغ نهایی', 'دریافت — ', 'نسیه (به حساب مشتری)', 'ابطال فاکتور', 'کیلومتر بعدی']) {
    assert.ok(text.includes(part), `the viewer shows ${part}`);
  }
  await app.driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
});

test('a sale saved as PDF is one A4 page that is not blank', async () => {
  const id = await saveInvoice({ lines: 3 });
  await saveFrom(id, 'pdf', `${SAVED}.pdf`);
  assert.deepEqual(await pdfInfo(`${SAVED}.pdf`), { pages: 1, size: '595.28 x 841.89 pts (A4)' });
  assert.ok(await toastTexts().then((texts) => texts.some((text) => text.includes('فاکتور ذخیره شد'))), 'the saved toast');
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

/** A one-line sale to the shop's customer, as a PDF page rendered at 96 dpi (one pixel per page unit). */
async function oneLinePage(name, item) {
  const id = await call('save_invoice', {
    input: { kind: 'sale', partyId: shop.customer, at: (seconds += 60), items: [{ quantity: 1000, ...item }], payments: [] },
  });
  await saveFrom(id, 'pdf', `${SAVED}.pdf`);
  const [page] = await rasterPages(`${SAVED}.pdf`, name, 96);
  return page;
}

/** The largest difference (0 to 1) between two pages inside `crop`. */
async function largestDifference(a, b, crop) {
  const { stdout } = await run('convert', [a, b, '-crop', crop, '+repage', '-compose', 'difference', '-composite', '-format', '%[fx:maxima]', 'info:']);
  return Number(stdout);
}

test('a 15-digit amount stays inside its cells', async () => {
  const title = 'تعویض روغن';
  const huge = await oneLinePage('invoice-huge-amount', { title, unitPrice: 999_999_999_999_999 });
  const small = await oneLinePage('invoice-small-amount', { title, unitPrice: 1 });
  // Three units either side of the rule between the unit price and the total (x = 160), the whole page
  // high: the rule and every other mark are the same on both pages; a figure running over it is not.
  assert.ok((await largestDifference(huge, small, '6x1123+157+0')) < 0.3, 'no figure crosses the rule');
});

test('a long line title is cut before its deduction', async () => {
  const title = 'تعویض روغن و فیلتر و بازدید کامل '.repeat(6).trim();
  // The same total with and without a deduction: only the description's last line tells them apart.
  const deducted = await oneLinePage('invoice-deduction', { title, unitPrice: 10000, deduction: 2500 });
  const plain = await oneLinePage('invoice-no-deduction', { title, unitPrice: 7500 });
  assert.ok((await largestDifference(deducted, plain, '248x1123+390+0')) > 0.5, 'the deduction is drawn');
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

test('printing writes the pages through the print path, each picture filling its A4 page', async () => {
  const id = await saveInvoice({ lines: 40 });
  await saveFrom(id, 'print', PRINTED);
  // GTK's print-to-file writes A4 in whole points.
  assert.deepEqual(await pdfInfo(PRINTED), { pages: 2, size: '595 x 842 pts (A4)' });
  const printed = await rasterPages(PRINTED, 'invoice-printed');
  // The same invoice saved as PDF places each picture on the whole page: the printed pages match it.
  await saveFrom(id, 'pdf', `${SAVED}.pdf`);
  const saved = await rasterPages(`${SAVED}.pdf`, 'invoice-printed-reference');
  for (let i = 0; i < 2; i += 1) {
    assert.ok((await imageStat(printed[i], 'standard_deviation')) > 0.05, `printed page ${i + 1} is not blank`);
    const distance = await imageDistance(printed[i], saved[i]);
    assert.ok(distance < 0.015, `printed page ${i + 1} differs from the saved page by ${distance}`);
  }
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

test('a large file goes in parts and arrives byte for byte; a forged body is refused and nothing is written', async () => {
  rmSync(`${SAVED}.pdf`, { force: true });
  // 5 MiB and 3 bytes: three parts, the last one short; every byte value in every position.
  const saved = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    const data = new Uint8Array(5 * 1024 * 1024 + 3);
    for (let i = 0; i < data.length; i++) data[i] = (i * 7 + (i >> 11)) & 255;
    data.set([37, 80, 68, 70, 45]);
    window.__kilomarkShell.invoke('save_export_file', { fileName: 'x', format: 'pdf', data })
      .then((path) => done(path), (error) => done('refused: ' + error));`);
  assert.equal(saved, `${SAVED}.pdf`);
  const written = readFileSync(`${SAVED}.pdf`);
  assert.equal(written.length, 5 * 1024 * 1024 + 3);
  const expected = Buffer.alloc(written.length);
  for (let i = 0; i < expected.length; i++) expected[i] = (i * 7 + (i >> 11)) & 255;
  expected.set([37, 80, 68, 70, 45]);
  assert.ok(written.equals(expected), 'the file holds the bytes the page sent');
  rmSync(`${SAVED}.pdf`);

  // Requests as the bridge would send them, broken on purpose, from a page script that does not hold the
  // run's key: each is refused at the door, before its body is read or the command runs. (How each broken
  // form is refused once past the door is the core's byte-argument test.)
  const refusals = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    const body = new Uint8Array(4000);
    body.set([37, 80, 68, 70, 45]);
    const args = encodeURIComponent(JSON.stringify({ fileName: 'x', format: 'pdf' }));
    const send = (headers, bytes) => fetch('app://localhost/__invoke/save_export_file', { method: 'POST', headers, body: bytes })
      .then(async (response) => response.status + ' ' + (await response.text()));
    (async () => done({
      cutOff: await send({ 'Kilomark-Byte-Argument': 'data 5000', 'Kilomark-Arguments': args }, body),
      tooLong: await send({ 'Kilomark-Byte-Argument': 'data 3000', 'Kilomark-Arguments': args }, body),
      tooLarge: await send({ 'Kilomark-Byte-Argument': 'data ' + (129 * 1024 * 1024), 'Kilomark-Arguments': args }, body),
      partMissing: await send({ 'Kilomark-Byte-Argument': 'data 8000', 'Kilomark-Byte-Part': 'upload-e2e 4000', 'Kilomark-Arguments': args }, body),
    }))();`);
  const refused = '500 save_export_file not allowed on window "main"';
  assert.deepEqual(refusals, { cutOff: refused, tooLong: refused, tooLarge: refused, partMissing: refused });
  assert.equal(existsSync(`${SAVED}.pdf`), false, 'no file was written');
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

test('a cancelled save dialog writes nothing and shows nothing', async () => {
  await app.stop();
  rmSync(`${SAVED}.pdf`, { force: true });
  rmSync(`${SAVED}.jpg`, { force: true });
  const log = join(work, 'commands.log');
  app = await launch({ env: { KILOMARK_TEST_SAVE_PATH: 'cancel', KILOMARK_TEST_COMMAND_LOG: log } });
  await waitFor('the test entry', () => app.driver.executeScript('return Boolean(window.__kilomarkTest)'));
  shop = await makeShop();
  const id = await saveInvoice({ lines: 3 });
  for (const action of ['pdf', 'jpg']) {
    await openViewer(id);
    await app.driver.findElement(By.css(`#invoice-viewer button[data-action="${action}"]`)).click();
    const sent = () => readFileSync(log, 'utf8').split('\n').filter((name) => name === 'save_export_file').length;
    await waitFor(`the ${action} file to be handed to the core`, async () => sent() === (action === 'pdf' ? 1 : 2), { timeout: 120000 });
    await waitFor('the action to end', async () =>
      app.driver.executeScript(`return !document.querySelector('#invoice-viewer button[aria-busy="true"]')`),
    );
    assert.deepEqual(await toastTexts(), [], `${action}: no message`);
    await app.driver.executeScript('window.__kilomarkTest.closeInvoiceViewer()');
  }
  assert.deepEqual(readdirSync(work).filter((name) => name.startsWith('saved')), [], 'no file was written');
});
