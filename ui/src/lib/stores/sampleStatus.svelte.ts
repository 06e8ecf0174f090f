// The sample shop's status, loaded once per page load, and the moves in and
// out of it. Opening or leaving reloads the page at home, so every list and
// store starts again from the other file.
import { announceDataChanged, appCommands, isDesktopShell } from '$lib/api';
import type { SampleStatus } from '$lib/api/types/settings';
import { routeHref } from '$lib/router';
import { observable } from './observable.svelte';

export const sampleStatus = observable<SampleStatus | null>(null);
/** True once the status has been asked for and answered (or failed); at once outside the shell. */
export const sampleStatusLoaded = observable(false);

let loading: Promise<void> | null = null;

/** Loads the status once per page load; a failure is ignored. */
export function loadSampleStatus(): Promise<void> {
  if (!isDesktopShell()) {
    sampleStatusLoaded.set(true);
    return Promise.resolve();
  }
  loading ??= appCommands
    .getSampleStatus()
    .then((status) => sampleStatus.set(status))
    .catch(() => {})
    .finally(() => sampleStatusLoaded.set(true));
  return loading;
}

/** Sets the address to home and reloads the page. */
export function reloadAtHome(): void {
  location.hash = routeHref('/');
  location.reload();
}

export async function openSampleShop(fresh = false): Promise<void> {
  await appCommands.openSample(fresh);
  reloadAtHome();
}

export async function leaveSampleShop(): Promise<void> {
  await appCommands.leaveSample();
  reloadAtHome();
}

/** Leaves the sample (if open) for the real, empty data without reloading; open lists reload. */
export async function chooseRealWork(): Promise<void> {
  await appCommands.leaveSample();
  announceDataChanged();
  const status = sampleStatus.current;
  if (status) sampleStatus.set({ ...status, welcomeDue: false, active: false });
}
