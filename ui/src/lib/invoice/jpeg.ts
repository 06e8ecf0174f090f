import type { PageImage } from './pdfWriter';
import type { PageRaster } from './raster';

export const ENCODE_FAILED = 'ساخت تصویر فاکتور ناموفق بود';
export const JPEG_QUALITY = 0.92;

/** Every JPEG file begins with these bytes; the core checks them before saving. */
const JPEG_SIGNATURE = [0xff, 0xd8, 0xff];

export function isJpeg(bytes: Uint8Array): boolean {
  return JPEG_SIGNATURE.every((byte, i) => bytes[i] === byte);
}

/**
 * The page as JPEG bytes at quality 0.92. A surface that gives no picture, or
 * quietly another format (a web view without a JPEG encoder answers PNG), fails
 * with the one message, never with the engine's own text.
 */
export async function encodeJpeg(page: PageRaster): Promise<PageImage> {
  let bytes: Uint8Array;
  try {
    const blob = await new Promise<Blob | null>((resolve) => page.canvas.toBlob(resolve, 'image/jpeg', JPEG_QUALITY));
    if (!blob) throw ENCODE_FAILED;
    bytes = new Uint8Array(await blob.arrayBuffer());
  } catch {
    throw ENCODE_FAILED;
  }
  if (!isJpeg(bytes)) throw ENCODE_FAILED;
  return { bytes, width: page.width, height: page.height };
}

/** The page as a JPEG data address at quality 0.92, for an image element. */
export function jpegDataUrl(page: PageRaster): string {
  let url: string;
  try {
    url = page.canvas.toDataURL('image/jpeg', JPEG_QUALITY);
  } catch {
    throw ENCODE_FAILED;
  }
  // An unencodable canvas answers "data:," and one without a JPEG encoder a PNG address.
  if (!url.startsWith('data:image/jpeg')) throw ENCODE_FAILED;
  return url;
}
