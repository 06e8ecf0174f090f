// Reads a workbook back the way a user's office program would: LibreOffice opens the file and writes
// every sheet to its own CSV (UTF-8, cells as shown, so money keeps its grouping style). Shared by the
// workbook writer's unit test (vitest) and the end-to-end settings test (node --test).
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';

// Every sheet (-1), comma separated, double quotes, UTF-8 (76), cells formatted as shown.
const CSV_FILTER = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1';

/** A CSV text as rows of fields: quoted fields may hold commas and line breaks. */
export function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') {
      row.push(field);
      field = '';
    } else if (c === '\n') {
      rows.push([...row, field]);
      row = [];
      field = '';
    } else if (c !== '\r') field += c;
  }
  if (field !== '' || row.length > 0) rows.push([...row, field]);
  return rows;
}

/**
 * Converts `file` with LibreOffice (its profile and the CSV files under `scratch`) and answers the
 * folder of CSV files and a reader of one sheet's rows by the sheet's name.
 */
export function workbookSheets(file, scratch) {
  const out = join(scratch, 'csv');
  const profile = `file://${join(scratch, 'profile')}`;
  const args = [`-env:UserInstallation=${profile}`, '--headless', '--convert-to', CSV_FILTER, '--outdir', out, file];
  const result = spawnSync('soffice', args, { encoding: 'utf8', timeout: 300_000 });
  if (result.error) {
    throw new Error(`soffice could not run (${result.error.message}); scripts/install-deps.sh installs it`);
  }
  if (result.status !== 0) throw new Error(`soffice failed (${result.status}): ${result.stderr}`);
  const stem = basename(file).replace(/\.xlsx$/i, '');
  return { folder: out, sheet: (name) => parseCsv(readFileSync(join(out, `${stem}-${name}.csv`), 'utf8')) };
}
