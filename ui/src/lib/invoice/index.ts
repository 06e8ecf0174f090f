// The invoice: its form, lines, payments and checks, the open invoices, the viewer, and the invoice on
// paper (drawing, printing and the PDF and picture files).
export { amountInWords } from './words';
export { drawInvoice, invoiceRenderer } from './renderer';
export { exportInvoice, invoiceFileStem, type InvoiceFileFormat } from './exportInvoice';
export { printInvoice, PRINT_SHEET_ID } from './printInvoice';
export { pdfWriter, type PageImage } from './pdfWriter';
export { kindTitle } from './drawingInput';
