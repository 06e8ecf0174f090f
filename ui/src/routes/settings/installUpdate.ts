// Downloads and installs an update with progress, then starts the program again.
import { downloadAndInstall, restartApp, type AvailableUpdate } from '$lib/api/updater';
import type { UpdateProgress } from './updateProgress';

export interface UpdaterOperations {
  downloadAndInstall: typeof downloadAndInstall;
  restartApp: typeof restartApp;
}

/** Does nothing without an update. A failure reaches the caller; nothing is restarted then. */
export async function installUpdate(
  update: AvailableUpdate | null,
  onProgress: (progress: UpdateProgress) => void,
  updater: UpdaterOperations = { downloadAndInstall, restartApp },
): Promise<void> {
  if (!update) return;
  let downloaded = 0;
  let total = 0;
  await updater.downloadAndInstall(update, (event) => {
    if (event.event === 'Started') {
      total = event.data.contentLength ?? 0;
      downloaded = 0;
      onProgress({ stage: 'downloading', downloaded, total });
    } else if (event.event === 'Progress') {
      downloaded += event.data.chunkLength;
      onProgress({ stage: 'downloading', downloaded, total });
    } else {
      onProgress({ stage: 'installing', downloaded, total });
    }
  });
  onProgress({ stage: 'done', downloaded, total });
  await updater.restartApp();
}
