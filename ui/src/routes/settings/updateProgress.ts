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

/**
 * The progress line in two parts: the download figure ("50%", or "..." without a known size), which the
 * row isolates left to right so the Persian words cannot turn it around, and the words. Only the
 * download has a figure; the other lines are Persian words, whose closing dots must stay at their end.
 */
export function progressLineParts(progress: UpdateProgress): { figure: string | null; words: string } {
  switch (progress.stage) {
    case 'downloading':
      return { figure: progress.total > 0 ? `${progressPercent(progress)}%` : '...', words: 'در حال دانلود' };
    case 'installing':
      return { figure: null, words: 'در حال نصب...' };
    case 'done':
      return { figure: null, words: 'تمام شد — در حال راهاندازی مجدد...' };
  }
}
