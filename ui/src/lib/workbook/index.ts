export { exportWorkbook, exportPercent } from './workbookExport';
