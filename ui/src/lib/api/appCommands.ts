// Wrappers of the settings, backup, sample-shop and shell commands. None of
// them raises the data-changed event except resetDatabase, which empties the
// shop's records, and restoreBackup, which replaces them (open lists must not
// stay stale); the ones that change the business data drop its cache.
import { toBytes, type Bytes } from './bytes';
import { announceDataChanged, invokeCommand as query, invokeMutation, isDesktopShell } from './invoke';
import { clearTarvoDataCache } from './tarvoData';
import type { BackupHistoryEntry, BackupResult, BackupSetting, RestoreProgress } from './types/backup';
import type { ExportDocument, ExportFormat, ExportProgress } from './types/export';
import type { CurrencyUnit, SampleStatus, SettingsPasswordStatus } from './types/settings';

/** Invokes a command and, once it has succeeded, drops the cached business data. */
async function clearing<T>(name: string, args: object = {}): Promise<T> {
  const reply = await query<T>(name, args);
  clearTarvoDataCache();
  return reply;
}

/** Empty or missing passcodes travel as null. */
const passcodeOrNull = (value: string | null | undefined) =>
  value === undefined || value === null || value === '' ? null : value;

// Business settings (get_tarvo_data is read through loadTarvoData)
export const setTarvoName = (name: string) => clearing<string>('set_tarvo_name', { name });
export const setInvoiceDetails = (phone: string, address: string, note: string) =>
  clearing<null>('set_invoice_details', { phone, address, note });
export const finishSetup = () => clearing<null>('finish_setup');
export const setCurrencyUnit = (unit: CurrencyUnit) => clearing<null>('set_currency_unit', { unit });
export const setWindowTitle = (title: string) => query<null>('set_window_title', { title });

// Settings passcode
export const getSettingsPasswordStatus = () =>
  query<SettingsPasswordStatus>('get_settings_password_status');
export const verifySettingsPassword = (password: string) =>
  query<boolean>('verify_settings_password', { password });
export const setSettingsPassword = (
  currentPassword?: string | null,
  newPassword?: string | null,
) =>
  query<null>('set_settings_password', {
    currentPassword: passcodeOrNull(currentPassword),
    newPassword: passcodeOrNull(newPassword),
  });

// Backups and restore
export const listBackupHistory = () => query<BackupHistoryEntry[]>('list_backup_history');
export const getBackupSetting = () => query<BackupSetting>('get_backup_setting');
export const setBackupDestination = (destination: string) =>
  query<null>('set_backup_destination', { destination });
export const runBackupNow = () => query<BackupResult>('run_backup_now');
export const getRestoreProgress = () => query<RestoreProgress>('get_restore_progress');
export async function restoreBackup(source: string): Promise<BackupResult> {
  const reply = await clearing<BackupResult>('restore_backup', { source });
  announceDataChanged();
  return reply;
}

// Sample shop
export const getSampleStatus = () => query<SampleStatus>('get_sample_status');
export const openSample = (fresh = false) => clearing<null>('open_sample', { fresh });
export const leaveSample = () => clearing<null>('leave_sample');

// Maintenance
export const resetDatabase = () => invokeMutation<null>('reset_database');

// Export files and shell services
export const exportRecords = () => query<ExportDocument>('export_records');
/** Answers the saved file's path, or null when the user cancelled the save dialog. */
export const saveExportFile = (fileName: string, format: ExportFormat, data: Bytes) =>
  query<string | null>('save_export_file', { fileName, format, data: toBytes(data) });
/** Writes the workbook of every record where the user chooses: the saved path, or null when cancelled. */
export const exportWorkbook = () => query<string | null>('export_workbook');
export const getExportProgress = () => query<ExportProgress>('get_export_progress');
export const cancelExport = () => query<null>('cancel_export');
export const openFileDirectory = (filePath: string) =>
  query<null>('open_file_directory', { filePath });

/** Outside the desktop shell the address opens in a new browser window instead. */
export async function openBrowserUrl(url: string): Promise<null> {
  if (isDesktopShell()) return query<null>('open_browser_url', { url });
  window.open(url, '_blank', 'noopener');
  return null;
}

/** Prints the page as its print style shows it: the print dialog, owned by the main window. */
export const printPage = () => query<null>('shell:print');
