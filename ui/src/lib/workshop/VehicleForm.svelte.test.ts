// The vehicle form mounted with a stand-in shell: what the year field shows and sends, and a new owner
// saved once even when the vehicle is refused and saved again.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Vehicle } from '$lib/api/types/vehicles';
import { toast } from '$lib/components/toast';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import VehicleForm from './VehicleForm.svelte';
import { mountInBody, settle, unmountAll } from '../../test/mounted';
import { vehicleRow } from '../../test/records';

afterEach(() => {
  unmountAll();
  uninstallShell();
});

function mountForm(props: { vehicle?: Vehicle; plate?: string }) {
  const onclose = vi.fn();
  mountInBody(VehicleForm, { ...props, onclose });
  const byId = (id: string) => document.getElementById(id) as HTMLInputElement;
  return {
    onclose,
    year: byId('vehicle-year'),
    type(input: HTMLInputElement, text: string) {
      input.value = text;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      flushSync();
    },
    byId,
    saveButton: () => document.querySelector<HTMLButtonElement>('button[form="vehicle-form"]')!,
    yearMessage: () => document.getElementById('vehicle-year-error')?.textContent?.trim() ?? null,
    async submit() {
      document.querySelector('form#vehicle-form')!.dispatchEvent(new Event('submit', { cancelable: true }));
      await settle();
    },
  };
}

const YEAR_MESSAGE = 'سال ساخت را چهار رقمی بنویسید، مثل 1398 یا 2017.';

describe('VehicleForm year field', () => {
  it.each([
    { typed: '1399', shown: '1399', year: 1399, refused: false },
    { typed: '2017', shown: '2017', year: 2017, refused: false },
    { typed: '۱۳۹۸', shown: '1398', year: 1398, refused: false },
    { typed: '13a9', shown: '139', year: 139, refused: true },
    { typed: '139', shown: '139', year: 139, refused: true },
    { typed: '2200', shown: '2200', year: 2200, refused: true },
    { typed: '0', shown: '', year: null, refused: false },
    { typed: 'abc', shown: '', year: null, refused: false },
    { typed: '', shown: '', year: null, refused: false },
  ])('$typed shows "$shown" and sends $year', async ({ typed, shown, year, refused }) => {
    const shell = installFakeShell({ save_vehicle: () => 5 });
    const form = mountForm({ plate: '12ب345-67' });
    form.type(form.year, typed);
    expect(form.year.value).toBe(shown);
    expect(form.yearMessage()).toBe(refused ? YEAR_MESSAGE : null);
    expect(form.saveButton().disabled).toBe(refused);
    await form.submit();
    const sent = shell.calls.filter((call) => call.name === 'save_vehicle');
    if (refused) expect(sent).toEqual([]);
    else expect(sent.map((call) => (call.args.input as Vehicle).year)).toEqual([year]);
  });

  it('shows an edited vehicle\'s year and sends null once it is emptied', async () => {
    const shell = installFakeShell({ save_vehicle: (args) => (args.input as Vehicle).id });
    const vehicle = vehicleRow({
      id: 9, plate: '12ب345-67', model: 'پراید', year: 1388, color: 'صورتی', note: '', partyId: 3,
      partyName: 'علی', partyPhone: null, lastVisitAt: null, lastOdometer: null, visits: 2,
    });
    const form = mountForm({ vehicle });
    expect(form.year.value).toBe('1388');
    form.type(form.year, '');
    await form.submit();
    expect(shell.calls.find((call) => call.name === 'save_vehicle')?.args.input).toMatchObject({ id: 9, year: null, color: 'صورتی', partyId: 3 });
    expect(form.onclose).toHaveBeenCalledWith(9);
  });
});

describe('VehicleForm new owner', () => {
  it('saves the owner once; a retry after a refused vehicle uses that customer', async () => {
    let vehicleRefused = true;
    const parties: unknown[] = [];
    const vehicles: unknown[] = [];
    const shell = installFakeShell({
      list_parties: () => [],
      save_party: (args) => {
        parties.push({ ...(args.input as object) });
        return 77;
      },
      save_vehicle: (args) => {
        vehicles.push({ ...(args.input as object) });
        if (vehicleRefused) throw 'خودرویی با این پلاک قبلاً ثبت شده است';
        return 12;
      },
    });
    const error = vi.spyOn(toast, 'error');
    const form = mountForm({ plate: '12ب345-67' });
    form.type(form.byId('vehicle-owner-name'), '  رضا محمدی ');
    form.type(form.byId('vehicle-owner-phone'), '09121234567');

    await form.submit();
    expect(error).toHaveBeenCalledWith('خودرویی با این پلاک قبلاً ثبت شده است');
    expect(form.onclose).not.toHaveBeenCalled();

    vehicleRefused = false;
    await form.submit();
    expect(parties).toEqual([
      { id: null, name: 'رضا محمدی', phone: '09121234567', address: '', note: '', kind: 'customer', openingBalance: 0 },
    ]);
    expect(vehicles).toMatchObject([{ partyId: 77 }, { partyId: 77, plate: '12ب345-67' }]);
    expect(form.onclose).toHaveBeenCalledWith(12);
    expect(shell.calls.filter((call) => call.name === 'save_party')).toHaveLength(1);
  });
});
