import { describe, expect, it } from 'vitest';
import { restoreStageLine } from './restoreStage';

describe('restoreStageLine', () => {
  it.each([
    { name: 'before the core has answered', progress: null, want: { words: 'بررسی فایل پشتیبان', step: 'مرحله 1 از 4', percent: null } },
    {
      name: 'a stage without a page count',
      progress: { running: true, stage: 'safetyCopy', done: 0, total: 0 } as const,
      want: { words: 'ساخت نسخه ایمنی از اطلاعات فعلی', step: 'مرحله 3 از 4', percent: null },
    },
    {
      name: 'a copy part done, rounded down so 100 means whole',
      progress: { running: true, stage: 'copying', done: 999, total: 1000 } as const,
      want: { words: 'جایگزینی اطلاعات فعلی', step: 'مرحله 4 از 4', percent: 99 },
    },
  ])('$name', ({ progress, want }) => {
    expect(restoreStageLine(progress)).toEqual(want);
  });
});
