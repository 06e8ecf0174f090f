// Backups and restores.
import type { Id, UnixSeconds } from './record';

/** The running restore's stage and the pages its current copy has done (0 of 0 while not known). */
export interface RestoreProgress {
  running: boolean;
  stage: 'checking' | 'staging' | 'safetyCopy' | 'copying' | null;
  done: number;
  total: number;
}

export interface BackupSetting {
  destination: string;
  /** What the home page must say that only the core knows (a failure the history could not take, a shop changed over several starts without a backup), whatever the clock says. */
  alert: string | null;
}

export interface BackupHistoryEntry {
  id: Id;
  destination: string;
  createdAt: UnixSeconds;
  success: boolean;
  message: string;
}

export interface BackupResult {
  success: boolean;
  message: string;
  destination: string;
}
