// The first-run setup's save, in order; the first failure stops the rest and
// reaches the caller (steps already done stay done).
import { appCommands } from '$lib/api';
import type { CurrencyUnit } from '$lib/api/types/settings';
import { settingsStore, type SettingsStore } from '$lib/stores/settingsStore.svelte';

export interface SetupValues {
  name: string;
  phone: string;
  address: string;
  note: string;
  currency: CurrencyUnit;
}

export async function saveSetup(values: SetupValues, store: SettingsStore = settingsStore): Promise<void> {
  await store.saveTarvoName(values.name);
  await appCommands.setInvoiceDetails(values.phone, values.address, values.note);
  await store.saveCurrencyUnit(values.currency);
  await appCommands.finishSetup();
}
