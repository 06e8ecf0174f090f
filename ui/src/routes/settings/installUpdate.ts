// Downloads and installs an update with progress, then starts the program again; a program the package
// manager installed gets the verified package to install instead.
import { downloadAndInstall, restartApp, type AvailableUpdate } from '$lib/api/updater';
import type { UpdateProgress } from './updateProgress';

export interface UpdaterOperations {
  downloadAndInstall: typeof downloadAndInstall;
  restartApp: typeof restartApp;
}

/**
 * Does nothing without an update. A failure reaches the caller; nothing is restarted then. Answers the
 * verified package's path when the package manager must install it (nothing is restarted then either).
 */
export async function installUpdate(
  update: AvailableUpdate | null,
  onProgress: (progress: UpdateProgress) => void,
  updater: UpdaterOperations = { downloadAndInstall, restartApp },
): Promise<{ package: string } | null> {
  if (!update) return null;
  let downloaded = 0;
  let total = 0;
  const answer = await updater.downloadAndInstall(update, (event) => {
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
  if (answer) return answer;
  onProgress({ stage: 'done', downloaded, total });
  await updater.restartApp();
  return null;
}
