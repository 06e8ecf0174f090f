import type { PageImage } from './pdfWriter';
import type { PageRaster } from './raster';

export const ENCODE_FAILED = 'ساخت تصویر فاکتور ناموفق بود';
export const JPEG_QUALITY = 0.92;

/** The page as JPEG bytes at quality 0.92. */
export function encodeJpeg(page: PageRaster): Promise<PageImage> {
  return new Promise((resolve, reject) => {
    page.canvas.toBlob(
      (blob) => {
        if (!blob) {
          reject(ENCODE_FAILED);
          return;
        }
        blob.arrayBuffer().then(
          (buffer) => resolve({ bytes: new Uint8Array(buffer), width: page.width, height: page.height }),
          () => reject(ENCODE_FAILED),
        );
      },
      'image/jpeg',
      JPEG_QUALITY,
    );
  });
}
