// The vehicles page over stand-in lists: the view chosen once when it opens, the due states by today's
// midnight, one search with Persian digits in both views, the line for matches beyond the 500 shown, and
// the whole list of reminders read only once a search needs it.
import { afterEach, describe, expect, it } from 'vitest';
import type { ServiceDue, Vehicle } from '$lib/api/types/vehicles';
import { duePoller, serviceWindowEnd } from '$lib/stores/duePoller.svelte';
import { lookupCache } from '$lib/stores/lookupCache.svelte';
import VehiclesPage from './VehiclesPage.svelte';
import { mountInBody, settle, settleAfterTimer, unmountAll } from '../../test/mounted';
import { installFakeShell } from '../../test/fakeShell';
import { serviceDueRow, vehicleRow } from '../../test/records';

afterEach(() => {
  unmountAll();
  lookupCache.vehicles.set([]);
  holdDues([]);
});

/** The poller as it stands once it has read `rows` for the page: the whole list and its summary. */
function holdDues(rows: ServiceDue[]) {
  const due = rows.filter((row) => row.dueAt < serviceWindowEnd(duePoller.todayStart.current));
  duePoller.serviceDueSummary.set({ count: rows.length, dueCount: due.length, first: due.slice(0, 4) });
  duePoller.serviceDues.set(rows);
  duePoller.serviceDuesLoaded.set(true);
}

const today = new Date(2024, 2, 10).getTime() / 1000;
const DAY = 86400;

const vehicle = (id: number, plate: string): Vehicle => vehicleRow({ id, plate, model: `خودرو ${id}` });

const due = (itemId: number, plate: string, dueAt: number): ServiceDue =>
  serviceDueRow({
    vehicleId: itemId, plate, title: 'تعویض روغن', itemId, doneAt: today - 30 * DAY, nextOdometer: 15000,
    lastOdometer: 10000, estimatedOdometer: 12000, dailyKm: 40, dueAt,
  });

function mountPage() {
  const { target } = mountInBody(VehiclesPage);
  const page = target.querySelector<HTMLElement>('[data-page="vehicles"]')!;
  const search = target.querySelector<HTMLInputElement>('input[aria-label="جستجوی خودرو"]')!;
  return {
    view: () => page.dataset.view,
    async type(text: string) {
      search.value = text;
      search.dispatchEvent(new Event('input', { bubbles: true }));
      await settle();
    },
    rows: (selector: string, attribute: string) =>
      [...target.querySelectorAll(selector)].map((row) => row.getAttribute(attribute)),
    text: () => target.textContent ?? '',
  };
}

describe('VehiclesPage', () => {
  it.each([
    { name: 'a reminder due within eight days opens the dues view', dueAt: today + 7 * DAY + DAY - 1, view: 'dues' },
    { name: 'reminders further away open the vehicle list', dueAt: today + 8 * DAY, view: 'vehicles' },
  ])('$name, and the view stays when the reminders change', async ({ dueAt, view }) => {
    duePoller.todayStart.set(today);
    holdDues([due(1, '12ب345-67', dueAt)]);
    const page = mountPage();
    expect(page.view()).toBe(view);
    holdDues(view === 'dues' ? [] : [due(1, '12ب345-67', today)]);
    await settle();
    expect(page.view()).toBe(view);
  });

  it('marks each reminder late before tomorrow\'s midnight, soon within eight days, else later', () => {
    duePoller.todayStart.set(today);
    holdDues([
      due(1, '11ب111-11', today - DAY),
      due(2, '22ب222-22', today + DAY - 1),
      due(3, '33ب333-33', today + 3 * DAY),
      due(4, '44ب444-44', today + 10 * DAY),
    ]);
    const page = mountPage();
    expect(page.rows('[data-due-row]', 'data-due-state')).toEqual(['late', 'late', 'soon', 'later']);
    expect(page.text()).toContain('وقتش رسیده');
  });

  it('finds a plate fragment typed in Persian digits in both views', async () => {
    duePoller.todayStart.set(today);
    lookupCache.vehicles.set([vehicle(1, '12ب345-67'), vehicle(2, '55د999-11')]);
    holdDues([due(1, '12ب345-67', today), due(2, '55د999-11', today)]);
    const page = mountPage();
    expect(page.view()).toBe('dues');
    await page.type('۳۴۵');
    expect(page.rows('[data-due-row]', 'data-due-row')).toEqual(['1']);
    const vehiclesSegment = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'خودروها')!;
    vehiclesSegment.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' }));
    vehiclesSegment.click();
    await settle();
    expect(page.view()).toBe('vehicles');
    expect(page.rows('[data-vehicle-row]', 'data-vehicle-row')).toEqual(['1']);
  });

  it('tells how many vehicles lie beyond the 500 shown', () => {
    holdDues([]);
    lookupCache.vehicles.set(Array.from({ length: 501 }, (_, i) => vehicle(i + 1, `${10 + (i % 89)}ب${100 + i}-${10 + (i % 80)}`)));
    const page = mountPage();
    expect(page.view()).toBe('vehicles');
    expect(page.text()).toContain('1 خودرو دیگر — برای دیدنشان جستجو کنید.');
    expect(page.text()).not.toContain('2 خودرو دیگر');
  });

  it('opens the dues view on the first reminders alone and reads the whole list once a search needs it', async () => {
    duePoller.todayStart.set(today);
    duePoller.serviceDues.set([]);
    duePoller.serviceDuesLoaded.set(false);
    const all = Array.from({ length: 150 }, (_, i) => due(i + 1, `${10 + (i % 89)}ب${100 + i}-${10 + (i % 80)}`, today + i * 3600));
    all[129] = { ...all[129], title: 'تعویض تسمه تایم' };
    const shell = installFakeShell({
      get_service_due_summary: ({ first }) => ({ count: all.length, dueCount: all.length, first: all.slice(0, Number(first)) }),
      list_due_expenses: () => [],
      list_due_cheques: () => [],
      list_service_dues: () => all,
    });
    duePoller.serviceDueSummary.set({ count: all.length, dueCount: all.length, first: all.slice(0, 4) });
    const page = mountPage();
    await settleAfterTimer();
    expect(page.view()).toBe('dues');
    expect(page.rows('[data-due-row]', 'data-due-row').slice(0, 3)).toEqual(['1', '2', '3']);
    const asked = () => shell.calls.map((call) => call.name);
    expect(asked()).toContain('get_service_due_summary');
    expect(asked()).not.toContain('list_service_dues');

    await page.type('تسمه');
    await settleAfterTimer(2);
    expect(asked()).toContain('list_service_dues');
    expect(page.rows('[data-due-row]', 'data-due-row')).toEqual(['130']);
  });
});
