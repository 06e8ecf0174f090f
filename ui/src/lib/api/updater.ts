// The desktop shell's updater, for the settings page: look for a newer version, then download and
// install it with progress, then start the program again.
import { shellBridge } from './bridge';
import { errorText } from './invoke';

/** A newer version the update server offers. */
export interface AvailableUpdate {
  version: string;
  currentVersion: string;
  /** The release notes. */
  body: string;
  date: string | null;
}

/** What the download reports, in order: Started once, Progress per chunk, Finished when all is read. */
export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export const UPDATER_PROGRESS_EVENT = 'kilomark-updater:progress';

async function shellCall<T>(name: string, args: object = {}): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) throw `${name} needs the desktop shell`;
  try {
    return (await bridge.invoke(name, args)) as T;
  } catch (reason) {
    throw errorText(reason);
  }
}

/**
 * The newer version, or null when the running one is the newest. Rejects with the updater's text; the
 * core gives up after its own time limit (30 s).
 */
export function checkUpdate(): Promise<AvailableUpdate | null> {
  return shellCall<AvailableUpdate | null>('shell:updater_check');
}

/**
 * What an install did: null when the new program is in place (a restart runs it); for a program the
 * package manager installed, the verified Debian package kept in the download folder for the owner.
 */
export type InstallAnswer = { package: string } | null;

/**
 * Downloads and installs the update the last check found, reporting each download event; resolves once
 * the new program is in place or its verified package kept, and rejects with the updater's text when
 * nothing was installed.
 */
export async function downloadAndInstall(
  update: Pick<AvailableUpdate, 'version'>,
  onEvent: (event: DownloadEvent) => void,
): Promise<InstallAnswer> {
  const bridge = shellBridge();
  if (!bridge) throw 'shell:updater_download_and_install needs the desktop shell';
  const unlisten = await bridge.listen(UPDATER_PROGRESS_EVENT, (payload) => onEvent(payload as DownloadEvent));
  try {
    return await shellCall<InstallAnswer>('shell:updater_download_and_install', { version: update.version });
  } finally {
    unlisten();
  }
}

/** Starts the program again; after an install, the new version starts. */
export function restartApp(): Promise<null> {
  return shellCall<null>('shell:restart');
}
