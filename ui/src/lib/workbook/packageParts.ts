// The fixed parts around the worksheets: content types, relationships, the workbook and its styles.
import { lastColumnLetters, MAIN_NAMESPACE, type Sheet } from './sheet';
import { escapeXml, XML_DECLARATION } from './xmlText';

const RELATIONSHIPS_NAMESPACE = 'http://schemas.openxmlformats.org/package/2006/relationships';
const CONTENT_TYPES_NAMESPACE = 'http://schemas.openxmlformats.org/package/2006/content-types';
const DOCUMENT_RELATIONSHIPS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const OFFICE_DOCUMENT_TYPE = `${DOCUMENT_RELATIONSHIPS}/officeDocument`;
const WORKSHEET_TYPE = `${DOCUMENT_RELATIONSHIPS}/worksheet`;
const STYLES_TYPE = `${DOCUMENT_RELATIONSHIPS}/styles`;

export const worksheetPath = (i: number) => `xl/worksheets/sheet${i}.xml`;

export function contentTypesXml(sheetCount: number): string {
  let sheets = '';
  for (let i = 1; i <= sheetCount; i++) {
    sheets +=
      `<Override PartName="/${worksheetPath(i)}" ` +
      'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>';
  }
  return (
    XML_DECLARATION +
    `<Types xmlns="${CONTENT_TYPES_NAMESPACE}">` +
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
    '<Default Extension="xml" ContentType="application/xml"/>' +
    '<Override PartName="/xl/workbook.xml" ' +
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
    sheets +
    '<Override PartName="/xl/styles.xml" ' +
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>' +
    '</Types>'
  );
}

export function rootRelationshipsXml(): string {
  return (
    XML_DECLARATION +
    `<Relationships xmlns="${RELATIONSHIPS_NAMESPACE}">` +
    `<Relationship Id="rId1" Type="${OFFICE_DOCUMENT_TYPE}" Target="xl/workbook.xml"/>` +
    '</Relationships>'
  );
}

export function workbookRelationshipsXml(sheetCount: number): string {
  let sheets = '';
  for (let i = 1; i <= sheetCount; i++) {
    sheets += `<Relationship Id="rId${i}" Type="${WORKSHEET_TYPE}" Target="worksheets/sheet${i}.xml"/>`;
  }
  return (
    XML_DECLARATION +
    `<Relationships xmlns="${RELATIONSHIPS_NAMESPACE}">` +
    sheets +
    `<Relationship Id="rId${sheetCount + 1}" Type="${STYLES_TYPE}" Target="styles.xml"/>` +
    '</Relationships>'
  );
}

/** The filter range of a sheet as a defined name's text: 'name'!$A$1:$L$n, apostrophes doubled. */
function filterReference(sheet: Sheet): string {
  const quoted = `'${sheet.name.replace(/'/g, "''")}'`;
  return `${quoted}!$A$1:$${lastColumnLetters(sheet)}$${sheet.rows.length + 1}`;
}

/**
 * The workbook part. Each sheet with rows gets a hidden filter name whose localSheetId is that sheet's
 * position (from 0) among all the sheets, so it stays on its own sheet whichever others are empty.
 */
export function workbookXml(sheets: Sheet[]): string {
  const entries = sheets
    .map((sheet, i) => `<sheet name="${escapeXml(sheet.name)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`)
    .join('');
  const filters = sheets
    .map((sheet, position) =>
      sheet.rows.length > 0
        ? `<definedName name="_xlnm._FilterDatabase" localSheetId="${position}" hidden="1">` +
          `${escapeXml(filterReference(sheet))}</definedName>`
        : '',
    )
    .join('');
  return (
    XML_DECLARATION +
    `<workbook xmlns="${MAIN_NAMESPACE}" xmlns:r="${DOCUMENT_RELATIONSHIPS}">` +
    '<bookViews><workbookView activeTab="0"/></bookViews>' +
    `<sheets>${entries}</sheets>` +
    (filters !== '' ? `<definedNames>${filters}</definedNames>` : '') +
    '</workbook>'
  );
}

/** Tahoma 11; style 1 is the bold header on a shaded fill, style 2 money with grouped digits. */
export function stylesXml(): string {
  return (
    XML_DECLARATION +
    `<styleSheet xmlns="${MAIN_NAMESPACE}">` +
    '<numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0"/></numFmts>' +
    '<fonts count="2"><font><sz val="11"/><name val="Tahoma"/><family val="2"/></font>' +
    '<font><b/><sz val="11"/><name val="Tahoma"/><family val="2"/></font></fonts>' +
    '<fills count="3"><fill><patternFill patternType="none"/></fill>' +
    '<fill><patternFill patternType="gray125"/></fill>' +
    '<fill><patternFill patternType="solid"><fgColor rgb="FFE9E7EF"/><bgColor indexed="64"/></patternFill></fill>' +
    '</fills>' +
    '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>' +
    '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>' +
    '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>' +
    '<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1"/>' +
    '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>' +
    '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>' +
    '</styleSheet>'
  );
}
