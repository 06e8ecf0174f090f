// The reports page mounted over a stand-in shell: which range it asks for as the period changes, newest
// answer wins, every failed load is told and keeps the last figures, and the cards drawn from one reply.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { heldAnswers, installFakeShell, uninstallShell, type Answer } from '../../test/fakeShell';
import { DATA_CHANGED_EVENT } from '$lib/api';
import type { ReportRows } from '$lib/api/types/reports';
import { toast } from '$lib/components/toast';
import { addDays, addJalaliMonths, jalaliMonthStart, jalaliYearStart, toUnixSeconds } from '$lib/format';
import ReportsPage from './ReportsPage.svelte';
import { click, mountInBody, settleAfterFrame, settleAfterTimer, unmountAll } from '../../test/mounted';

/**
 * The answer taken in after a frame and a timer turn: the cards at once, then the chart, the categories and
 * the best sellers, each after the next frame and timer turn.
 */
const afterFrameAndTimer = async (timers: number) => {
  await settleAfterFrame(timers);
  await settleAfterTimer(1);
};
const settleFirstPart = () => afterFrameAndTimer(1);
const nextPart = () => afterFrameAndTimer(0);
const settle = async () => {
  await settleFirstPart();
  for (let part = 1; part < 4; part++) await nextPart();
};

/** The colour utilities the style sheet defines (`--color-<name>`). */
const appCss = readFileSync(join(import.meta.dirname, '../../app.css'), 'utf8');
const monthStart = jalaliMonthStart(new Date());
const inMonth = (hours: number) => toUnixSeconds(monthStart) + hours * 3600;

/** A month with a sale sold below cost, a purchase, every money kind and two best sellers. */
const monthReply: ReportRows = {
  invoices: [
    { kind: 'sale', at: inMonth(10), itemsAmount: 1_050_000, discountAmount: 50_000, totalAmount: 1_000_000, costAmount: 1_200_000, paidAmount: 400_000 },
    { kind: 'purchase', at: inMonth(30), itemsAmount: 300_000, discountAmount: 0, totalAmount: 300_000, costAmount: 0, paidAmount: 300_000 },
  ],
  money: [
    { kind: 'expense', at: inMonth(11), amount: 100_000, categoryName: '  ', accountId: 1, toAccountId: null },
    { kind: 'expense', at: inMonth(12), amount: 250_000, categoryName: 'اجاره', accountId: 1, toAccountId: null },
    { kind: 'income', at: inMonth(13), amount: 80_000, categoryName: 'کرایه', accountId: 1, toAccountId: null },
    { kind: 'receipt', at: inMonth(14), amount: 500_000, categoryName: null, accountId: 1, toAccountId: null },
    { kind: 'payment', at: inMonth(15), amount: 900_000, categoryName: null, accountId: 1, toAccountId: null },
    { kind: 'transfer', at: inMonth(16), amount: 7_000_000, categoryName: null, accountId: 1, toAccountId: 2 },
  ],
  productSales: [
    { productId: 4, title: 'روغن موتور', unit: 'لیتر', quantity: 4500, amount: 900_000, cost: 1_100_000 },
    { productId: null, title: 'دستمزد', unit: 'عدد', quantity: 1000, amount: 150_000, cost: 0 },
  ],
} as ReportRows;
const emptyReply: ReportRows = { invoices: [], money: [], productSales: [] } as ReportRows;

let shell: ReturnType<typeof installFakeShell>;
afterEach(() => {
  unmountAll();
  uninstallShell();
  vi.restoreAllMocks();
});

function mountReports(answers: Record<string, Answer>) {
  shell = installFakeShell(answers);
  const { target } = mountInBody(ReportsPage);
  return target;
}

const byLabel = (page: Element, label: string) => page.querySelector(`[aria-label="${label}"]`);
const segment = (page: Element, text: string) =>
  [...(byLabel(page, 'بازه گزارش')?.querySelectorAll('button') ?? [])].find((b) => b.textContent?.trim() === text);
const requests = () =>
  shell.calls.filter((call) => call.name === 'get_report_rows').map((call) => [call.args.from, call.args.to]);
const range = (from: Date, to: Date) => [toUnixSeconds(from), toUnixSeconds(to)];
const cards = (page: Element) =>
  [...page.querySelectorAll('.surface-card.flex-col')].map((card) => [...card.children].map((part) => part.textContent?.trim()));
const flow = (page: Element) =>
  [...page.querySelectorAll('dl > div')].map((line) => [...line.children].map((part) => part.textContent?.trim()));

describe('the period and its load', () => {
  it('asks for the current Jalali month, then for the range of each choice and step', async () => {
    const page = mountReports({ get_report_rows: () => emptyReply });
    await settle();
    const today = addDays(new Date(), 0);
    const yearStart = jalaliYearStart(new Date());
    expect(requests()).toEqual([range(monthStart, addJalaliMonths(monthStart, 1))]);

    const steps: [string, () => void, number[]][] = [
      ['day', () => click(segment(page, 'روز')), range(today, addDays(today, 1))],
      ['day before', () => click(byLabel(page, 'قبلی')), range(addDays(today, -1), today)],
      ['year', () => click(segment(page, 'سال')), range(yearStart, addJalaliMonths(yearStart, 12))],
      ['next year', () => click(byLabel(page, 'بعدی')), range(addJalaliMonths(yearStart, 12), addJalaliMonths(yearStart, 24))],
      ['month', () => click(segment(page, 'ماه')), range(monthStart, addJalaliMonths(monthStart, 1))],
      ['month before', () => click(byLabel(page, 'قبلی')), range(addJalaliMonths(monthStart, -1), monthStart)],
    ];
    for (const [name, act, want] of steps) {
      act();
      await settle();
      expect(requests().at(-1), name).toEqual(want);
    }
    expect(requests()).toHaveLength(steps.length + 1);
  });

  it('shows only the newest answer and reloads on a data change', async () => {
    const { answers, ask } = heldAnswers<ReportRows>();
    const page = mountReports({
      get_report_rows: ask,
    });
    click(byLabel(page, 'بعدی'));
    await settle();
    expect(answers).toHaveLength(2);
    answers[1].resolve(emptyReply);
    answers[0].resolve(monthReply); // the first month's late answer is dropped
    await settle();
    expect(cards(page)[0]).toEqual(['فروش (0 فاکتور)', '0']);

    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();
    expect(answers).toHaveLength(3);
  });

  it('tells every failed load, even one with the same text, and keeps the last figures', async () => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => '');
    let fail = false;
    const page = mountReports({
      get_report_rows: () => {
        if (fail) throw 'خواندن گزارش ناموفق بود: disk I/O error';
        return monthReply;
      },
    });
    await settle();
    fail = true;
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();
    expect(error.mock.calls).toEqual([
      ['خواندن گزارش ناموفق بود: disk I/O error'],
      ['خواندن گزارش ناموفق بود: disk I/O error'],
    ]);
    expect(cards(page)[0]).toEqual(['فروش (1 فاکتور)', '1,000,000']);
  });
});

describe('the figures of one reply', () => {
  it('fills the six cards, the money flow, the categories and the best sellers', async () => {
    const page = mountReports({ get_report_rows: () => monthReply });
    await settle();

    expect(cards(page)).toEqual([
      ['فروش (1 فاکتور)', '1,000,000'],
      ['سود فروش (فروش منهای قیمت خرید کالاها)', '\u2212200,000'],
      ['درآمدهای دیگر', '80,000'],
      ['هزینهها', '350,000'],
      ['سود خالص (سود فروش + درآمد − هزینه)', '\u2212470,000'],
      ['خرید (1 فاکتور)', '300,000'],
    ]);
    expect(page.querySelector('.text-down')?.textContent).toBe('\u2212470,000');
    expect(flow(page)).toEqual([
      ['پول آمده (دریافتها و درآمد)', '580,000'],
      ['پول رفته (پرداختها و هزینه)', '1,250,000'],
      ['خالص', '\u2212670,000'],
      ['فروش نسیه در این بازه', '600,000'],
      ['تخفیف دادهشده', '50,000'],
    ]);
    const categories = [...page.querySelectorAll('ul:not([aria-label]) > li')].map((line) => line.textContent?.replace(/\s+/g, ' ').trim());
    expect(categories).toEqual(['اجاره (1) 250,000', 'سایر (1) 100,000', 'کرایه (1) 80,000']);
    const bestSellers = [...page.querySelectorAll('tbody tr')].map((row) =>
      [...row.children].map((cell) => cell.textContent?.replace(/\s+/g, ' ').trim()),
    );
    expect(bestSellers).toEqual([
      ['روغن موتور', '4.5 لیتر', '900,000', '\u2212200,000'],
      ['دستمزد قلم دستی', '1 عدد', '150,000', '150,000'],
    ]);
    expect(byLabel(page, 'فروش، هزینه و سود خالص در ' + page.querySelector('[data-period-title]')?.textContent)).not.toBeNull();
  });

  it('draws each category\'s share of its kind\'s total in a colour the theme defines', async () => {
    const page = mountReports({ get_report_rows: () => monthReply });
    await settle();
    const bars = [...page.querySelectorAll('ul:not([aria-label]) > li .h-full')] as HTMLElement[];
    expect(bars.map((bar) => Number.parseFloat(bar.style.width).toFixed(2))).toEqual(['71.43', '28.57', '100.00']);
    const colours = bars.map((bar) => /\bbg-([a-z0-9-]+)\/70\b/.exec(bar.className)?.[1]);
    for (const colour of colours) expect(appCss).toContain(`--color-${colour}:`);
    expect(colours[0]).not.toBe(colours[2]); // expenses and income are told apart
  });

  it('shows the empty notes and no discount line for an empty period', async () => {
    const page = mountReports({ get_report_rows: () => emptyReply });
    await settle();
    expect(flow(page).map((line) => line[0])).not.toContain('تخفیف دادهشده');
    expect([...page.querySelectorAll('p')].map((p) => p.textContent?.trim())).toEqual(
      expect.arrayContaining(['چیزی ثبت نشده است.', 'در این بازه فروشی ثبت نشده است.']),
    );
  });

  it('says nothing of a period before its answer: no empty notes, no zero cards, no older period', async () => {
    const { answers, ask } = heldAnswers<ReportRows>();
    const page = mountReports({
      get_report_rows: ask,
    });
    const notes = () => [...page.querySelectorAll('p')].map((p) => p.textContent?.trim());
    await settle();
    expect(notes()).not.toContain('چیزی ثبت نشده است.');
    expect(notes()).not.toContain('در این بازه فروشی ثبت نشده است.');
    expect(cards(page)[0]).toEqual(['فروش (… فاکتور)', '…']);

    answers[0].resolve(monthReply);
    await settle();
    expect(cards(page)[0]).toEqual(['فروش (1 فاکتور)', '1,000,000']);
    click(byLabel(page, 'قبلی'));
    await settle();
    expect(cards(page)[0][1]).toBe('…');
    expect(page.querySelector('[data-period-waiting]')).not.toBeNull();
  });
});

describe('the answer drawn in parts', () => {
  const bars = (page: Element) => page.querySelectorAll('[role="figure"] svg[role="img"] path').length;
  const categories = (page: Element) => [...page.querySelectorAll('ul:not([aria-label]) > li')].map((line) => line.textContent?.replace(/\s+/g, ' ').trim());
  const bestSellers = (page: Element) => page.querySelectorAll('tbody tr').length;
  const waitingParts = (page: Element) => page.querySelectorAll('[data-period-waiting]').length;
  const ready = (page: Element) => page.querySelector('[data-page="reports"]')?.getAttribute('data-ready');
  const withExpense = (amount: number): ReportRows => ({
    ...monthReply,
    money: [...monthReply.money, { kind: 'expense', at: inMonth(20), amount, categoryName: 'اجاره', accountId: 1, toAccountId: null }],
  });

  it('draws the cards first, then the chart, the categories and the best sellers, and is ready only when whole', async () => {
    const page = mountReports({ get_report_rows: () => monthReply });
    await settleFirstPart();
    expect(cards(page)[0]).toEqual(['فروش (1 فاکتور)', '1,000,000']);
    expect(flow(page)[0]).toEqual(['پول آمده (دریافتها و درآمد)', '580,000']);
    const drawn = () => [bars(page) > 0, categories(page).length, bestSellers(page), waitingParts(page), ready(page)];
    expect(drawn()).toEqual([false, 0, 0, 2, 'false']);
    await nextPart();
    expect(drawn()).toEqual([true, 0, 0, 1, 'false']);
    await nextPart();
    expect(drawn()).toEqual([true, 3, 0, 1, 'false']);
    await nextPart();
    expect(drawn()).toEqual([true, 3, 2, 0, 'true']);
  });

  it('never shows a part of the period before under a new title, nor empties a part when the figures are read again', async () => {
    let reply = monthReply;
    const page = mountReports({ get_report_rows: () => reply });
    await settle();

    // Read again after a change: until its turn, each later part keeps the figures it had.
    reply = withExpense(1_000_000);
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settleFirstPart();
    expect(cards(page)[3]).toEqual(['هزینهها', '1,350,000']);
    expect(categories(page)).toEqual(['اجاره (1) 250,000', 'سایر (1) 100,000', 'کرایه (1) 80,000']);
    expect(waitingParts(page)).toBe(0);
    await nextPart();
    await nextPart();
    expect(categories(page)[0]).toBe('اجاره (2) 1,250,000');
    expect(bestSellers(page)).toBe(2);

    // A step while the parts are being drawn: every part waits at once, none keeps the month before.
    reply = withExpense(2_000_000);
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settleFirstPart();
    reply = emptyReply;
    click(byLabel(page, 'قبلی'));
    expect([cards(page)[0][1], bars(page), categories(page), bestSellers(page), waitingParts(page)]).toEqual(['…', 0, [], 0, 3]);
    await settle();
    expect(cards(page)[0]).toEqual(['فروش (0 فاکتور)', '0']);
    expect([bars(page), ready(page)]).toEqual([0, 'true']);
    expect(categories(page)).toEqual([]);
  });
});
