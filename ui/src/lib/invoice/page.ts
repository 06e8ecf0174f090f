// A drawn page: its height and the drawing operations recorded while laying it
// out, replayed onto a raster later. Coordinates are page units (794 wide, A4 at
// 96 units per inch); the y of a text is its vertical middle.

export const PAGE_WIDTH = 794;
export const PAGE_HEIGHT = 1123;
export const MARGIN = 44;
export const CONTENT_LEFT = MARGIN;
export const CONTENT_RIGHT = PAGE_WIDTH - MARGIN;
export const CONTENT_WIDTH = CONTENT_RIGHT - CONTENT_LEFT;
/** A paged drawing keeps its content above this line. */
export const PAGED_BOTTOM = PAGE_HEIGHT - 56;

export const FONT_FAMILY = 'Vazirmatn, Inter, sans-serif';

export const COLORS = {
  ink: '#17201b',
  muted: '#5f6b65',
  rule: '#d5dcd8',
  frame: '#98a39d',
  boxFill: '#f3f6f4',
  red: '#c0392b',
  watermark: '#eceeed',
} as const;

export interface TextOp {
  kind: 'text';
  text: string;
  x: number;
  y: number;
  size: number;
  weight: number;
  color: string;
  /** Which end of the text sits at x. */
  align: 'left' | 'right' | 'center';
  /** Numbers, phones and codes run left to right; everything else right to left. */
  ltr?: boolean;
}

export interface RectOp {
  kind: 'rect';
  x: number;
  y: number;
  w: number;
  h: number;
  color: string;
  alpha?: number;
}

export interface RoundRectOp {
  kind: 'round';
  x: number;
  y: number;
  w: number;
  h: number;
  radius: number;
  fill?: string;
  stroke?: string;
  lineWidth: number;
}

/** Operations drawn about (x, y), rotated by `angle` radians, at an opacity. */
export interface GroupOp {
  kind: 'group';
  x: number;
  y: number;
  angle: number;
  alpha: number;
  ops: DrawOp[];
}

export type DrawOp = TextOp | RectOp | RoundRectOp | GroupOp;

export interface Page {
  height: number;
  ops: DrawOp[];
}

export function fontOf(size: number, weight: number): string {
  return `${weight} ${size}px ${FONT_FAMILY}`;
}

/** Replays operations onto a 2D context already scaled to page units. */
export function replay(ctx: CanvasRenderingContext2D, ops: DrawOp[]): void {
  for (const op of ops) {
    switch (op.kind) {
      case 'text':
        ctx.font = fontOf(op.size, op.weight);
        ctx.fillStyle = op.color;
        ctx.direction = op.ltr ? 'ltr' : 'rtl';
        ctx.textAlign = op.align;
        ctx.textBaseline = 'middle';
        ctx.fillText(op.text, op.x, op.y);
        break;
      case 'rect':
        ctx.globalAlpha = op.alpha ?? 1;
        ctx.fillStyle = op.color;
        ctx.fillRect(op.x, op.y, op.w, op.h);
        ctx.globalAlpha = 1;
        break;
      case 'round':
        ctx.beginPath();
        ctx.roundRect(op.x, op.y, op.w, op.h, op.radius);
        if (op.fill) {
          ctx.fillStyle = op.fill;
          ctx.fill();
        }
        if (op.stroke) {
          ctx.strokeStyle = op.stroke;
          ctx.lineWidth = op.lineWidth;
          ctx.stroke();
        }
        break;
      case 'group':
        ctx.save();
        ctx.globalAlpha = op.alpha;
        ctx.translate(op.x, op.y);
        ctx.rotate(op.angle);
        replayInGroup(ctx, op.ops, op.alpha);
        ctx.restore();
        break;
    }
  }
}

/** Inside a group every operation keeps the group's opacity. */
function replayInGroup(ctx: CanvasRenderingContext2D, ops: DrawOp[], alpha: number): void {
  for (const op of ops) {
    replay(ctx, [op]);
    ctx.globalAlpha = alpha;
  }
}
