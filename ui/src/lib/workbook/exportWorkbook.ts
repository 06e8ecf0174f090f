// The spreadsheet export of every record, started from the settings page.
import { appCommands } from '$lib/api';
import { settingsStore } from '$lib/stores/settingsStore.svelte';
import { formatDate } from '$lib/format';
import { xlsxWriter } from './xlsxWriter';

/** "<business name> - 1403-01-09"; the core adds the extension and cleans the name. */
export function exportFileName(tarvoName: string, now: number): string {
  return `${tarvoName} - ${formatDate(now).replaceAll('/', '-')}`;
}

/**
 * Reads every record, writes the workbook and hands it to the save dialog. Answers the saved path, or
 * null when the user cancelled; a failure of either command rejects with the core's text.
 */
export async function exportWorkbook(): Promise<string | null> {
  const document = await appCommands.exportRecords();
  const now = Math.floor(Date.now() / 1000);
  const tarvoName = settingsStore.tarvoName.current;
  const bytes = xlsxWriter(document, { tarvoName, currencyLabel: settingsStore.currencyLabel.current, now });
  return appCommands.saveExportFile(exportFileName(tarvoName, now), 'xlsx', bytes);
}
