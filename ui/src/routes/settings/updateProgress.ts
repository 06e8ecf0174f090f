// What the version row shows while an update installs.

export type UpdateStage = 'downloading' | 'installing' | 'done';

export interface UpdateProgress {
  stage: UpdateStage;
  downloaded: number;
  /** The announced download size in bytes; 0 when the server announced none. */
  total: number;
}

export function progressPercent(progress: UpdateProgress): number {
  return progress.total > 0 ? Math.round((progress.downloaded / progress.total) * 100) : 0;
}

export function progressLine(progress: UpdateProgress): string {
  switch (progress.stage) {
    case 'downloading':
      return `${progress.total > 0 ? `${progressPercent(progress)}%` : '...'} — در حال دانلود`;
    case 'installing':
      return 'در حال نصب...';
    case 'done':
      return 'تمام شد — در حال راهاندازی مجدد...';
  }
}
