export { exportWorkbook, exportPercent, type ExportProgress } from './workbookExport';
