import { emitShellEvent, isDesktopShell, loadTarvoData } from '$lib/api';
import { settingsStore, type SettingsStore } from '$lib/stores/settingsStore.svelte';
import { startUpdateCheck } from '$lib/stores/updateCheck.svelte';

/** Page event that tells the core the interface has loaded. */
export const APP_READY_EVENT = 'app-ready';

let announced = false;

/**
 * The root layout's start: the window title, then, inside the shell, the
 * "app-ready" hand-over and the business data from the database. It does not
 * wait for a painted frame: a hidden window never gets animation frames.
 */
export function startInterface(store: SettingsStore = settingsStore): void {
  void store.applyWindowTitle(store.tarvoName.current);
  if (!isDesktopShell()) return;
  if (!announced) {
    announced = true;
    // For the interface benchmark (bench/ui): the moment of the hand-over.
    performance.mark('kilomark-app-ready');
    emitShellEvent(APP_READY_EVENT);
  }
  startUpdateCheck();
  // Background load: a failure keeps the values from local storage.
  loadTarvoData()
    .then((data) => store.refreshTarvoData(data))
    .catch(() => {});
}
