// Shrinks a chosen picture to a small JPEG before it goes to the core: the longer
// side at most 480 pixels, transparent parts on white, quality 0.85.
import { pictureTargetSize } from './pictureSize';

export const PICTURE_QUALITY = 0.85;

export const PICTURE_UNREADABLE = 'این فایل تصویر نیست یا خوانده نمیشود';
export const PICTURE_NO_SURFACE = 'کوچک کردن تصویر در این دستگاه ممکن نیست';
export const PICTURE_ENCODE_FAILED = 'کوچک کردن تصویر ناموفق بود';

function decode(address: string): Promise<HTMLImageElement> {
  return new Promise((done, fail) => {
    const image = new Image();
    image.onload = () => done(image);
    image.onerror = () => fail(PICTURE_UNREADABLE);
    image.src = address;
  });
}

function encodeJpeg(canvas: HTMLCanvasElement): Promise<Blob | null> {
  return new Promise((done) => {
    try {
      canvas.toBlob(done, 'image/jpeg', PICTURE_QUALITY);
    } catch {
      done(null);
    }
  });
}

/** The JPEG bytes of `file` shrunk; rejects with one of the three messages above. */
export async function resizeProductPicture(file: Blob): Promise<Uint8Array<ArrayBuffer>> {
  const address = URL.createObjectURL(file);
  try {
    const image = await decode(address);
    if (!image.naturalWidth || !image.naturalHeight) throw PICTURE_UNREADABLE;
    const { width, height } = pictureTargetSize(image.naturalWidth, image.naturalHeight);

    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    if (!context) throw PICTURE_NO_SURFACE;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(image, 0, 0, width, height);

    const blob = await encodeJpeg(canvas);
    if (!blob || blob.size === 0) throw PICTURE_ENCODE_FAILED;
    return new Uint8Array(await blob.arrayBuffer());
  } finally {
    URL.revokeObjectURL(address);
  }
}
