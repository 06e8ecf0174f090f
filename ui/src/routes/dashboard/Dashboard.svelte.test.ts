// The dashboard mounted over a stand-in shell: what it asks the core for, by passcode state,
// the open-invoices card, the amount masks and the failure notices of today's figures.
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, uninstallShell, type Answer } from '../../test/fakeShell';
import { DATA_CHANGED_EVENT } from '$lib/api';
import type { InvoiceDraft } from '$lib/api/types/invoices';
import type { Vehicle } from '$lib/api/types/vehicles';
import { toast } from '$lib/components/toast';
import { addDays, fromUnixSeconds, toUnixSeconds } from '$lib/format';
import { duePoller } from '$lib/stores/duePoller.svelte';
import { lookupCache } from '$lib/stores/lookupCache.svelte';
import { settingsStore } from '$lib/stores/settingsStore.svelte';
import DashboardInFrame from './DashboardInFrame.test.svelte';
import { mountInBody, settleAfterTimer as settle, unmountAll } from '../../test/mounted';
import { vehicleRow } from '../../test/records';

// Every dialog is a stand-in that shows what it was given.
vi.mock('$lib/lazyComponent.svelte', async () => {
  const stub = (await import('./DialogStub.test.svelte')).default;
  return { lazyComponent: () => ({ load: () => Promise.resolve(stub) }), preloadComponents: () => {} };
});

const TODAY_COMMANDS = ['get_report_rows', 'list_invoices'];
const emptyReport = () => ({ invoices: [], money: [], productSales: [] });

const draft = (vehicleId: number): InvoiceDraft => ({
  vehicleId,
  partyId: null,
  data: '{}',
  itemCount: 2,
  totalAmount: 150_000,
  summary: 'روغن موتور، فیلتر روغن',
  updatedAt: 1_700_000_000 - vehicleId,
  plate: `12 ب ${100 + vehicleId} ایران 67`,
  model: 'پژو 206',
  partyName: null,
});

let shell: ReturnType<typeof installFakeShell>;

function mountDashboard(answers: Record<string, Answer>) {
  shell = installFakeShell(answers);
  const { target } = mountInBody(DashboardInFrame);
  return target;
}

const asked = (names: string[]) => shell.calls.filter((call) => names.includes(call.name));

beforeEach(() => localStorage.clear());
afterEach(() => {
  unmountAll();
  uninstallShell();
  settingsStore.pinRequired.set(null);
  lookupCache.vehicles.set([]);
  vi.useRealTimers();
});

describe('today\'s figures and the passcode', () => {
  it.each([
    ['a passcode is set', true],
    ['the passcode state is not yet known', null],
  ])('%s: never asks for report rows or invoices, shows the notice and the quick actions', async (_name, pin) => {
    settingsStore.pinRequired.set(pin);
    const page = mountDashboard({ list_invoice_drafts: () => [draft(1)], get_report_rows: emptyReport, list_invoices: () => [] });
    await settle();
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();

    expect(asked(TODAY_COMMANDS)).toEqual([]);
    expect([...page.querySelectorAll('[data-pin-note]')].map((note) => note.closest('section')?.hasAttribute('data-today-invoices'))).toEqual([true]);
    expect(page.querySelectorAll('[data-quick-actions] button')).toHaveLength(6);
    expect(page.querySelector('[data-open-invoices] [data-total]')).toBeNull();
  });

  it('no passcode: asks for today on opening and on every data change, from midnight to the next midnight', async () => {
    settingsStore.pinRequired.set(false);
    const page = mountDashboard({ list_invoice_drafts: () => [draft(1)], get_report_rows: emptyReport, list_invoices: () => [] });
    await settle();
    const from = duePoller.todayStart.current;
    const to = toUnixSeconds(addDays(fromUnixSeconds(from), 1));
    expect(asked(TODAY_COMMANDS).map((call) => [call.name, call.args])).toEqual([
      ['get_report_rows', { from, to }],
      ['list_invoices', { kind: null, partyId: null, from, to }],
    ]);
    expect(page.querySelector('[data-open-invoices] [data-total]')?.textContent).toBe('150,000');

    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();
    expect(asked(TODAY_COMMANDS)).toHaveLength(4);
  });

  it('every failed load of today shows its text, even the same text twice', async () => {
    settingsStore.pinRequired.set(false);
    const error = vi.spyOn(toast, 'error').mockImplementation(() => {});
    mountDashboard({
      list_invoice_drafts: () => [],
      get_report_rows: () => {
        throw 'خطا در خواندن گزارش: disk I/O error';
      },
      list_invoices: () => [],
    });
    await settle();
    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();
    expect(error.mock.calls).toEqual([['خطا در خواندن گزارش: disk I/O error'], ['خطا در خواندن گزارش: disk I/O error']]);
  });
});

describe('the open invoices card', () => {
  it.each([
    [0, 0, null],
    [6, 6, null],
    [7, 6, 'و 1 فاکتور باز دیگر'],
    [9, 6, 'و 3 فاکتور باز دیگر'],
  ])('%i open invoices: %i rows, more line %j', async (count, rows, more) => {
    settingsStore.pinRequired.set(true);
    const drafts = Array.from({ length: count }, (_, i) => draft(i + 1));
    const page = mountDashboard({ list_invoice_drafts: () => drafts });
    await settle();
    expect(page.querySelectorAll('[data-open-invoice]')).toHaveLength(rows);
    expect(page.querySelector('[data-open-invoices] [data-more]')?.textContent ?? null).toBe(more);
    expect(page.querySelector('[data-open-invoices] [data-count]')?.textContent ?? null).toBe(count ? String(count) : null);
  });

  // Open invoices that could not be read are never said to be none: the card shows why, in place, and
  // a damaged shop file points to the restore.
  it.each([
    ['another failure', 'boom', false],
    ['a damaged file', 'خواندن فاکتورهای باز ناموفق بود: فایل پایگاه داده آسیب دیده است و خوانده نمیشود (database disk image is malformed)', true],
  ])('a failed load shows its text in the card, not the empty note: %s', async (_name, text, pointsToRestore) => {
    settingsStore.pinRequired.set(true);
    const error = vi.spyOn(toast, 'error').mockImplementation(() => {});
    const page = mountDashboard({
      list_invoice_drafts: () => {
        throw text;
      },
    });
    await settle();
    expect(page.querySelectorAll('[data-open-invoice]')).toHaveLength(0);
    expect(page.querySelector('[data-open-invoices]')?.textContent).not.toContain('فاکتور بازی نیست.');
    expect(page.querySelector('[data-open-invoices] [role="alert"]')?.textContent).toContain(text);
    expect(page.querySelector('[data-open-invoices] [data-damage-pointer]') !== null).toBe(pointsToRestore);
    expect(error).not.toHaveBeenCalled();
  });
});

describe('the amount masks', () => {
  it('start from local storage and store "1" or "0" on every press', async () => {
    localStorage.setItem('kilomark-hide-today', '1');
    settingsStore.pinRequired.set(false);
    const page = mountDashboard({
      list_invoice_drafts: () => [],
      get_report_rows: () => ({
        invoices: [{ kind: 'sale', at: duePoller.todayStart.current + 60, itemsAmount: 5000, discountAmount: 0, totalAmount: 5000, costAmount: 0, paidAmount: 5000 }],
        money: [],
        productSales: [],
      }),
      list_invoices: () => [],
    });
    await settle();
    const sales = () => page.querySelector('[data-sales]')?.textContent;
    const maskButton = (card: string) => page.querySelector<HTMLButtonElement>(`[${card}] button[aria-pressed]`)!;

    expect(sales()).toBe('*****');
    expect(page.querySelector('[data-sale-count]')?.textContent).toContain('1');
    expect(maskButton('data-today-money').getAttribute('aria-label')).toBe('نمایش مبلغهای امروز');
    expect(maskButton('data-today-invoices').getAttribute('aria-label')).toBe('پنهان کردن مبلغ فاکتورهای امروز');

    maskButton('data-today-money').click();
    flushSync();
    expect(sales()).toBe('5,000');
    expect(localStorage.getItem('kilomark-hide-today')).toBe('0');

    maskButton('data-today-invoices').click();
    flushSync();
    expect(localStorage.getItem('kilomark-hide-today-invoices')).toBe('1');
    expect(maskButton('data-today-invoices').getAttribute('aria-pressed')).toBe('true');
  });
});

describe('the plate search', () => {
  const vehicle = (id: number, plate: string, partyId: number | null = null): Vehicle =>
    vehicleRow({ id, plate, model: 'پژو 206', partyId });

  function plateFields(page: Element) {
    const byLabel = <E extends HTMLElement>(label: string) => page.querySelector<E>(`[aria-label="${label}"]`)!;
    return {
      first: byLabel<HTMLInputElement>('دو رقم اول پلاک'),
      letter: byLabel<HTMLButtonElement>('حرف پلاک'),
      second: byLabel<HTMLInputElement>('سه رقم پلاک'),
      region: byLabel<HTMLInputElement>('کد استان پلاک'),
      owner: page.querySelector<HTMLInputElement>('[data-owner-search]')!,
    };
  }
  const type = (input: HTMLInputElement, text: string) => {
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
  };
  const press = (element: HTMLElement, key: string, code = '') => {
    element.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true }));
    flushSync();
  };
  /** Types 12 ب 345 ایران 67, or only its first part. */
  function typePlate(page: Element, complete = true) {
    const plate = plateFields(page);
    type(plate.first, '12');
    if (!complete) return plate;
    press(plate.letter, 'ب', 'KeyF');
    type(plate.second, '34567');
    return plate;
  }
  const stub = () => document.body.querySelector<HTMLElement>('[data-dialog-stub]');

  async function dashboard(vehicles: Vehicle[]) {
    settingsStore.pinRequired.set(true);
    lookupCache.vehicles.set(vehicles);
    const page = mountDashboard({ list_invoice_drafts: () => [] });
    await settle();
    return page;
  }

  it('typing in the plate shuts the owner field; clearing the plate opens it again', async () => {
    const page = await dashboard([]);
    const plate = typePlate(page, false);
    expect(plate.owner.disabled).toBe(true);
    type(plate.first, '');
    expect(plate.owner.disabled).toBe(false);
  });

  it('Enter on the one matching vehicle writes its invoice; closing it clears the search and refocuses the plate', async () => {
    const page = await dashboard([vehicle(1, '12 ب 345 ایران 67', 40), vehicle(2, '12 ب 346 ایران 67')]);
    const plate = typePlate(page);
    expect(page.querySelectorAll('[data-match]')).toHaveLength(1);
    press(plate.region, 'Enter');
    await settle();
    expect(stub()?.dataset).toMatchObject({ kind: 'sale', vehicleId: '1', partyId: '40' });

    vi.useFakeTimers();
    stub()!.querySelector<HTMLButtonElement>('[data-close]')!.click();
    flushSync();
    await vi.advanceTimersByTimeAsync(0);
    flushSync();
    const after = plateFields(page);
    expect([after.first.value, after.second.value, after.region.value, after.owner.value]).toEqual(['', '', '', '']);
    expect(after.owner.disabled).toBe(false);
    expect(stub()).toBeNull();
    await vi.advanceTimersByTimeAsync(80);
    expect(document.activeElement).toBe(plateFields(page).first);
  });

  it('a complete plate two vehicles share lists both, and Enter does nothing', async () => {
    const page = await dashboard([vehicle(1, '12 ب 345 ایران 67'), vehicle(2, '12 ب 345 ایران 67'), vehicle(3, '12 ب 346 ایران 67')]);
    const plate = typePlate(page);
    expect([...page.querySelectorAll('[data-match]')].map((card) => card.getAttribute('data-match'))).toEqual(['1', '2']);
    press(plate.region, 'Enter');
    await settle();
    expect(stub()).toBeNull();
  });

  it('before the vehicle list is read, a complete plate is not called unregistered and Enter registers nothing', async () => {
    const page = await dashboard([]);
    expect(lookupCache.known('vehicles')).toBe(false);
    const plate = typePlate(page);
    expect(page.querySelector('[data-match-note="reading"]')?.textContent).toContain('فهرست خودروها در حال خواندن است');
    press(plate.region, 'Enter');
    await settle();
    expect(stub()).toBeNull();

    lookupCache.vehicles.set([vehicle(1, '12 ب 345 ایران 67', 40)]);
    flushSync();
    expect(page.querySelectorAll('[data-match]')).toHaveLength(1);
    press(plate.region, 'Enter');
    await settle();
    expect(stub()?.dataset).toMatchObject({ kind: 'sale', vehicleId: '1' });
  });

  it('an unknown complete plate: the note, Enter registers it, and saving it writes its invoice', async () => {
    const page = await dashboard([vehicle(2, '12 ب 346 ایران 67')]);
    const plate = typePlate(page);
    expect(page.querySelector('[data-match-note="unregistered"]')?.textContent).toContain('این خودرو هنوز ثبت نشده است.');
    press(plate.region, 'Enter');
    await settle();
    expect(stub()?.dataset.plate).toBe('12 ب 345 ایران 67');

    stub()!.querySelector<HTMLButtonElement>('[data-save]')!.click();
    await settle();
    expect(stub()?.dataset).toMatchObject({ kind: 'sale', vehicleId: '99' });
    expect(stub()?.dataset.partyId).toBeUndefined();
  });
});
