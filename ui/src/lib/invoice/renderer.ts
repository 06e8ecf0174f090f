// The printable invoice: laid out once, overlaid and rasterised page by page.
import { loadTarvoData } from '$lib/api';
import type { InvoiceDetail } from '$lib/api/types/invoices';
import { settingsStore } from '$lib/stores/settingsStore.svelte';
import { ACCENT, type DrawingInput } from './drawingInput';
import { layoutInvoice } from './layout';
import { withOverlays } from './overlays';
import { createMeasurer, loadDrawingFonts, rasterise, type PageRaster } from './raster';
import { sampleShopOpen } from './sampleShop';

/** The pages of the drawing as rasters; paged for print and PDF, one tall page for a picture. */
export async function invoiceRenderer(input: DrawingInput, paged: boolean): Promise<PageRaster[]> {
  await loadDrawingFonts();
  const pages = withOverlays(layoutInvoice(input, paged, createMeasurer()), input);
  return pages.map(rasterise);
}

/** The drawing input of a stored invoice from the business settings, then its rasters. */
export async function drawInvoice(invoice: InvoiceDetail, paged: boolean): Promise<PageRaster[]> {
  const [data, sample] = await Promise.all([loadTarvoData().catch(() => null), sampleShopOpen()]);
  const input: DrawingInput = {
    invoice,
    seller: {
      name: data?.tarvoName?.trim() || settingsStore.tarvoName.current,
      phone: data?.shopPhone ?? '',
      address: data?.shopAddress ?? '',
      note: data?.invoiceNote ?? '',
    },
    accent: ACCENT,
    currency: settingsStore.currencyLabel.current,
    sample,
  };
  return invoiceRenderer(input, paged);
}
