// Reads a workbook back the way a user's office program would: LibreOffice opens the file and writes
// every sheet to its own CSV (UTF-8, cells as shown, so money keeps its grouping style). Shared by the
// workbook writer's unit test (vitest) and the end-to-end settings test (node --test).
import { execFileSync, spawnSync } from 'node:child_process';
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

/** Runs LibreOffice to convert `file` with `filter` into `out`, its profile under `scratch`. */
function convert(file, scratch, filter, out) {
  const profile = `file://${join(scratch, 'profile')}`;
  const args = [`-env:UserInstallation=${profile}`, '--headless', '--convert-to', filter, '--outdir', out, file];
  const result = spawnSync('soffice', args, { encoding: 'utf8', timeout: 300_000 });
  if (result.error) {
    throw new Error(`soffice could not run (${result.error.message}); scripts/install-deps.sh installs it`);
  }
  if (result.status !== 0) throw new Error(`soffice failed (${result.status}): ${result.stderr}`);
}

/**
 * Converts `file` with LibreOffice (its profile and the CSV files under `scratch`) and answers the
 * folder of CSV files and a reader of one sheet's rows by the sheet's name.
 */
export function workbookSheets(file, scratch) {
  const out = join(scratch, 'csv');
  convert(file, scratch, CSV_FILTER, out);
  const stem = basename(file).replace(/\.xlsx$/i, '');
  return { folder: out, sheet: (name) => parseCsv(readFileSync(join(out, `${stem}-${name}.csv`), 'utf8')) };
}

/**
 * The sheets as LibreOffice lays them out: it opens `file`, saves it as an OpenDocument spreadsheet, and
 * each table's name is answered with whether its style runs right to left.
 */
export function workbookSheetDirections(file, scratch) {
  const out = join(scratch, 'ods');
  convert(file, scratch, 'ods', out);
  const ods = join(out, basename(file).replace(/\.xlsx$/i, '.ods'));
  const read = 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("content.xml").decode())';
  const content = execFileSync('python3', ['-c', read, ods], { encoding: 'utf8', maxBuffer: 1 << 30 });
  const rightToLeft = new Set(
    [...content.matchAll(/<style:style style:name="([^"]+)" style:family="table"[^>]*>(.*?)<\/style:style>/g)]
      .filter((match) => match[2].includes('style:writing-mode="rl-tb"'))
      .map((match) => match[1]),
  );
  return [...content.matchAll(/<table:table table:name="([^"]*)" table:style-name="([^"]*)"/g)].map((match) => ({
    name: match[1],
    rightToLeft: rightToLeft.has(match[2]),
  }));
}
