// The backup card's "last backup" part: only the newest history entry counts.
import type { BackupHistoryEntry } from '$lib/api/types/backup';

const backupTime = new Intl.DateTimeFormat('fa-IR-u-nu-latn', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
});

export function formatBackupTime(createdAt: number): string {
  return backupTime.format(new Date(createdAt * 1000));
}

export interface LastBackup {
  failed: boolean;
  text: string;
}

/** The newest entry (the history comes newest first) as " آخرین: <date>", or null with no history. */
export function lastBackupLine(
  history: readonly BackupHistoryEntry[],
  format: (createdAt: number) => string = formatBackupTime,
): LastBackup | null {
  const newest = history[0];
  if (!newest) return null;
  const failed = !newest.success;
  return { failed, text: ` آخرین: ${format(newest.createdAt)}${failed ? ' (ناموفق)' : ''}` };
}

/** How long the daily backup may go without success before the home page says so. */
export const BACKUP_ALERT_AFTER_SECONDS = 3 * 86400;

/**
 * True when the newest made entry failed and no backup has succeeded for more than three days: since
 * the newest success, or since the first failure when none ever succeeded. Entries are taken in the
 * order they were made (by id), not by date: a clock that ran ahead and was set right dates older
 * entries after newer ones. An entry dated later than now has no time to measure from, so it does not
 * count, as in the daily backup's own rule.
 */
export function dailyBackupFailing(history: readonly BackupHistoryEntry[], now: number): boolean {
  const counted = history.filter((entry) => entry.createdAt <= now).sort((a, b) => b.id - a.id);
  if (counted.length === 0 || counted[0].success) return false;
  const lastSuccess = counted.find((entry) => entry.success);
  const since = lastSuccess ? lastSuccess.createdAt : counted[counted.length - 1].createdAt;
  return now - since > BACKUP_ALERT_AFTER_SECONDS;
}
