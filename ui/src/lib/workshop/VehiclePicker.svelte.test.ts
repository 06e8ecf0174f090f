// The vehicle picker over a stand-in vehicle list: the keyboard cursor wraps and returns to the first row
// on every change of the search, Enter picks the row under it, and Enter on an empty list registers the
// typed plate and picks the vehicle saved.
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Vehicle } from '$lib/api/types/vehicles';
import { lookupCache } from '$lib/stores/lookupCache.svelte';
import { installFakeShell, uninstallShell } from '../../test/fakeShell';
import VehiclePicker from './VehiclePicker.svelte';
import { mountInBody, settle, unmountAll } from '../../test/mounted';
import { vehicleRow } from '../../test/records';

beforeEach(() => {
  Element.prototype.scrollIntoView ??= () => {};
});
afterEach(() => {
  unmountAll();
  uninstallShell();
  lookupCache.vehicles.set([]);
});

const vehicle = (id: number, plate: string, model: string): Vehicle => vehicleRow({ id, plate, model });

async function openPicker(vehicles: Vehicle[]) {
  lookupCache.vehicles.set(vehicles);
  const bound = $state<{ value: number | null }>({ value: null });
  const onpick = vi.fn();
  const { target } = mountInBody(VehiclePicker, {
    get value() { return bound.value; },
    set value(v: number | null) { bound.value = v; },
    partyId: 4,
    onpick,
  });
  target.querySelector<HTMLButtonElement>('[data-vehicle-picker] button')!.click();
  await settle();
  const search = document.querySelector<HTMLInputElement>('input[aria-label="جستجوی خودرو"]')!;
  return {
    bound,
    onpick,
    type(text: string) {
      search.value = text;
      search.dispatchEvent(new Event('input', { bubbles: true }));
      flushSync();
    },
    async press(key: string) {
      search.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      await settle();
    },
    cursorRow: () => document.querySelector('[data-vehicle-options] [role="option"].bg-s3')?.getAttribute('data-index'),
  };
}

const three = [vehicle(1, '12ب345-67', 'پژو'), vehicle(2, '22د111-11', 'پراید'), vehicle(3, '33ج222-22', 'پژو پارس')];

describe('VehiclePicker keyboard', () => {
  it.each([
    { name: 'Arrow Up on the first row goes to the last', keys: ['ArrowUp'], row: '2', picked: 3 },
    { name: 'Arrow Down past the last row comes back to the first', keys: ['ArrowDown', 'ArrowDown', 'ArrowDown'], row: '0', picked: 1 },
    { name: 'Arrow Down moves one row', keys: ['ArrowDown'], row: '1', picked: 2 },
  ])('$name', async ({ keys, row, picked }) => {
    const picker = await openPicker(three);
    expect(picker.cursorRow()).toBe('0');
    for (const key of keys) await picker.press(key);
    expect(picker.cursorRow()).toBe(row);
    await picker.press('Enter');
    expect(picker.bound.value).toBe(picked);
    expect(picker.onpick).toHaveBeenCalledWith(picked);
  });

  it('returns the cursor to the first row on every change of the search', async () => {
    const picker = await openPicker(three);
    await picker.press('ArrowUp');
    picker.type('پژو');
    expect(picker.cursorRow()).toBe('0');
    await picker.press('ArrowDown');
    expect(picker.cursorRow()).toBe('1');
    picker.type('پژو پ');
    expect(picker.cursorRow()).toBe('0');
    await picker.press('Enter');
    expect(picker.bound.value).toBe(3);
  });

  it('registers the typed plate on Enter when nothing matches, and picks the saved vehicle', async () => {
    const shell = installFakeShell({ list_parties: () => [], save_vehicle: () => 40 });
    const picker = await openPicker(three);
    picker.type(' 99 ');
    expect(document.querySelector('[data-vehicle-options]')?.textContent).toContain('خودرویی با این مشخصات پیدا نشد.');
    const register = [...document.querySelectorAll('button')].find((b) => b.textContent?.includes('ثبت خودرو جدید'));
    expect(register?.textContent?.trim()).toBe('ثبت خودرو جدید با پلاک «99»');

    await picker.press('Enter');
    const form = document.querySelector<HTMLFormElement>('form#vehicle-form');
    expect(form).not.toBeNull();
    form!.dispatchEvent(new Event('submit', { cancelable: true }));
    await settle();

    expect(shell.calls.find((call) => call.name === 'save_vehicle')?.args.input).toMatchObject({ id: null, plate: '99', partyId: 4 });
    expect(picker.bound.value).toBe(40);
    expect(picker.onpick).toHaveBeenCalledWith(40);
  });
});
