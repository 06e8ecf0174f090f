export { exportFileName, exportWorkbook } from './exportWorkbook';
export { xlsxWriter } from './xlsxWriter';
export type { ExportContext } from './exportSheets';
