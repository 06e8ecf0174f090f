// The update stores shared by the frame and the settings page: the newer version the updater found and
// whether a check has finished. The frame checks once per page load, after "app-ready", so the window
// is shown without waiting on the network.
import { isDesktopShell } from '$lib/api';
import { checkUpdate, type AvailableUpdate } from '$lib/api/updater';
import { observable } from './observable.svelte';

export const availableUpdate = observable<AvailableUpdate | null>(null);
/** True after a check that finished without error. */
export const updateChecked = observable(false);

/** Asks the updater for a newer version; null when the running one is the newest. Rejects on failure. */
export function checkForUpdate(): Promise<AvailableUpdate | null> {
  return checkUpdate();
}

let started = false;

/** The start-up check: once per page load; a failure (no network, no answer) leaves both stores as they were. */
export function startUpdateCheck(check: () => Promise<AvailableUpdate | null> = checkForUpdate): void {
  if (started || !isDesktopShell()) return;
  started = true;
  check().then(
    (update) => {
      if (update) availableUpdate.set(update);
      updateChecked.set(true);
    },
    () => {},
  );
}
