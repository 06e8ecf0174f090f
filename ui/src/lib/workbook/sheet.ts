// The description of one sheet and the worksheet part written from it.
import { columnLetters, escapeXml, XML_DECLARATION } from './xmlText';

export type ColumnFormat = 'money' | 'number' | 'text';
export type CellValue = number | string | null;

export interface Column {
  header: string;
  /** In the spreadsheet's character units. */
  width: number;
  /** No format means text. */
  format?: ColumnFormat;
}

export interface Sheet {
  name: string;
  columns: Column[];
  rows: CellValue[][];
}

export const MAIN_NAMESPACE = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';

const HEADER_STYLE = 1;
const MONEY_STYLE = 2;

/** The letters of the last column; A for a sheet without columns. */
export function lastColumnLetters(sheet: Sheet): string {
  return columnLetters(Math.max(sheet.columns.length - 1, 0));
}

/** "A1:" and the bottom-right corner: the header row and every data row. */
export function usedRange(sheet: Sheet): string {
  return `A1:${lastColumnLetters(sheet)}${sheet.rows.length + 1}`;
}

/** A text cell; blanks at either end are kept by the preserve attribute. */
function inlineText(reference: string, text: string): string {
  const escaped = escapeXml(text);
  const preserve = /^\s|\s$/.test(escaped) ? ' xml:space="preserve"' : '';
  return `<c r="${reference}" t="inlineStr"><is><t${preserve}>${escaped}</t></is></c>`;
}

/** One cell, or nothing for an empty value. Numbers stay numbers only outside text columns. */
export function cellXml(reference: string, value: CellValue, format: ColumnFormat | undefined): string {
  if (value === null || value === '') return '';
  if (typeof value === 'number' && Number.isFinite(value) && format !== undefined && format !== 'text') {
    const style = format === 'money' ? ` s="${MONEY_STYLE}"` : '';
    return `<c r="${reference}"${style}><v>${String(value)}</v></c>`;
  }
  return inlineText(reference, String(value));
}

function headerRow(sheet: Sheet): string {
  const cells = sheet.columns
    .map((column, i) => {
      const reference = `${columnLetters(i)}1`;
      return `<c r="${reference}" s="${HEADER_STYLE}" t="inlineStr"><is><t>${escapeXml(column.header)}</t></is></c>`;
    })
    .join('');
  return `<row r="1">${cells}</row>`;
}

function dataRow(sheet: Sheet, values: CellValue[], r: number): string {
  const cells = sheet.columns
    .map((column, c) => cellXml(`${columnLetters(c)}${r}`, values[c] ?? null, column.format))
    .join('');
  return `<row r="${r}">${cells}</row>`;
}

/** The worksheet part: right to left, the header row frozen and shaded, a filter when there are rows. */
export function worksheetXml(sheet: Sheet): string {
  const range = usedRange(sheet);
  const columns = sheet.columns
    .map((column, i) => `<col min="${i + 1}" max="${i + 1}" width="${column.width}" customWidth="1"/>`)
    .join('');
  const rows = sheet.rows.map((values, i) => dataRow(sheet, values, i + 2)).join('');
  return (
    XML_DECLARATION +
    `<worksheet xmlns="${MAIN_NAMESPACE}">` +
    `<dimension ref="${range}"/>` +
    '<sheetViews><sheetView rightToLeft="1" workbookViewId="0">' +
    '<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>' +
    '<selection pane="bottomLeft" activeCell="A2" sqref="A2"/></sheetView></sheetViews>' +
    '<sheetFormatPr defaultRowHeight="18"/>' +
    `<cols>${columns}</cols>` +
    `<sheetData>${headerRow(sheet)}${rows}</sheetData>` +
    (sheet.rows.length > 0 ? `<autoFilter ref="${range}"/>` : '') +
    '</worksheet>'
  );
}
