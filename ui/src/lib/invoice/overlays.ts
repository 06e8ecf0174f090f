// What is drawn over the laid-out pages: the sample shop's watermark and
// notice, page numbers, and the stamp of a cancelled invoice. Order on a page:
// watermark, content, sample notice, page number, stamp.
import type { DrawingInput } from './drawingInput';
import { COLORS, PAGE_WIDTH, type DrawOp, type Page } from './page';

const CENTRE_X = PAGE_WIDTH / 2;
export const SAMPLE_NOTICE = 'فاکتور نمونه — ساختهشده در اتوسرویس نمونه برنامه، بدون اعتبار';

function text(t: string, x: number, y: number, size: number, weight: number, color: string): DrawOp {
  return { kind: 'text', text: t, x, y, size, weight, color, align: 'center' };
}

/** The centre of the cancelled stamp on a page of this height. */
export function stampCentre(pageHeight: number): { x: number; y: number } {
  return { x: CENTRE_X, y: Math.min(pageHeight / 2, 480) };
}

export function withOverlays(pages: Page[], input: Pick<DrawingInput, 'sample' | 'invoice'>): Page[] {
  const cancelled = input.invoice.status === 'cancelled';
  return pages.map((page, index) => {
    const before: DrawOp[] = [];
    const after: DrawOp[] = [];
    if (input.sample) {
      before.push({
        kind: 'group',
        x: CENTRE_X,
        y: page.height / 2,
        angle: -0.6,
        alpha: 1,
        ops: [text('نمونه', 0, 0, 150, 700, COLORS.watermark)],
      });
      after.push(text(SAMPLE_NOTICE, CENTRE_X, 22, 10.5, 700, COLORS.red));
    }
    if (pages.length > 1) {
      after.push(text(`صفحه ${index + 1} از ${pages.length}`, CENTRE_X, 1093, 10.5, 400, COLORS.muted));
    }
    if (cancelled) {
      const centre = stampCentre(page.height);
      after.push({
        kind: 'group',
        x: centre.x,
        y: centre.y,
        angle: -0.36,
        alpha: 0.16,
        ops: [
          { kind: 'round', x: -210, y: -64, w: 420, h: 128, radius: 14, stroke: COLORS.red, lineWidth: 5 },
          text('باطل شده', 0, 4, 78, 700, COLORS.red),
        ],
      });
    }
    return { height: page.height, ops: [...before, ...page.ops, ...after] };
  });
}
