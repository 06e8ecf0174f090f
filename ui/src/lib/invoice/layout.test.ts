import { describe, expect, it } from 'vitest';
import { layoutInvoice, tableColumns } from './layout';
import { stampCentre, withOverlays, SAMPLE_NOTICE } from './overlays';
import { PAGED_BOTTOM, type DrawOp, type Page, type TextOp } from './page';
import { inputOf, line } from './testInvoice';
import type { MeasureText } from './textFit';
import type { DrawingInput } from './drawingInput';

// Half the size per character: close enough to the real face for page breaks.
const measure: MeasureText = (text, size) => Array.from(text).length * size * 0.5;

const texts = (page: Page) => page.ops.filter((op): op is TextOp => op.kind === 'text');
const findText = (page: Page, text: string) => texts(page).find((op) => op.text === text);
const draw = (input: DrawingInput, paged: boolean) => withOverlays(layoutInvoice(input, paged, measure), input);

describe('lines table', () => {
  it.each([
    [false, 256, ['ردیف', 'کد کالا', 'شرح کالا یا خدمات', 'مقدار', 'واحد', 'قیمت واحد', 'مبلغ کل']],
    [true, 172, ['ردیف', 'کد کالا', 'شرح کالا یا خدمات', 'کیلومتر بعدی', 'مقدار', 'واحد', 'قیمت واحد', 'مبلغ کل']],
  ])('with next kilometre %s: description %i wide', (withKm, width, titles) => {
    const columns = tableColumns(withKm);
    expect(columns.map((c) => c.title)).toEqual(titles);
    expect(columns[2].right - columns[2].left).toBe(width);
    expect(columns[0].right).toBe(750);
    expect(columns[columns.length - 1].left).toBe(44);
    const [page] = layoutInvoice(inputOf({}, 1, {}), true, measure);
    expect(Boolean(findText(page, 'کیلومتر بعدی'))).toBe(false);
  });

  it('shows the next-kilometre column when some line has one', () => {
    const input = inputOf();
    input.invoice.items[1] = line(2, { nextOdometer: 130000 });
    const [page] = layoutInvoice(input, true, measure);
    expect(findText(page, 'کیلومتر بعدی')).toBeTruthy();
    expect(findText(page, '130,000')).toBeTruthy();
  });

  it('cuts a long title, never its deduction, to three lines, the row growing to fit', () => {
    const input = inputOf({}, 1);
    input.invoice.items[0] = line(1, { title: 'تعویض '.repeat(60).trim(), deduction: 2500 });
    const [page] = layoutInvoice(input, true, measure);
    const descriptionRight = tableColumns(false)[2].right - 10;
    const rows = texts(page).filter((op) => op.size === 12 && op.weight === 500 && op.x === descriptionRight);
    expect(rows.map((op) => op.text.endsWith('…'))).toEqual([false, true, false]);
    expect(rows[2].text).toBe('(کسر 2,500)');
    // Three lines: a row 3 × 18 + 12 = 66 high, lines 18 apart about its middle.
    expect(rows[1].y - rows[0].y).toBe(18);
    const short = inputOf({}, 1);
    short.invoice.items[0] = line(1, { deduction: 2500 });
    expect(findText(layoutInvoice(short, true, measure)[0], 'کالا 1 (کسر 2,500)')).toBeTruthy();
  });
});

describe('pages', () => {
  it('breaks a 40-line invoice over two pages with a continued header, page numbers and the signatures at the foot', () => {
    const pages = draw(inputOf({}, 40), true);
    expect(pages).toHaveLength(2);
    expect(findText(pages[1], 'فاکتور فروش شماره 12 — ادامه')).toBeTruthy();
    expect(findText(pages[1], 'شرح کالا یا خدمات')).toBeTruthy();
    expect(findText(pages[0], 'صفحه 1 از 2')).toMatchObject({ x: 397, y: 1093 });
    expect(findText(pages[1], 'صفحه 2 از 2')).toBeTruthy();
    expect(findText(pages[0], 'مهر و امضای فروشنده')).toBeUndefined();
    // Footer: shop note box (40 + 18) + 18 + 76 above the bottom limit.
    const footerTop = PAGED_BOTTOM - (58 + 18 + 76);
    expect(findText(pages[1], 'مهر و امضای فروشنده')).toMatchObject({ y: footerTop + 58 + 18 + 66 });
    for (const page of pages) {
      for (const op of page.ops) if (op.kind !== 'group' && op.y > PAGED_BOTTOM && !('text' in op && op.text.startsWith('صفحه'))) throw new Error(`below the limit: ${JSON.stringify(op)}`);
    }
  });

  it('draws a single page as tall as its content, the signatures right under the totals, no page number', () => {
    const pages = draw(inputOf({}, 40), false);
    expect(pages).toHaveLength(1);
    const sign = findText(pages[0], 'مهر و امضای خریدار')!;
    expect(pages[0].height).toBe(sign.y - 66 + 76 + 44);
    expect(texts(pages[0]).some((op) => op.text.startsWith('صفحه'))).toBe(false);
    expect(pages[0].height).toBeGreaterThan(1123);
  });
});

describe('parties and totals', () => {
  it.each([
    ['walk-in sale', { kind: 'sale', partyName: null }, 'خریدار:', 'مشتری گذری', true],
    ['purchase without supplier', { kind: 'purchase', partyName: null }, 'فروشنده:', '—', false],
  ] as const)('%s', (_name, extra, label, name, shopNote) => {
    const [page] = layoutInvoice(inputOf(extra as never), true, measure);
    expect(findText(page, label)).toBeTruthy();
    expect(findText(page, name)).toBeTruthy();
    expect(Boolean(findText(page, 'توضیحات فروشنده'))).toBe(shopNote);
  });

  it('labels payments by kind and shows the remainder only on an active invoice', () => {
    const [sale] = layoutInvoice(inputOf(), true, measure);
    expect(findText(sale, 'دریافتی — صندوق')).toBeTruthy();
    expect(findText(sale, 'مانده (نسیه)')).toBeTruthy();
    const [purchase] = layoutInvoice(inputOf({ kind: 'purchase' }), true, measure);
    expect(findText(purchase, 'پرداختی — صندوق')).toBeTruthy();
    const [cancelled] = layoutInvoice(inputOf({ status: 'cancelled' }), true, measure);
    expect(findText(cancelled, 'مانده (نسیه)')).toBeUndefined();
    expect(findText(sale, 'دو هزار تومان')).toBeTruthy();
  });

  it('carries a note longer than a page over the following pages, every line above the limit', () => {
    const note = Array.from({ length: 120 }, (_, i) => `سطر ${i + 1}`).join('\n');
    const pages = layoutInvoice(inputOf({ note }), true, measure);
    expect(pages.length).toBeGreaterThan(2);
    const noteLines = pages.flatMap((page) => texts(page).filter((op) => op.text.startsWith('سطر ')));
    expect(noteLines.map((op) => op.text)).toEqual(note.split('\n'));
    for (const op of noteLines) expect(op.y + 9).toBeLessThanOrEqual(PAGED_BOTTOM);
    // The signatures still come after the note.
    const last = pages[pages.length - 1];
    expect(findText(last, 'مهر و امضای فروشنده')).toBeTruthy();
  });
});

describe('overlays', () => {
  it('stacks watermark, content, notice, page number and stamp in that order on every page', () => {
    const pages = draw(inputOf({ status: 'cancelled' }, 40, { sample: true }), true);
    for (const [i, page] of pages.entries()) {
      const first = page.ops[0] as Extract<DrawOp, { kind: 'group' }>;
      expect(first).toMatchObject({ kind: 'group', angle: -0.6, y: 1123 / 2 });
      const tail = page.ops.slice(-3);
      expect(tail[0]).toMatchObject({ text: SAMPLE_NOTICE, x: 397, y: 22 });
      expect(tail[1]).toMatchObject({ text: `صفحه ${i + 1} از 2` });
      expect(tail[2]).toMatchObject({ kind: 'group', angle: -0.36, alpha: 0.16, x: 397, y: 480 });
    }
  });

  it('puts the stamp at half the height of a short page', () => {
    expect(stampCentre(700)).toEqual({ x: 397, y: 350 });
    expect(stampCentre(5000)).toEqual({ x: 397, y: 480 });
  });
});

describe('first page figures', () => {
  // Seller address on one line and a phone; party with one address line and a vehicle; two lines.
  const [page] = layoutInvoice(inputOf(), true, measure);
  const at = (text: string) => {
    const op = findText(page, text);
    return op && [op.x, op.y, op.size, op.weight, op.align];
  };

  it.each([
    ['seller name', 'تعمیرگاه نمونه', [750, 58, 21, 700, 'right']],
    ['kind title', 'فاکتور فروش', [44, 58, 21, 700, 'left']],
    ['seller address', 'تهران', [750, 88, 11.5, 400, 'right']],
    ['seller phone label', 'تلفن:', [750, 107, 11.5, 400, 'right']],
    ['info number label', 'شماره', [226, 96.5, 11.5, 400, 'right']],
    ['info number', '12', [58, 96.5, 12.5, 700, 'left']],
    ['info time label', 'ساعت', [226, 142.5, 11.5, 400, 'right']],
    ['buyer label', 'خریدار:', [736, 208, 11.5, 400, 'right']],
    ['party phone', '09120000000', [58, 208, 12, 500, 'left']],
    ['address label', 'نشانی:', [736, 232, 11.5, 400, 'right']],
    ['vehicle label', 'خودرو:', [736, 253, 11.5, 400, 'right']],
    ['odometer', '120,000', [58, 253, 12, 500, 'left']],
    ['caption', 'مبلغها به تومان است', [44, 290, 10.5, 400, 'left']],
    ['table caption', 'اقلام فاکتور', [750, 290, 11.5, 700, 'right']],
    ['description title', 'شرح کالا یا خدمات', [632, 320, 11, 700, 'right']],
    ['total title', 'مبلغ کل', [102, 320, 11, 700, 'center']],
    ['first row number', '1', [730, 350, 11.5, 400, 'center']],
    ['final amount label', 'مبلغ نهایی', [312, 409, 11.5, 700, 'right']],
    ['words label', 'مبلغ به حروف:', [750, 413, 11, 400, 'right']],
    ['words', 'دو هزار تومان', [750, 435, 12.5, 500, 'right']],
  ])('%s', (_name, text, expected) => {
    expect(at(text)).toEqual(expected);
  });

  it('rules and boxes sit where the header and party box end', () => {
    const rects = page.ops.filter((op) => op.kind === 'rect');
    // The accent rule under the header: 14 below the info box (44 + 36 + 79).
    expect(rects).toContainEqual({ kind: 'rect', x: 44, y: 173, w: 706, h: 2, color: '#7D611B', alpha: undefined });
    // The party box: 38 + one address line (20 + 2) + the vehicle band (22), half a unit inside.
    expect(page.ops).toContainEqual(expect.objectContaining({ kind: 'round', x: 44.5, y: 189.5, w: 705, h: 81 }));
    // The totals box's rule at the total column's right edge, three rows high.
    expect(rects).toContainEqual({ kind: 'rect', x: 160, y: 395, w: 1, h: 84, color: '#d5dcd8', alpha: undefined });
  });
});
