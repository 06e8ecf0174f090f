import { describe, expect, it } from 'vitest';
import type { BackupHistoryEntry } from '$lib/api/types/backup';
import { dailyBackupFailing, formatBackupTime, lastBackupLine } from './backupLine';

const entry = (id: number, createdAt: number, success: boolean): BackupHistoryEntry => ({
  id,
  destination: `/backups/kilomark-${id}.db`,
  createdAt,
  success,
  message: '',
});
const stamp = (createdAt: number) => `T${createdAt}`;

describe('lastBackupLine', () => {
  it.each([
    ['no history shows nothing', [], null],
    ['a successful newest entry', [entry(2, 200, true), entry(1, 100, false)], { failed: false, text: ' آخرین: T200' }],
    [
      'a failed newest entry is marked even when older ones succeeded',
      [entry(3, 300, false), entry(2, 200, true)],
      { failed: true, text: ' آخرین: T300 (ناموفق)' },
    ],
  ] as const)('%s', (_name, history, want) => {
    expect(lastBackupLine(history, stamp)).toEqual(want);
  });

  it('writes the time in Persian with Latin digits', () => {
    const text = formatBackupTime(Date.UTC(2025, 2, 20, 8, 30) / 1000);
    expect(text).toMatch(/1403/);
    expect(text).not.toMatch(/[\u06F0-\u06F9]/);
  });
});

describe('dailyBackupFailing', () => {
  const day = 86400;
  const now = 100 * day;
  it.each([
    ['no history', [], false],
    ['the newest succeeded', [entry(2, now - 10, true), entry(1, now - 5 * day, false)], false],
    ['failing for three days exactly', [entry(2, now - day, false), entry(1, now - 3 * day, true)], false],
    ['failing for more than three days', [entry(2, now - day, false), entry(1, now - 3 * day - 1, true)], true],
    ['never succeeded, failing since four days', [entry(2, now - day, false), entry(1, now - 4 * day, false)], true],
    ['never succeeded, failing since today', [entry(1, now - 600, false)], false],
    [
      'a success dated a year ahead does not hide the failures',
      [entry(3, now + 365 * day, true), entry(2, now - day, false), entry(1, now - 5 * day, true)],
      true,
    ],
    // The history comes newest date first; a clock that ran a year ahead stamped entry 1 a year early
    // (its date has since passed), and it was set right before the entries made after it.
    [
      'an older success stamped by a clock a year ahead does not hide the newest failure',
      [entry(1, now - day, true), entry(3, now - 2 * day, false), entry(2, now - 5 * day, true)],
      true,
    ],
    [
      'an older failure stamped by a clock a year ahead is not the newest entry',
      [entry(1, now - day, false), entry(2, now - 4 * day, true)],
      false,
    ],
  ] as const)('%s', (_name, history, want) => {
    expect(dailyBackupFailing(history, now)).toBe(want);
  });
});
