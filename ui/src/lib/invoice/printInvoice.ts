// Printing a stored invoice: its pages as JPEG pictures in a hidden sheet that
// only the print style shows (a live canvas would print as a black box).
import { appCommands } from '$lib/api';
import type { InvoiceDetail } from '$lib/api/types/invoices';
import { ENCODE_FAILED, jpegDataUrl } from './jpeg';
import { drawInvoice } from './renderer';
import { measureStep } from './timing';

export const PRINT_SHEET_ID = 'print-sheet';

/** The print sheet, made the first time and reused after. */
export function printSheet(): HTMLElement {
  let sheet = document.getElementById(PRINT_SHEET_ID);
  if (!sheet) {
    sheet = document.createElement('div');
    sheet.id = PRINT_SHEET_ID;
    document.body.appendChild(sheet);
  }
  return sheet;
}

/** Fills the sheet with the invoice's pages, every picture decoded. */
export async function preparePrintSheet(invoice: InvoiceDetail): Promise<HTMLElement> {
  const started = performance.now();
  const pages = await drawInvoice(invoice, true);
  const drawn = measureStep('kilomark-invoice-draw', started);
  const images = pages.map((page) => {
    const image = document.createElement('img');
    image.alt = '';
    image.src = jpegDataUrl(page);
    return image;
  });
  // A picture the web view cannot decode would print as an empty page.
  await Promise.all(images.map((image) => image.decode())).catch(() => {
    throw ENCODE_FAILED;
  });
  measureStep('kilomark-invoice-encode', drawn);
  const sheet = printSheet();
  sheet.replaceChildren(...images);
  return sheet;
}

/** Finishes when the print dialog has closed (or the page has been handed to the printer). */
export async function printInvoice(invoice: InvoiceDetail): Promise<void> {
  await preparePrintSheet(invoice);
  await appCommands.printPage();
}
