// Saving and printing a stored invoice with the drawing and the core stubbed:
// what reaches the save command, the print sheet, and the failures of a page
// that cannot be made into a JPEG.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PageRaster } from './raster';
import { invoiceOf } from './testInvoice';

const drawInvoice = vi.fn<(invoice: unknown, paged: boolean) => Promise<PageRaster[]>>();
const saveExportFile = vi.fn<(name: string, format: string, data: Uint8Array) => Promise<string | null>>();
const printPage = vi.fn<() => Promise<null>>();
vi.mock('./renderer', () => ({ drawInvoice: (invoice: unknown, paged: boolean) => drawInvoice(invoice, paged) }));
vi.mock('$lib/api/appCommands', () => ({
  saveExportFile: (name: string, format: string, data: Uint8Array) => saveExportFile(name, format, data),
  printPage: () => printPage(),
}));

const { exportInvoice, invoiceFileStem } = await import('./exportInvoice');
const { printInvoice, PRINT_SHEET_ID } = await import('./printInvoice');
const { ENCODE_FAILED } = await import('./jpeg');

const JPEG = [0xff, 0xd8, 0xff, 0xe0, 1, 2, 3];
const PNG = [0x89, 0x50, 0x4e, 0x47, 1, 2, 3];

interface CanvasStub {
  blob?: 'none' | 'throws' | number[];
  dataUrl?: string;
}

/** A drawn page whose canvas answers as told. */
function page(height: number, stub: CanvasStub = {}): PageRaster {
  const canvas = {
    toBlob(done: (blob: Blob | null) => void, type: string, quality: number) {
      expect([type, quality]).toEqual(['image/jpeg', 0.92]);
      if (stub.blob === 'throws') throw new DOMException('The operation is insecure.', 'SecurityError');
      done(stub.blob === 'none' ? null : new Blob([new Uint8Array(stub.blob ?? [...JPEG, height & 0xff])]));
    },
    toDataURL(type: string, quality: number) {
      expect([type, quality]).toEqual(['image/jpeg', 0.92]);
      return stub.dataUrl ?? `data:image/jpeg;base64,page-${height}`;
    },
  } as unknown as HTMLCanvasElement;
  return { canvas, width: 1588, height };
}

const latin1 = (bytes: Uint8Array) => Array.from(bytes, (b) => String.fromCharCode(b)).join('');

beforeEach(() => {
  drawInvoice.mockReset();
  saveExportFile.mockReset();
  printPage.mockReset().mockResolvedValue(null);
  vi.spyOn(HTMLImageElement.prototype, 'decode').mockResolvedValue(undefined);
});
afterEach(() => {
  document.body.innerHTML = '';
});

describe('exportInvoice', () => {
  it('saves a PDF of the paged drawing, one picture per page, titled with the file name', async () => {
    drawInvoice.mockResolvedValue([page(2246), page(2246)]);
    saveExportFile.mockResolvedValue('/home/a/فاکتور فروش 12 - علی رضایی.pdf');
    const invoice = invoiceOf();
    await expect(exportInvoice(invoice, 'pdf')).resolves.toBe('/home/a/فاکتور فروش 12 - علی رضایی.pdf');
    expect(drawInvoice).toHaveBeenCalledWith(invoice, true);
    const [name, format, data] = saveExportFile.mock.calls[0];
    expect([name, format]).toEqual(['فاکتور فروش 12 - علی رضایی', 'pdf']);
    const text = latin1(data);
    expect(text.startsWith('%PDF-1.4\n')).toBe(true);
    expect(text).toContain('/Count 2 /Kids [4 0 R 7 0 R]');
    expect(text).toContain('/Width 1588 /Height 2246');
  });

  it('saves the single tall page as the JPEG bytes themselves; a cancelled dialog answers null', async () => {
    drawInvoice.mockResolvedValue([page(9000)]);
    saveExportFile.mockResolvedValue(null);
    await expect(exportInvoice(invoiceOf(), 'jpg')).resolves.toBeNull();
    expect(drawInvoice.mock.calls[0][1]).toBe(false);
    const [, format, data] = saveExportFile.mock.calls[0];
    expect(format).toBe('jpg');
    expect(Array.from(data)).toEqual([...JPEG, 9000 & 0xff]);
  });

  it.each([
    ['the canvas gives no picture', { blob: 'none' }],
    ['the canvas refuses to be read', { blob: 'throws' }],
    ['the web view answers another format', { blob: PNG }],
  ] as [string, CanvasStub][])('%s: fails with the message and saves nothing', async (_name, stub) => {
    drawInvoice.mockResolvedValue([page(2246), page(2246, stub)]);
    await expect(exportInvoice(invoiceOf(), 'pdf')).rejects.toBe(ENCODE_FAILED);
    expect(saveExportFile).not.toHaveBeenCalled();
  });

  it('passes the core refusal through unchanged', async () => {
    drawInvoice.mockResolvedValue([page(2246)]);
    saveExportFile.mockRejectedValue('فایل بزرگتر از حد مجاز است');
    await expect(exportInvoice(invoiceOf(), 'pdf')).rejects.toBe('فایل بزرگتر از حد مجاز است');
  });

  it.each([
    [{ kind: 'sale', number: 12, partyName: 'علی رضایی' }, 'فاکتور فروش 12 - علی رضایی'],
    [{ kind: 'sale', number: 7, partyName: null }, 'فاکتور فروش 7'],
    [{ kind: 'purchase', number: 3, partyName: 'پخش البرز' }, 'فاکتور خرید 3 - پخش البرز'],
    [{ kind: 'purchase', number: 4, partyName: '' }, 'فاکتور خرید 4'],
  ] as const)('file name of %o is %s', (extra, stem) => {
    expect(invoiceFileStem(invoiceOf(extra as never))).toBe(stem);
  });
});

describe('printInvoice', () => {
  const sheetImages = () => Array.from(document.querySelectorAll<HTMLImageElement>(`#${PRINT_SHEET_ID} > img`));

  it('fills one print sheet at the end of the body with the last print’s pages, then opens the print dialog', async () => {
    document.body.append(document.createElement('main'));
    drawInvoice.mockResolvedValue([page(1), page(2), page(3)]);
    await printInvoice(invoiceOf());
    expect(drawInvoice.mock.calls[0][1]).toBe(true);
    const sheet = document.getElementById(PRINT_SHEET_ID)!;
    expect(sheet.parentElement).toBe(document.body);
    expect(document.body.lastElementChild).toBe(sheet);
    expect(sheetImages().map((img) => [img.getAttribute('src'), img.alt])).toEqual([
      ['data:image/jpeg;base64,page-1', ''],
      ['data:image/jpeg;base64,page-2', ''],
      ['data:image/jpeg;base64,page-3', ''],
    ]);
    expect(printPage).toHaveBeenCalledTimes(1);

    drawInvoice.mockResolvedValue([page(4)]);
    await printInvoice(invoiceOf());
    expect(document.querySelectorAll(`#${PRINT_SHEET_ID}`)).toHaveLength(1);
    expect(document.getElementById(PRINT_SHEET_ID)).toBe(sheet);
    expect(sheetImages().map((img) => img.getAttribute('src'))).toEqual(['data:image/jpeg;base64,page-4']);
    expect(printPage).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['the canvas gives an empty address', () => drawInvoice.mockResolvedValue([page(1), page(2, { dataUrl: 'data:,' })])],
    ['the web view answers a PNG address', () => drawInvoice.mockResolvedValue([page(1, { dataUrl: 'data:image/png;base64,x' })])],
    [
      'a picture cannot be decoded',
      () => {
        drawInvoice.mockResolvedValue([page(1)]);
        vi.spyOn(HTMLImageElement.prototype, 'decode').mockRejectedValue(new DOMException('Invalid image', 'EncodingError'));
      },
    ],
  ])('%s: fails with the message and prints nothing', async (_name, arrange) => {
    arrange();
    await expect(printInvoice(invoiceOf())).rejects.toBe(ENCODE_FAILED);
    expect(printPage).not.toHaveBeenCalled();
    expect(sheetImages()).toHaveLength(0);
  });
});
