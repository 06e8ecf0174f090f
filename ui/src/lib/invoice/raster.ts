// Turning recorded pages into pixels: the fonts made ready first, one
// measuring surface per drawing, and each page replayed onto its own canvas.
import { FONT_FAMILY, fontOf, PAGE_WIDTH, replay, type Page } from './page';
import type { MeasureText } from './textFit';

export const SURFACE_FAILED = 'ساخت تصویر فاکتور در این دستگاه ممکن نیست';
/** A raster is never taller than this, so a very long picture stays drawable. */
export const MAX_RASTER_HEIGHT = 16000;

export interface PageRaster {
  canvas: HTMLCanvasElement;
  width: number;
  height: number;
}

/** Pages are drawn at up to twice their unit size (rasterScale). */
const MEASURE_SCALE = 2;

let fontsReady: Promise<void> | null = null;

/**
 * Loads the drawing's faces (both families, weights 400, 500 and 700) before
 * anything is measured or drawn; otherwise the first drawing uses a fallback
 * face. The load is shared; a failed one is tried again next time.
 */
export function loadDrawingFonts(): Promise<void> {
  if (!fontsReady) {
    const faces = [400, 500, 700].flatMap((weight) => [
      document.fonts.load(`${weight} 16px Vazirmatn`, 'آب 0123456789,%'),
      document.fonts.load(`${weight} 16px Inter`, 'Aa'),
    ]);
    fontsReady = Promise.all(faces).then(
      () => undefined,
      () => {
        fontsReady = null;
      },
    );
  }
  return fontsReady;
}

function context(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const ctx = canvas.getContext('2d');
  if (!ctx) throw SURFACE_FAILED;
  return ctx;
}

/** A text measurer on one surface made for this drawing, remembering what it measured. */
export function createMeasurer(): MeasureText {
  const ctx = context(document.createElement('canvas'));
  const known = new Map<string, number>();
  return (text, size, weight) => {
    const key = `${weight}|${size}|${text}`;
    let width = known.get(key);
    if (width === undefined) {
      // At the raster's scale: at small pixel sizes the engine rounds each advance, and a row of
      // figures measured at 12 px came out several units off what the page drew.
      ctx.font = fontOf(size * MEASURE_SCALE, weight);
      width = ctx.measureText(text).width / MEASURE_SCALE;
      known.set(key, width);
    }
    return width;
  };
}

export function rasterScale(pageHeight: number): number {
  return Math.min(2, MAX_RASTER_HEIGHT / pageHeight);
}

export function rasterise(page: Page): PageRaster {
  const scale = rasterScale(page.height);
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(PAGE_WIDTH * scale);
  canvas.height = Math.round(page.height * scale);
  const ctx = context(canvas);
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.scale(scale, scale);
  replay(ctx, page.ops);
  return { canvas, width: canvas.width, height: canvas.height };
}

export { FONT_FAMILY };
