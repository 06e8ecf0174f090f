// The spreadsheet file of every record: the nine sheets, their parts and one stored ZIP container.
import type { ExportDocument } from '$lib/api/types';
import { exportSheets, type ExportContext } from './exportSheets';
import {
  contentTypesXml,
  rootRelationshipsXml,
  stylesXml,
  workbookRelationshipsXml,
  workbookXml,
  worksheetPath,
} from './packageParts';
import { worksheetXml, type Sheet } from './sheet';
import { cleanSheetNames } from './sheetNames';
import { storedZip } from './storedZip';

/** The workbook's bytes for sheets whose names may still need cleaning. */
export function workbookBytes(sheets: Sheet[]): Uint8Array {
  const names = cleanSheetNames(sheets.map((sheet) => sheet.name));
  const named = sheets.map((sheet, i) => ({ ...sheet, name: names[i] }));
  const encoder = new TextEncoder();
  const part = (name: string, text: string) => ({ name, data: encoder.encode(text) });
  return storedZip([
    part('[Content_Types].xml', contentTypesXml(named.length)),
    part('_rels/.rels', rootRelationshipsXml()),
    part('xl/workbook.xml', workbookXml(named)),
    part('xl/_rels/workbook.xml.rels', workbookRelationshipsXml(named.length)),
    part('xl/styles.xml', stylesXml()),
    ...named.map((sheet, i) => part(worksheetPath(i + 1), worksheetXml(sheet))),
  ]);
}

/** The export document and its context → the bytes of the .xlsx file. */
export function xlsxWriter(document: ExportDocument, context: ExportContext): Uint8Array {
  return workbookBytes(exportSheets(document, context));
}
