import { describe, expect, it } from 'vitest';
import type { SafeStorage } from '$lib/stores/settingsStore.svelte';
import { readMask, writeMask } from './amountMasks';

const memory = (entries: Record<string, string> = {}): SafeStorage & { entries: Record<string, string> } => ({
  entries,
  read: (key) => entries[key] ?? null,
  write: (key, value) => void (entries[key] = value),
});

describe('the amount masks in local storage', () => {
  it.each([
    ['"1" is masked', '1', true],
    ['"0" is shown', '0', false],
    ['nothing stored is shown', undefined, false],
    ['anything else is shown', 'true', false],
  ])('%s', (_name, stored, want) => {
    const storage = memory(stored === undefined ? {} : { 'kilomark-hide-today': stored, 'kilomark-hide-today-invoices': stored });
    expect([readMask('today', storage), readMask('invoices', storage)]).toEqual([want, want]);
  });

  it('each mask writes its own key, "1" or "0"', () => {
    const storage = memory();
    writeMask('today', true, storage);
    writeMask('invoices', false, storage);
    expect(storage.entries).toEqual({ 'kilomark-hide-today': '1', 'kilomark-hide-today-invoices': '0' });
    writeMask('today', false, storage);
    expect(storage.entries['kilomark-hide-today']).toBe('0');
  });
});
