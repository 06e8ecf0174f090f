// The books pages through the real program with real clicks and typing: money rows entered ahead and
// repeated monthly, a cheque's life, a customer's statement and the reports page with its chart.
// Screenshots of each page in light and dark go to build/e2e-artifacts/.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { launch, settled, sleep, waitFor } from './harness.mjs';
import { frameShown, go, pastFirstRun, screenshot } from './frame-helpers.mjs';
import {
  textOf,
  call,
  clickButton,
  clickLabelled,
  dialog,
  dialogsClosed,
  jalaliOf,
  midnight,
  pageReady,
  pickDay,
  selectOption,
  toastShown,
  typeInto,
} from './books-helpers.mjs';

const CASH = 1;
const BANK = 2;
const FAR = 2 ** 40;

async function openPage(driver, hash, page) {
  await go(driver, hash);
  await pageReady(driver, page);
  await settled(driver);
}

// Each matching element's first number (`.num`, or `numberCss`) as drawn: its text, its label (the element's first
// child's text) and where its first and last characters stand on the screen.
const drawnNumbers = (driver, css, numberCss = '.num') =>
  driver.executeScript(
    `return [...document.querySelectorAll(arguments[0])].map((item) => {
       const number = item.querySelector(arguments[1]);
       const node = number.firstChild;
       const text = node.textContent;
       const range = document.createRange();
       const leftOf = (at) => { range.setStart(node, at); range.setEnd(node, at + 1); return range.getBoundingClientRect().left; };
       return { label: item.firstElementChild.textContent.trim(), text, signLeft: leftOf(0), lastLeft: leftOf(text.length - 1) };
     });`,
    css,
    numberCss,
  );

// Records whether an element ever showed exactly `text` (a list's "nothing here" line) from now on.
const watchForText = (driver, text) =>
  driver.executeScript(
    `window.__sawText = false;
     const look = () => { if ([...document.querySelectorAll('p')].some((p) => p.textContent.trim() === arguments[0])) window.__sawText = true; };
     new MutationObserver(look).observe(document.body, { childList: true, subtree: true, characterData: true });`,
    text,
  );
const sawText = (driver) => driver.executeScript('return window.__sawText');

const formatted = (amount) => new Intl.NumberFormat('en-US').format(amount);

async function bothThemes(driver, name) {
  await screenshot(driver, `${name}-light.png`);
  await clickLabelled(driver, 'حالت تیره');
  await screenshot(driver, `${name}-dark.png`);
  await clickLabelled(driver, 'حالت روشن');
}

async function startShop() {
  const app = await launch();
  await frameShown(app.driver);
  await pastFirstRun(app.driver);
  return app;
}

test('money page: an expense dated tomorrow is stored unpaid and paid through the settle dialog; a monthly series loses its later months', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    await openPage(driver, '#/money', 'money');

    // An expense dated tomorrow: the paid switch turns off by itself and cannot be turned on.
    await clickButton(driver, 'ثبت هزینه');
    let form = await dialog(driver);
    await typeInto(await form.findElement(By.id('tx-amount')), '۵۰۰۰۰');
    await form.findElement(By.id('tx-title')).sendKeys('قبض برق');
    const paidSwitch = await form.findElement(By.id('tx-paid'));
    assert.equal(await paidSwitch.getAttribute('aria-checked'), 'true', 'a row for today starts paid');
    await pickDay(driver, form, 1);
    assert.equal(await paidSwitch.getAttribute('aria-checked'), 'false');
    assert.equal(await paidSwitch.isEnabled(), false, 'the switch is disabled for a future date');
    assert.match(await textOf(form), /تاریخ آینده است؛ تا روز پرداخت یادآوری میشود/);
    await screenshot(driver, 'money-form-future-light.png');
    // Back to today: the form had turned paid off itself, so it comes back.
    await pickDay(driver, form, 0);
    assert.equal(await paidSwitch.getAttribute('aria-checked'), 'true');
    await pickDay(driver, form, 1);
    await clickButton(driver, 'ذخیره', form);
    await dialogsClosed(driver);

    const [ahead] = (await call(driver, 'list_transactions', { from: 0, to: FAR })).filter((r) => r.title === 'قبض برق');
    assert.equal(ahead.paid, false);
    assert.equal(ahead.accountId, null);
    assert.equal(ahead.amount, 50000);
    assert.equal(ahead.at, (await midnight(driver, 1)) + 12 * 3600, 'a day other than today stands at 12:00');

    // The unpaid table shows it in its month; pay it through the page's settle dialog.
    const [today, tomorrow] = [await jalaliOf(driver, 0), await jalaliOf(driver, 1)];
    if (tomorrow.month !== today.month) await clickLabelled(driver, 'ماه بعد');
    const unpaidRow = await waitFor('the unpaid row', async () =>
      (await driver.findElements(By.css(`table[aria-label="پرداختنشده"] tr[data-row-id="${ahead.id}"]`)))[0]);
    await clickButton(driver, 'پرداخت شد', unpaidRow);
    const settle = await dialog(driver);
    assert.match(await textOf(settle), /پرداخت هزینه/);
    assert.match(await textOf(settle), /«قبض برق» — 50,000/);
    await selectOption(driver, settle, 'از حساب', 'صندوق');
    await clickButton(driver, 'ثبت پرداخت', settle);
    await dialogsClosed(driver);
    const paidNow = (await call(driver, 'list_transactions', { from: 0, to: FAR })).find((r) => r.id === ahead.id);
    assert.equal(paidNow.paid, true);
    assert.equal(paidNow.accountId, CASH);
    if (tomorrow.month !== today.month) await clickLabelled(driver, 'ماه قبل');

    // A monthly rent for twelve months; then the third month and those after it are deleted.
    await clickButton(driver, 'ثبت هزینه');
    form = await dialog(driver);
    await typeInto(await form.findElement(By.id('tx-amount')), '1000000');
    assert.equal(await form.findElement(By.id('tx-amount')).getAttribute('value'), '1,000,000');
    await form.findElement(By.id('tx-title')).sendKeys('اجاره مغازه');
    await selectOption(driver, form, 'دسته', 'اجاره');
    await form.findElement(By.css('label[for="tx-monthly"]')).click();
    assert.match(await textOf(form), /12 ماه، روز \d+ هر ماه/);
    await screenshot(driver, 'money-form-monthly-light.png');
    await clickButton(driver, 'ثبت برای 12 ماه', form);
    await toastShown(driver, 'هزینه برای 12 ماه ثبت شد');
    await dialogsClosed(driver);

    const series = () =>
      call(driver, 'list_transactions', { from: 0, to: FAR }).then((rows) =>
        rows.filter((r) => r.title === 'اجاره مغازه').sort((a, b) => a.at - b.at));
    const rent = await series();
    assert.equal(rent.length, 12);
    assert.ok(rent.every((r) => r.seriesId === rent[0].id));
    assert.equal(rent[0].paid, true, 'this month is paid');
    assert.ok(rent.slice(1).every((r) => !r.paid && r.accountId === null), 'the months to come are unpaid');

    // The cash box is now below zero (the bill and this month's rent were paid from it): the account card
    // and the rent's row draw their minus at the left end of the number, which stays a left-to-right
    // island inside the right-to-left page.
    const balances = await call(driver, 'list_accounts');
    const total = balances.reduce((sum, a) => sum + a.balance, 0);
    assert.ok(total < 0);
    const card = await waitFor('the account card', async () => {
      const lines = await drawnNumbers(driver, 'aside li');
      return lines.find((line) => line.label === 'جمع' && line.text === formatted(total)) && lines;
    });
    const cash = card.find((line) => line.label === 'صندوق');
    assert.equal(cash.text, formatted(balances.find((a) => a.id === CASH).balance));
    for (const line of [cash, card.find((line) => line.label === 'جمع')]) {
      assert.ok(line.signLeft < line.lastLeft, `${line.label}: the minus of ${line.text} stands left of its digits`);
    }
    const [rentRow] = await drawnNumbers(driver, `tr[data-row-id="${rent[0].id}"]`, '[data-amount]');
    assert.equal(rentRow.text, '\u22121,000,000');
    assert.ok(rentRow.signLeft < rentRow.lastLeft, 'the month table draws its own sign at the left too');

    await bothThemes(driver, 'money');

    await clickLabelled(driver, 'ماه بعد');
    await clickLabelled(driver, 'ماه بعد');
    await pageReady(driver, 'money');
    const third = rent[2];
    const row = await waitFor('the third month', async () =>
      (await driver.findElements(By.css(`tr[data-row-id="${third.id}"]`)))[0]);
    await clickLabelled(driver, 'حذف', row);
    const choice = await dialog(driver);
    assert.match(await textOf(choice), /این هزینه ماهانه است/);
    await clickButton(driver, 'این ماه و ماههای بعد', choice);
    await toastShown(driver, 'این ماه و ماههای بعد حذف شد');
    const left = await series();
    assert.deepEqual(left.map((r) => r.id), [rent[0].id, rent[1].id]);
  } finally {
    await app.stop();
  }
});

test('cheques page: a received cheque is entered, cleared into the bank and reopened; the picker adds a party on Enter', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    await openPage(driver, '#/cheques', 'cheques');
    await clickButton(driver, 'چک دریافتی جدید');
    const form = await dialog(driver);

    // The party picker: Enter on an empty search adds nobody; a new name is added and chosen.
    await clickLabelled(driver, 'بدون طرفحساب', form);
    const search = await waitFor('the picker search', async () =>
      (await driver.findElements(By.css('input[aria-label="جستجوی طرفحساب"]')))[0]);
    await search.sendKeys(Key.ENTER);
    await sleep(500);
    assert.equal((await call(driver, 'list_parties')).length, 0, 'Enter with an empty name adds no party');
    await search.sendKeys('   ', Key.ENTER);
    await sleep(500);
    assert.equal((await call(driver, 'list_parties')).length, 0, 'Enter with blanks adds no party');
    await search.sendKeys('پخش البرز', Key.ENTER);
    await waitFor('the picker to close', async () =>
      (await driver.findElements(By.css('input[aria-label="جستجوی طرفحساب"]'))).length === 0);
    const [party] = await call(driver, 'list_parties');
    assert.equal(party.name, 'پخش البرز');
    assert.equal(party.kind, 'customer');
    await waitFor('the chosen party', async () =>
      (await driver.findElements(By.css('[role="dialog"] button[aria-label="پخش البرز — تغییر"]'))).length > 0);
    assert.equal((await form.findElements(By.css('[aria-label="دسته"]'))).length, 0, 'no category with a party');

    await typeInto(await form.findElement(By.id('cheque-amount')), '2500000');
    await form.findElement(By.id('cheque-number')).sendKeys('778899');
    await form.findElement(By.id('cheque-bank')).sendKeys('ملت');
    await pickDay(driver, form, 5, 'تاریخ سررسید');
    await screenshot(driver, 'cheques-form-light.png');
    await clickButton(driver, 'ذخیره', form);
    await toastShown(driver, 'چک ثبت شد');
    await dialogsClosed(driver);

    const [cheque] = await call(driver, 'list_cheques');
    assert.equal(cheque.status, 'pending');
    assert.equal(cheque.dueAt, (await midnight(driver, 5)) + 12 * 3600);
    assert.equal(await textOf(await driver.findElement(By.css('[data-total="received"]'))), '2,500,000');
    const chequeRow = () => driver.findElement(By.css(`tr[data-cheque-id="${cheque.id}"]`));
    assert.match(await textOf(await chequeRow()), /5 روز دیگر/);
    await bothThemes(driver, 'cheques');
    const row = await chequeRow();

    // Clearing proposes the bank account.
    await clickButton(driver, 'وصول شد', row);
    const settle = await dialog(driver);
    assert.match(await textOf(settle), /وصول چک/);
    assert.match(await textOf(await settle.findElement(By.css('[aria-label="به حساب"]'))), /حساب بانکی/);
    await clickButton(driver, 'ثبت وصول', settle);
    await dialogsClosed(driver);
    const clearing = () =>
      call(driver, 'list_transactions', { from: 0, to: FAR }).then((rows) => rows.filter((r) => r.chequeId === cheque.id));
    const [moneyRow] = await clearing();
    assert.equal(moneyRow.accountId, BANK);
    assert.equal(moneyRow.kind, 'receipt');
    assert.equal(moneyRow.amount, 2500000);
    assert.equal(await textOf(await driver.findElement(By.css('[data-total="received"]'))), '0');

    // A cleared cheque offers only the reopening.
    await clickButton(driver, 'همه');
    const cleared = await waitFor('the cleared row', async () =>
      (await driver.findElements(By.css(`tr[data-cheque-id="${cheque.id}"]`)))[0]);
    assert.match(await textOf(cleared), /وصولشده/);
    assert.match(await textOf(cleared), /حساب بانکی/);
    assert.equal((await cleared.findElements(By.css('[aria-label="حذف"]'))).length, 0);
    await screenshot(driver, 'cheques-cleared-light.png');
    await clickLabelled(driver, 'برگرداندن به در جریان', cleared);
    const ask = await dialog(driver);
    assert.match(await textOf(ask), /مبلغ آن از حساب «حساب بانکی» برمیگردد/);
    await clickButton(driver, 'برگرداندن', ask);
    await toastShown(driver, 'چک در جریان شد');
    assert.deepEqual(await clearing(), [], 'the clearing row is gone');
    assert.equal((await call(driver, 'list_cheques'))[0].status, 'pending');

    // Coming back to the page, it never says there is no pending cheque before its list has come.
    await openPage(driver, '#/reports', 'reports');
    await watchForText(driver, 'چک در جریانی نیست.');
    await go(driver, '#/cheques');
    await waitFor('the pending cheque', async () =>
      (await driver.findElements(By.css(`tr[data-cheque-id="${cheque.id}"]`))).length > 0);
    assert.equal(await sawText(driver), false);
  } finally {
    await app.stop();
  }
});

test('parties page: an opening balance, a receipt from the row, and a statement that ends at the list balance', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    await go(driver, '#/parties');
    await clickButton(driver, 'طرفحساب جدید');
    const form = await dialog(driver);
    await form.findElement(By.id('party-name')).sendKeys('رضا محمدی');
    await form.findElement(By.id('party-phone')).sendKeys('۰۹۱۲۱۲۳۴۵۶۷');
    const opening = await form.findElement(By.css('input[aria-label="مانده از قبل"]'));
    await typeInto(opening, '300000');
    assert.equal(await opening.getAttribute('value'), '300,000');
    await clickButton(driver, 'او بدهکار است', form);
    await clickButton(driver, 'ذخیره', form);
    await toastShown(driver, 'ذخیره شد');
    await dialogsClosed(driver);
    const [party] = await call(driver, 'list_parties');
    assert.equal(party.openingBalance, 300000, '"او بدهکار است" sends +amount');
    assert.equal(party.phone, '09121234567');

    // A sale on credit, so the statement has an invoice row.
    await call(driver, 'save_invoice', {
      input: {
        kind: 'sale',
        partyId: party.id,
        at: Math.floor(Date.now() / 1000) - 60,
        items: [{ productId: null, title: 'تعویض روغن', quantity: 1000, unitPrice: 450000 }],
        discountAmount: 0,
        payments: [],
        note: '',
      },
    });

    const row = await waitFor('the party row', async () =>
      (await driver.findElements(By.css(`tr[data-party-id="${party.id}"]`)))[0]);
    await waitFor('the balance', async () => (await textOf(row)).includes('750,000'));
    await clickButton(driver, 'دریافت', row);
    const receipt = await dialog(driver);
    assert.match(await textOf(receipt), /دریافت از طرفحساب/);
    assert.match(await textOf(receipt), /رضا محمدی/);
    await clickButton(driver, 'همه مانده', receipt);
    assert.equal(await receipt.findElement(By.id('tx-amount')).getAttribute('value'), '750,000');
    await typeInto(await receipt.findElement(By.id('tx-amount')), '200000');
    await clickButton(driver, 'ذخیره', receipt);
    await toastShown(driver, 'ثبت شد');
    await dialogsClosed(driver);
    await waitFor('the new balance', async () => (await textOf(row)).includes('550,000'));
    await bothThemes(driver, 'parties');

    await watchForText(driver, 'هنوز چیزی در این حساب ثبت نشده است.');
    await clickLabelled(driver, 'صورتحساب', row);
    // The statement's dialog opens once its rows have come.
    const statement = await waitFor('the statement dialog', () => dialog(driver));
    const running = await waitFor('the statement rows', async () => {
      const cells = await statement.findElements(By.css('td[data-running]'));
      return cells.length === 3 ? cells : null;
    });
    assert.equal(await sawText(driver), false, 'the statement never said it was empty before its rows came');
    assert.equal(await textOf(running.at(-1)), '550,000 بدهکار');
    assert.equal(await textOf(await statement.findElement(By.css('[data-statement-balance]'))), '550,000');
    const kinds = await Promise.all(
      (await statement.findElements(By.css('tbody tr'))).map((tr) => tr.getAttribute('data-kind')),
    );
    assert.deepEqual(kinds, ['opening', 'sale', 'receipt']);
    await screenshot(driver, 'parties-statement-light.png');

    // A receipt from the statement reloads it, since the party's balance changes.
    await clickButton(driver, 'دریافت', statement);
    const more = await dialog(driver);
    await typeInto(await more.findElement(By.id('tx-amount')), '50000');
    await clickButton(driver, 'ذخیره', more);
    await waitFor('the statement to reload', async () => {
      const cells = await statement.findElements(By.css('td[data-running]'));
      return cells.length === 4 && (await textOf(cells.at(-1))) === '500,000 بدهکار';
    });

    // A long statement is drawn a screen at a time: its later rows appear as its box is scrolled, down to
    // the running balance that ends at the list's balance.
    const receipts = 150;
    await driver.executeAsyncScript(
      `const [partyId, count, done] = arguments;
       const at = Math.floor(Date.now() / 1000);
       const jobs = [];
       for (let i = 0; i < count; i++) {
         jobs.push(window.__kilomarkShell.invoke('save_transaction', { input: {
           kind: 'receipt', at, amount: 1000, accountId: 1, partyId, title: '', note: '', paid: true } }));
       }
       Promise.all(jobs).then(() => { window.dispatchEvent(new Event('kilomark-data-changed')); done(); });`,
      party.id,
      receipts,
    );
    const total = 4 + receipts;
    const box = await statement.findElement(By.css('[data-scroll-root]'));
    await waitFor('the long statement', async () => (await box.getAttribute('data-statement-rows')) === String(total));
    const drawnRows = async () => (await statement.findElements(By.css('td[data-running]'))).length;
    assert.ok((await drawnRows()) < total, 'only the first rows are drawn at first');
    await waitFor('every row, drawn by scrolling', async () => {
      await driver.executeScript('arguments[0].scrollTop = arguments[0].scrollHeight', box);
      return (await drawnRows()) === total;
    });
    const left = formatted(500000 - receipts * 1000);
    assert.equal(await textOf((await statement.findElements(By.css('td[data-running]'))).at(-1)), `${left} بدهکار`);
    assert.equal(await textOf(await statement.findElement(By.css('[data-statement-balance]'))), left);
    await driver.executeScript('arguments[0].scrollTop = 0', box);

    // A sale row opens the invoice viewer.
    await statement.findElement(By.css('tr[data-kind="sale"] td')).click();
    const viewer = await waitFor('the invoice viewer', async () =>
      (await driver.findElements(By.id('invoice-viewer')))[0]);
    await waitFor('the invoice', async () => (await textOf(viewer)).includes('تعویض روغن'));
    await screenshot(driver, 'parties-invoice-viewer-light.png');
  } finally {
    await app.stop();
  }
});

test('reports page: the current month with its cards and chart drawn', async () => {
  const app = await startShop();
  const { driver } = app;
  try {
    const now = Math.floor(Date.now() / 1000);
    await call(driver, 'save_invoice', {
      input: {
        kind: 'sale',
        partyId: null,
        at: now - 120,
        items: [{ productId: null, title: 'سرویس کامل', quantity: 1000, unitPrice: 1200000 }],
        discountAmount: 0,
        payments: [{ accountId: CASH, amount: 1200000 }],
        note: '',
      },
    });
    await call(driver, 'save_transaction', {
      input: { kind: 'expense', at: now - 60, amount: 300000, accountId: CASH, categoryId: null, title: 'ناهار', note: '', paid: true },
    });
    await call(driver, 'save_transaction', {
      input: { kind: 'transfer', at: now - 30, amount: 999, accountId: CASH, toAccountId: BANK, title: '', note: '', paid: true },
    });

    await openPage(driver, '#/reports', 'reports');
    const today = await jalaliOf(driver, 0);
    const title = await textOf(await driver.findElement(By.css('[data-period-title]')));
    assert.match(title, new RegExp(`${today.year}$`));
    const page = await driver.findElement(By.css('[data-page="reports"]'));
    const text = await textOf(page);
    assert.match(text, /فروش \(1 فاکتور\)\s*1,200,000/);
    assert.match(text, /سود خالص \(سود فروش \+ درآمد − هزینه\)\s*900,000/);
    assert.match(text, /سایر/);
    assert.match(text, /قلم دستی/);
    const bars = await driver.findElements(By.css('[data-page="reports"] svg path'));
    assert.ok(bars.length >= 2, 'the chart draws the day’s bars');
    const chartName = await driver.executeScript("return document.querySelector('[data-page=\"reports\"] [role=\"figure\"]').getAttribute('aria-label')");
    assert.equal(chartName, `فروش، هزینه و سود خالص در ${title}`);
    await bothThemes(driver, 'reports');

    await clickButton(driver, 'سال');
    await waitFor('the year title', async () =>
      (await textOf(await driver.findElement(By.css('[data-period-title]')))) === `سال ${today.year}`);
    await pageReady(driver, 'reports');
    await screenshot(driver, 'reports-year-light.png');

    // The best sellers stand past the first screen: a few rows come with the figures, the rest as the
    // table comes within reach, down to the last.
    const lines = 40;
    await call(driver, 'save_invoice', {
      input: {
        kind: 'sale',
        partyId: null,
        at: now - 10,
        items: Array.from({ length: lines }, (_, i) => ({ productId: null, title: `قلم ${i + 1}`, quantity: 1000, unitPrice: 1000 * (i + 1) })),
        discountAmount: 0,
        payments: [{ accountId: CASH, amount: 820000 }],
        note: '',
      },
    });
    await driver.executeScript("window.dispatchEvent(new Event('kilomark-data-changed'))");
    await waitFor('the new invoice counted', async () => /فروش \(2 فاکتور\)/.test(await textOf(page)));
    await pageReady(driver, 'reports');
    const bestSellers = async () => (await page.findElements(By.css('table tbody tr'))).length;
    assert.ok((await bestSellers()) < lines + 1, 'only the first best sellers are drawn at first');
    await waitFor('every best seller, drawn by scrolling', async () => {
      await driver.executeScript("const main = document.querySelector('[data-app-main]'); main.scrollTop = main.scrollHeight");
      return (await bestSellers()) === lines + 1;
    });
    assert.match(await textOf(page), /قلم 1\b/);
  } finally {
    await app.stop();
  }
});
