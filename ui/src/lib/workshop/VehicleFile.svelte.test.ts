// The vehicle file mounted in a DOM with the core's answers stubbed: what it
// shows of a file, its reload on every data change, and its closing on failure.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ServiceDue, VehicleFileReply, VehicleVisit } from '$lib/api/types/vehicles';
import { mountInBody, settle, unmountAll } from '../../test/mounted';

const getVehicleFile = vi.fn<(id: number) => Promise<VehicleFileReply>>();
const toastError = vi.fn();
vi.mock('$lib/api/shopCommands', () => ({ getVehicleFile: (id: number) => getVehicleFile(id) }));
vi.mock('$lib/components/toast', () => ({
  toast: { error: (text: string) => toastError(text), success: vi.fn(), warning: vi.fn(), action: vi.fn() },
}));

const { default: VehicleFile } = await import('./VehicleFile.svelte');
const { DATA_CHANGED_EVENT } = await import('$lib/api/invoke');

const NOW = Math.floor(Date.now() / 1000);
const DAY = 86400;

const due = (itemId: number, over: Partial<ServiceDue> = {}): ServiceDue => ({
  vehicleId: 1, plate: '12ب345-67', model: 'پژو', partyId: null, partyName: null, partyPhone: null,
  title: `سرویس ${itemId}`, invoiceId: 1, itemId, doneAt: NOW - 30 * DAY, odometer: 10000, nextOdometer: 15000,
  lastOdometer: 14000, estimatedOdometer: 14000, dailyKm: 40, dueAt: NOW + 25 * DAY, ...over,
});

const visit = (invoiceId: number, over: Partial<VehicleVisit> = {}): VehicleVisit => ({
  invoiceId, number: invoiceId, at: NOW - invoiceId * DAY, odometer: null, totalAmount: 1250000,
  status: 'active', note: '', items: [], ...over,
});

const reply = (over: Partial<VehicleFileReply> = {}): VehicleFileReply => ({
  vehicle: {
    id: 1, plate: '12ب345-67', model: 'پژو ۲۰۶', year: 1398, color: 'سفید', note: '', partyId: null,
    partyName: null, partyPhone: null, lastVisitAt: null, lastOdometer: null, visits: 0,
  },
  visits: [],
  dues: [],
  ...over,
});

beforeEach(() => {
  getVehicleFile.mockReset();
  toastError.mockReset();
});
afterEach(unmountAll);

async function openFile() {
  const onclose = vi.fn();
  mountInBody(VehicleFile as never, { id: 1, onclose });
  await settle();
  const dialog = () => document.querySelector('[data-vehicle-file]') as HTMLElement;
  return { onclose, dialog };
}

describe('VehicleFile', () => {
  it('reloads on every data change and shows the newest file', async () => {
    getVehicleFile.mockResolvedValueOnce(reply()).mockResolvedValueOnce(
      reply({ vehicle: { ...reply().vehicle, lastOdometer: 14000, visits: 1 }, visits: [visit(5)] }),
    );
    const { dialog } = await openFile();
    expect(dialog().dataset.ready).toBe('true');
    expect(dialog().querySelector('[data-vehicle-figures]')!.textContent).toContain('—');
    expect(dialog().querySelectorAll('[data-visit]')).toHaveLength(0);

    window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
    await settle();
    expect(getVehicleFile).toHaveBeenCalledTimes(2);
    expect(getVehicleFile).toHaveBeenLastCalledWith(1);
    expect(dialog().querySelector('[data-vehicle-figures]')!.textContent).toContain('14,000');
    expect(dialog().querySelectorAll('[data-visit]')).toHaveLength(1);
  });

  it.each([
    ['the first load fails', [null]],
    ['a reload after the file was shown fails', [reply(), null]],
  ])('%s: error toast with the text, and the file closes', async (_name, answers) => {
    for (const answer of answers) {
      if (answer) getVehicleFile.mockResolvedValueOnce(answer);
      else getVehicleFile.mockRejectedValueOnce(new Error('خودرو پیدا نشد'));
    }
    const { onclose } = await openFile();
    if (answers.length > 1) {
      expect(onclose).not.toHaveBeenCalled();
      window.dispatchEvent(new Event(DATA_CHANGED_EVENT));
      await settle();
    }
    expect(toastError).toHaveBeenCalledWith('خودرو پیدا نشد');
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  it('tints the next service chip in the danger colour only when due', async () => {
    for (const [dueAt, tinted] of [[NOW - DAY, true], [NOW, true], [NOW + 3 * DAY, false]] as const) {
      getVehicleFile.mockResolvedValueOnce(reply({ dues: [due(1, { dueAt })] }));
      const { dialog } = await openFile();
      const chip = dialog().querySelector('[data-due-state]')!;
      expect(chip.classList.contains('bg-down/15'), `dueAt ${dueAt - NOW}`).toBe(tinted);
      // One background only, so the tint is not hidden by the neutral one.
      expect([...chip.classList].filter((c) => c.startsWith('bg-'))).toHaveLength(1);
      if (tinted) expect(chip.textContent).toBe('وقتش رسیده');
      unmountAll();
    }
  });

  it('seven reminders: one on the gauge, five after it and a line for one more', async () => {
    const dues = Array.from({ length: 7 }, (_, i) => due(i + 1, { estimatedOdometer: 14600 }));
    getVehicleFile.mockResolvedValueOnce(reply({ dues }));
    const { dialog } = await openFile();
    const gauge = dialog().querySelector('[data-service-gauge]')!;
    expect(gauge.getAttribute('data-alert')).toBe('true');
    expect(gauge.querySelector('svg')!.getAttribute('aria-label')).toBe('400 کیلومتر مانده');
    const later = dialog().querySelector('[data-later-services]')!;
    expect(later.textContent).toContain('سرویس 6');
    expect(later.textContent).not.toContain('سرویس 7');
    expect(later.textContent).toContain('و 1 یادآوری دیگر');
  });

  it('lists cancelled visits faded with their badge', async () => {
    getVehicleFile.mockResolvedValueOnce(reply({ visits: [visit(2, { status: 'cancelled', odometer: 5000 }), visit(1)] }));
    const { dialog } = await openFile();
    const [cancelled, active] = dialog().querySelectorAll('[data-visit]');
    expect(cancelled.classList.contains('opacity-60')).toBe(true);
    expect(cancelled.textContent).toContain('باطل');
    expect(cancelled.textContent).toContain('5,000');
    expect(active.classList.contains('opacity-60')).toBe(false);
    expect(active.textContent).not.toContain('باطل');
  });
});
