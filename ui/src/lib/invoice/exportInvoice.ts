// Saving a stored invoice as a PDF file (one A4 page per drawn page) or as one
// JPEG picture (the single tall drawing). The core inspects the file, asks
// where to save it and writes it.
import { appCommands } from '$lib/api';
import type { InvoiceDetail } from '$lib/api/types/invoices';
import { kindTitle } from './drawingInput';
import { encodeJpeg } from './jpeg';
import { pdfWriter } from './pdfWriter';
import { drawInvoice } from './renderer';
import { measureStep } from './timing';

export type InvoiceFileFormat = 'pdf' | 'jpg';

/** "فاکتور فروش 12 - <party name>"; the core cleans it and adds the extension. */
export function invoiceFileStem(invoice: InvoiceDetail): string {
  const stem = `${kindTitle(invoice.kind)} ${invoice.number}`;
  return invoice.partyName ? `${stem} - ${invoice.partyName}` : stem;
}

/** The bytes of the invoice's file in the format. */
export async function invoiceFileBytes(invoice: InvoiceDetail, format: InvoiceFileFormat): Promise<Uint8Array> {
  const started = performance.now();
  const pages = await drawInvoice(invoice, format === 'pdf');
  const drawn = measureStep('kilomark-invoice-draw', started);
  const images = await Promise.all(pages.map(encodeJpeg));
  const encoded = measureStep('kilomark-invoice-encode', drawn);
  const data = format === 'pdf' ? pdfWriter(images, invoiceFileStem(invoice)) : images[0].bytes;
  measureStep('kilomark-invoice-write', encoded);
  return data;
}

/** The saved file's path, or null when the user cancelled the save dialog. */
export async function exportInvoice(invoice: InvoiceDetail, format: InvoiceFileFormat): Promise<string | null> {
  const data = await invoiceFileBytes(invoice, format);
  const started = performance.now();
  const saved = await appCommands.saveExportFile(invoiceFileStem(invoice), format, data);
  measureStep('kilomark-invoice-save', started);
  return saved;
}
