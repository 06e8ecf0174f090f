// The spreadsheet export of every record, started from the settings page. The core writes the workbook
// straight from the database to the chosen file; the page only asks for it and follows its progress.
import { appCommands } from '$lib/api';
import type { ExportProgress } from '$lib/api/types/export';

/** How often the page asks how far the export is. */
export const PROGRESS_POLL_MS = 250;

/** The share of all rows written, 0 to 100. */
export function exportPercent(progress: ExportProgress): number {
  return progress.total > 0 ? Math.min(100, Math.floor((progress.done / progress.total) * 100)) : 0;
}

/**
 * Asks the core for the workbook and hands `onProgress` each state it reports while it writes. Answers
 * the saved path, or null when the user cancelled the dialog or stopped the export; a failure rejects
 * with the core's text.
 */
export async function exportWorkbook(
  onProgress: (progress: ExportProgress) => void,
  pollMs = PROGRESS_POLL_MS,
): Promise<string | null> {
  let finished = false;
  const result = appCommands.exportWorkbook().finally(() => {
    finished = true;
  });
  const follow = async () => {
    while (!finished) {
      await new Promise((next) => setTimeout(next, pollMs));
      if (finished) return;
      const progress = await appCommands.getExportProgress().catch(() => null);
      if (!finished && progress?.running) onProgress(progress);
    }
  };
  void follow();
  return result;
}
