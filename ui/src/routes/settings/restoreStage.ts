// What the restore dialog says of the core's progress: the stage in Persian, its place among the four, and
// how much of the stage's page copy is done (null while the stage has no count).
import type { RestoreProgress } from '$lib/api/types/backup';

const STAGES: Record<NonNullable<RestoreProgress['stage']>, string> = {
  checking: 'بررسی فایل پشتیبان',
  staging: 'آمادهسازی اطلاعات پشتیبان',
  safetyCopy: 'ساخت نسخه ایمنی از اطلاعات فعلی',
  copying: 'جایگزینی اطلاعات فعلی',
};
const ORDER = Object.keys(STAGES);

export interface RestoreStageLine {
  words: string;
  /** "مرحله 2 از 4" */
  step: string;
  /** 0..100, or null while not known. */
  percent: number | null;
}

export function restoreStageLine(progress: RestoreProgress | null): RestoreStageLine {
  const stage = progress?.stage ?? 'checking';
  const percent =
    progress && progress.total > 0 ? Math.min(100, Math.floor((progress.done * 100) / progress.total)) : null;
  return { words: STAGES[stage], step: `مرحله ${ORDER.indexOf(stage) + 1} از ${ORDER.length}`, percent };
}
