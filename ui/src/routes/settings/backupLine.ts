// The backup card's "last backup" part: only the newest history entry counts.
import type { BackupHistoryEntry } from '$lib/api';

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
