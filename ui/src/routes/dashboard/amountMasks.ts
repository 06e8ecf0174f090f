// The dashboard's two amount masks, kept in local storage as "1" (masked) or "0" (shown).
import { safeStorage, STORAGE_KEYS, type SafeStorage } from '$lib/stores/settingsStore.svelte';

export type AmountMask = 'today' | 'invoices';

export const MASK_KEYS: Record<AmountMask, string> = {
  today: STORAGE_KEYS.hideToday,
  invoices: STORAGE_KEYS.hideTodayInvoices,
};

export const MASKED_AMOUNT = '*****';

export const readMask = (mask: AmountMask, storage: SafeStorage = safeStorage()) => storage.read(MASK_KEYS[mask]) === '1';

export const writeMask = (mask: AmountMask, masked: boolean, storage: SafeStorage = safeStorage()) =>
  storage.write(MASK_KEYS[mask], masked ? '1' : '0');
