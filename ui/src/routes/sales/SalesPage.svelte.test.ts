// The invoices page mounted over a stand-in shell: the month's loads (newest wins, failures keep the
// page), the kind choice, the month stepper, the figures and the empty notes.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { heldAnswers, installFakeShell, uninstallShell, type Answer } from '../../test/fakeShell';
import { DATA_CHANGED_EVENT } from '$lib/api';
import type { InvoiceListRow } from '$lib/api/types/invoices';
import { toast } from '$lib/components/toast';
import { addJalaliMonths, jalaliMonthName, jalaliMonthStart, jalaliParts, toUnixSeconds } from '$lib/format';
import SalesPage from './SalesPage.svelte';
import { click, mountInBody, settleAfterFrame, unmountAll } from '../../test/mounted';

const settle = () => settleAfterFrame(1);

const listRow = (number: number, over: Partial<InvoiceListRow> = {}): InvoiceListRow =>
  ({
    id: number,
    number,
    kind: 'sale',
    at: 1_700_000_000,
    partyName: null,
    vehiclePlate: null,
    summary: 'روغن موتور',
    itemCount: 1,
    totalAmount: 800_000,
    paidAmount: 800_000,
    status: 'active',
    searchText: '',
    ...over,
  }) as InvoiceListRow;

const reportRow = (kind: 'sale' | 'purchase', totalAmount: number, paidAmount: number) => ({
  kind,
  at: 1_700_000_000,
  itemsAmount: totalAmount,
  discountAmount: 0,
  totalAmount,
  costAmount: 0,
  paidAmount,
});
const report = (...invoices: ReturnType<typeof reportRow>[]) => ({ invoices, money: [], productSales: [] });

let shell: ReturnType<typeof installFakeShell>;
afterEach(() => {
  unmountAll();
  uninstallShell();
});

function mountSales(answers: Record<string, Answer>) {
  shell = installFakeShell(answers);
  const { target } = mountInBody(SalesPage);
  return target;
}

const byLabel = (page: Element, label: string) => page.querySelector(`[aria-label="${label}"]`);
const byText = (page: Element, selector: string, text: string) =>
  [...page.querySelectorAll(selector)].find((element) => element.textContent?.trim() === text);
const numbers = (page: Element) => [...page.querySelectorAll('[data-invoice-row]')].map((row) => row.getAttribute('data-invoice-row'));
const figures = (page: Element) =>
  [...page.querySelectorAll('[data-month-figures] > div')].map((card) => [...card.children].map((part) => part.textContent?.trim()));

describe('the month\'s load', () => {
  it('asks for the current month\'s sales and the report rows of the same range', async () => {
    mountSales({ list_invoices: () => [], get_report_rows: () => report() });
    await settle();
    const month = jalaliMonthStart(new Date());
    const from = toUnixSeconds(month);
    const to = toUnixSeconds(addJalaliMonths(month, 1));
    expect(shell.calls.map((call) => [call.name, call.args])).toEqual([
      ['list_invoices', { kind: 'sale', partyId: null, from, to }],
      ['get_report_rows', { from, to }],
    ]);
  });

  it('an older month that answers late never replaces the newer one', async () => {
    const { answers, ask } = heldAnswers<InvoiceListRow[]>();
    const page = mountSales({
      list_invoices: ask,
      get_report_rows: () => report(),
    });
    answers[0].resolve([listRow(1)]);
    await settle();
    click(byLabel(page, 'ماه قبل'));
    click(byLabel(page, 'ماه قبل'));
    expect(answers).toHaveLength(3);

    answers[2].resolve([listRow(3)]);
    await settle();
    answers[1].resolve([listRow(2)]);
    await settle();
    expect(numbers(page)).toEqual(['3']);
    const shown = addJalaliMonths(jalaliMonthStart(new Date()), -2);
    expect(page.querySelector('[data-month-title]')?.textContent).toBe(`${jalaliMonthName(shown)} ${jalaliParts(shown).year}`);
  });

  it('a failed load shows its text every time; a month that failed shows its failure, not the month kept', async () => {
    const error = vi.spyOn(toast, 'error').mockImplementation(() => {});
    let fail = false;
    const page = mountSales({
      list_invoices: () => {
        if (fail) throw 'خطا در خواندن فاکتورها: database is locked';
        return [listRow(5)];
      },
      get_report_rows: () => report(reportRow('sale', 800_000, 800_000)),
    });
    await settle();
    fail = true;
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();
    expect(numbers(page)).toEqual(['5']); // the same month read again and failed: its rows stay
    click(byLabel(page, 'ماه قبل'));
    await settle();
    expect(error.mock.calls).toEqual([
      ['خطا در خواندن فاکتورها: database is locked'],
      ['خطا در خواندن فاکتورها: database is locked'],
    ]);
    expect(numbers(page)).toEqual([]);
    expect(page.querySelector('[data-period-failed]')?.textContent).toBe('خطا در خواندن فاکتورها: database is locked');
    expect(page.querySelector('[data-empty]')).toBeNull();

    click(byLabel(page, 'ماه بعد'));
    flushSync();
    expect(numbers(page)).toEqual(['5']);
    expect(figures(page)[0]).toEqual(['فروش ماه (1 فاکتور)', '800,000']);
  });

  it('right after a month step, while its answer is on the way: the new title, no rows, no empty text', async () => {
    const { answers, ask } = heldAnswers<InvoiceListRow[]>();
    const page = mountSales({
      list_invoices: ask,
      get_report_rows: () => report(reportRow('sale', 800_000, 800_000)),
    });
    flushSync();
    expect(page.querySelector('[data-empty]')).toBeNull();
    expect(figures(page)[0]).toEqual(['فروش ماه (… فاکتور)', '…']);
    answers[0].resolve([listRow(1)]);
    await settle();
    expect(numbers(page)).toEqual(['1']);

    click(byLabel(page, 'ماه قبل'));
    flushSync();
    const previous = addJalaliMonths(jalaliMonthStart(new Date()), -1);
    expect(page.querySelector('[data-month-title]')?.textContent).toBe(`${jalaliMonthName(previous)} ${jalaliParts(previous).year}`);
    expect(numbers(page)).toEqual([]);
    expect(page.querySelector('[data-empty]')).toBeNull();
    expect(page.querySelector('[data-period-waiting]')).not.toBeNull();
    answers[1].resolve([]);
    await settle();
    expect(page.querySelector('[data-empty]')?.textContent?.trim()).toBe('در این ماه فروشی ثبت نشده است.');
  });
});

describe('what the page shows', () => {
  it('sales: figures from the report rows of the kind, status column, more-lines text', async () => {
    const page = mountSales({
      list_invoices: () => [
        listRow(3, { status: 'cancelled', totalAmount: 500_000, paidAmount: 0 }),
        listRow(2, { totalAmount: 800_000, paidAmount: 500_000, itemCount: 5, partyName: 'علی رضایی' }),
        listRow(1),
      ],
      get_report_rows: () => report(reportRow('sale', 800_000, 500_000), reportRow('sale', 800_000, 800_000), reportRow('purchase', 9_999, 0)),
    });
    await settle();
    expect(figures(page)).toEqual([
      ['فروش ماه (2 فاکتور)', '1,600,000'],
      ['دریافتشده هنگام فروش', '1,300,000'],
      ['نسیه', '300,000'],
    ]);
    const statuses = [...page.querySelectorAll('[data-status]')].map((cell) => cell.textContent?.trim());
    expect(statuses).toEqual(['باطل', 'نسیه 300,000', 'نقد']);
    expect(page.querySelector('[data-invoice-row="2"]')?.textContent).toContain('و 2 قلم دیگر');
    expect(page.querySelector('[data-invoice-row="1"]')?.textContent).toContain('گذری');
    expect(byText(page, 'th', 'خودرو')).toBeDefined();
    expect(byText(page, 'button', 'فروش جدید')).toBeDefined();
  });

  it('purchases: asks for the kind, no vehicle column, "—" without a supplier', async () => {
    const page = mountSales({
      list_invoices: (args) => (args.kind === 'purchase' ? [listRow(9, { kind: 'purchase' })] : []),
      get_report_rows: () => report(reportRow('purchase', 800_000, 800_000)),
    });
    await settle();
    click(byText(page, 'button', 'خرید'));
    await settle();
    expect(shell.calls.filter((call) => call.name === 'list_invoices').map((call) => call.args.kind)).toEqual(['sale', 'purchase']);
    expect(byText(page, 'th', 'خودرو')).toBeUndefined();
    expect(byText(page, 'th', 'تأمینکننده')).toBeDefined();
    expect(page.querySelector('[data-invoice-row="9"]')?.textContent).toContain('—');
    expect(figures(page).map(([label]) => label)).toEqual(['خرید ماه (1 فاکتور)', 'پرداختشده هنگام خرید', 'نسیه']);
    expect(byText(page, 'button', 'خرید جدید')).toBeDefined();
  });

  it.each([
    ['an empty month of sales', [], '', 'در این ماه فروشی ثبت نشده است.'],
    ['a search that finds nothing', [listRow(1)], 'ضدیخ', 'فاکتوری با این مشخصات پیدا نشد.'],
  ])('%s: %s', async (_name, rows, search, note) => {
    const page = mountSales({ list_invoices: () => rows, get_report_rows: () => report() });
    await settle();
    const field = page.querySelector<HTMLInputElement>('[data-invoice-search]')!;
    field.value = search;
    field.dispatchEvent(new Event('input'));
    flushSync();
    expect(page.querySelector('[data-empty]')?.textContent?.trim()).toBe(note);
  });

  it('the cap warning appears at 2000 rows', async () => {
    const rows = Array.from({ length: 2000 }, (_, i) => listRow(2000 - i));
    const page = mountSales({ list_invoices: () => rows, get_report_rows: () => report() });
    await settle();
    expect(page.querySelector('[data-cap-warning]')?.textContent?.replace(/\s+/g, ' ').trim()).toBe(
      'فقط 2000 فاکتور آخر این ماه در فهرست آمده است؛ جمعهای بالا همه فاکتورهای ماه را دارند.',
    );
  });
});
