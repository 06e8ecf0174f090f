// Lays out one invoice on A4 pages as recorded drawing operations: the shop's
// header, the party with the vehicle, the lines table, the totals with the
// amount in words and the invoice note, the shop's note and the signatures.
import type { InvoiceDetail, InvoiceLine } from '$lib/api/types/invoices';
import { kindTitle, type DrawingInput } from './drawingInput';
import { formatAmount, formatDate, formatQuantity, formatTime } from './formats';
import {
  COLORS,
  CONTENT_LEFT as LEFT,
  CONTENT_RIGHT as RIGHT,
  CONTENT_WIDTH as WIDTH,
  MARGIN,
  PAGE_HEIGHT,
  PAGED_BOTTOM,
  type DrawOp,
  type Page,
  type TextOp,
} from './page';
import { fit, fitSize, wrap, wrapWhole, type MeasureText } from './textFit';
import { amountInWords } from './words';

const BOLD = 700;
const MEDIUM = 500;
const LABEL_SIZE = 11.5;
const INFO_BOX_WIDTH = 196;
const INFO_ROW = 23;
const TOTALS_WIDTH = 278;
const TOTALS_ROW = 28;
const WORDS_WIDTH = WIDTH - TOTALS_WIDTH - 18;
const LINE_LIMIT = 3;
/** Where content starts on a continued page, below its short header. */
const CONTINUED_TOP = MARGIN + 36;

interface Column {
  title: string;
  right: number;
  left: number;
  middle: number;
}

/** The table's columns from the right edge leftwards; the description takes what is left. */
export function tableColumns(withNextKm: boolean): Column[] {
  const widths: [string, number][] = [
    ['ردیف', 40],
    ['کد کالا', 68],
    ['شرح کالا یا خدمات', 0],
    ...(withNextKm ? ([['کیلومتر بعدی', 84]] as [string, number][]) : []),
    ['مقدار', 64],
    ['واحد', 58],
    ['قیمت واحد', 104],
    ['مبلغ کل', 116],
  ];
  const fixed = widths.reduce((sum, [, w]) => sum + w, 0);
  let right = RIGHT;
  return widths.map(([title, w]) => {
    const width = w || WIDTH - fixed;
    const column = { title, right, left: right - width, middle: right - width / 2 };
    right -= width;
    return column;
  });
}

type TextStyle = Partial<Pick<TextOp, 'size' | 'weight' | 'color' | 'ltr'>>;

class PageWriter {
  readonly pages: Page[] = [];
  y = MARGIN;

  constructor(
    private readonly measure: MeasureText,
    readonly bottom: number,
    private readonly continued: () => void,
  ) {}

  get ops(): DrawOp[] {
    return this.pages[this.pages.length - 1].ops;
  }

  newPage(): void {
    this.pages.push({ height: PAGE_HEIGHT, ops: [] });
    this.y = MARGIN;
    if (this.pages.length > 1) this.continued();
  }

  width(text: string, size: number, weight = 400): number {
    return this.measure(text, size, weight);
  }

  text(text: string, x: number, y: number, align: TextOp['align'], style: TextStyle = {}): void {
    this.ops.push({
      kind: 'text',
      text,
      x,
      y,
      align,
      size: style.size ?? 12,
      weight: style.weight ?? 400,
      color: style.color ?? COLORS.ink,
      ltr: style.ltr,
    });
  }

  rect(x: number, y: number, w: number, h: number, color: string, alpha?: number): void {
    this.ops.push({ kind: 'rect', x, y, w, h, color, alpha });
  }

  /** Four 1-unit rules around (x, y, w, h). */
  frame(x: number, y: number, w: number, h: number): void {
    this.rect(x, y, w, 1, COLORS.frame);
    this.rect(x, y + h, w, 1, COLORS.frame);
    this.rect(x, y, 1, h + 1, COLORS.frame);
    this.rect(x + w - 1, y, 1, h + 1, COLORS.frame);
  }

  /** A rounded box drawn half a unit inside its bounds. */
  box(x: number, y: number, w: number, h: number, filled = true): void {
    const fill = filled ? COLORS.boxFill : undefined;
    this.ops.push({ kind: 'round', x: x + 0.5, y: y + 0.5, w: w - 1, h: h - 1, radius: 6, fill, stroke: COLORS.rule, lineWidth: 1 });
  }

  /** A figure centred in a cell `width` wide, drawn smaller when it is too wide: digits are never cut. */
  figure(text: string, middle: number, y: number, width: number, style: TextStyle = {}): void {
    // 8 units each side: drawn figures came out up to a few percent wider than measured.
    const size = fitSize(this.measure, text, width - 16, style.size ?? 12, style.weight ?? 400);
    this.text(text, middle, y, 'center', { ...style, size, ltr: true });
  }

  /** The label at x in muted, the value right-aligned after it in the given style. */
  labelled(label: string, value: string, x: number, y: number, style: TextStyle = {}): void {
    this.text(label, x, y, 'right', { size: LABEL_SIZE, color: COLORS.muted });
    this.text(value, x - this.width(label, LABEL_SIZE) - 6, y, 'right', style);
  }
}

function hasNextKm(invoice: InvoiceDetail): boolean {
  return invoice.items.some((item) => item.nextOdometer !== null && item.nextOdometer !== undefined);
}

/** The invoice's pages; a paged drawing breaks pages, a single one grows as tall as its content. */
export function layoutInvoice(input: DrawingInput, paged: boolean, measure: MeasureText): Page[] {
  const { invoice, seller, accent, currency } = input;
  const sale = invoice.kind !== 'purchase';
  const title = kindTitle(invoice.kind);
  const bottom = paged ? PAGED_BOTTOM : Number.POSITIVE_INFINITY;
  const fitText = (text: string, max: number, size: number, weight = 400) => fit(measure, text, max, size, weight);

  const w: PageWriter = new PageWriter(measure, bottom, () => {
    w.text(fitText(seller.name, 353, 12.5, BOLD), RIGHT, w.y + 8, 'right', { size: 12.5, weight: BOLD });
    w.text(`${title} شماره ${invoice.number} — ادامه`, LEFT, w.y + 8, 'left', { size: LABEL_SIZE, color: COLORS.muted });
    w.rect(LEFT, w.y + 22, WIDTH, 1, accent);
    w.y += 36;
  });
  w.newPage();

  // Shop header and the info box.
  let y = w.y;
  w.text(fitText(seller.name, WIDTH - INFO_BOX_WIDTH - 24, 21, BOLD), RIGHT, y + 14, 'right', { size: 21, weight: BOLD });
  let nextLine = y + 44;
  for (const line of wrap(measure, seller.address, WIDTH - INFO_BOX_WIDTH - 24, LABEL_SIZE, 400, 2)) {
    w.text(line, RIGHT, nextLine, 'right', { size: LABEL_SIZE, color: COLORS.muted });
    nextLine += 19;
  }
  if (seller.phone) {
    w.labelled('تلفن:', seller.phone, RIGHT, nextLine, { size: LABEL_SIZE, color: COLORS.muted, ltr: true });
    nextLine += 19;
  }
  w.text(title, LEFT, y + 14, 'left', { size: 21, weight: BOLD, color: accent });
  w.box(LEFT, y + 36, INFO_BOX_WIDTH, 3 * INFO_ROW + 10);
  const info: [string, string][] = [
    ['شماره', String(invoice.number)],
    ['تاریخ', formatDate(invoice.at)],
    ['ساعت', formatTime(invoice.at)],
  ];
  info.forEach(([label, value], i) => {
    const middle = y + 36 + 5 + i * INFO_ROW + INFO_ROW / 2;
    w.text(label, LEFT + INFO_BOX_WIDTH - 14, middle, 'right', { size: LABEL_SIZE, color: COLORS.muted });
    w.text(value, LEFT + 14, middle, 'left', { size: 12.5, weight: BOLD, ltr: true });
  });
  y = Math.max(nextLine - 4, y + 36 + 3 * INFO_ROW + 10) + 14;
  w.rect(LEFT, y, WIDTH, 2, accent);
  y += 16;

  // The party and the vehicle.
  const addressLabelWidth = w.width('نشانی:', LABEL_SIZE);
  const addressLines = wrap(measure, invoice.partyAddress ?? '', WIDTH - 28 - addressLabelWidth - 6, 12, 400, 2);
  const plate = invoice.vehiclePlate ?? '';
  const band = plate ? 22 : 0;
  const partyHeight = 38 + (addressLines.length ? addressLines.length * 20 + 2 : 0) + band;
  w.box(LEFT, y, WIDTH, partyHeight);
  const partyName = invoice.partyName || (sale ? 'مشتری گذری' : '—');
  w.labelled(sale ? 'خریدار:' : 'فروشنده:', fitText(partyName, 406, 13, BOLD), RIGHT - 14, y + 19, { size: 13, weight: BOLD });
  if (invoice.partyPhone) {
    w.text(invoice.partyPhone, LEFT + 14, y + 19, 'left', { size: 12, weight: MEDIUM, ltr: true });
    const after = LEFT + 14 + w.width(invoice.partyPhone, 12, MEDIUM) + 6;
    w.text('تلفن:', after, y + 19, 'left', { size: LABEL_SIZE, color: COLORS.muted });
  }
  addressLines.forEach((line, i) => {
    const lineY = y + 43 + i * 20;
    if (i === 0) w.labelled('نشانی:', line, RIGHT - 14, lineY, { size: 12 });
    else w.text(line, RIGHT - 14 - addressLabelWidth - 6, lineY, 'right', { size: 12 });
  });
  if (plate) {
    const bandY = y + partyHeight - 18;
    const vehicle = [invoice.vehicleModel ?? '', `پلاک ${plate}`].filter(Boolean).join(' — ');
    w.labelled('خودرو:', fitText(vehicle, 406, 12, MEDIUM), RIGHT - 14, bandY, { size: 12, weight: MEDIUM });
    if (invoice.odometer !== null && invoice.odometer !== undefined) {
      const km = formatAmount(invoice.odometer);
      w.text(km, LEFT + 14, bandY, 'left', { size: 12, weight: MEDIUM, ltr: true });
      w.text('کیلومتر:', LEFT + 14 + w.width(km, 12, MEDIUM) + 6, bandY, 'left', { size: LABEL_SIZE, color: COLORS.muted });
    }
  }
  y += partyHeight + 14;

  // Caption of the lines table.
  w.text(`مبلغها به ${currency} است`, LEFT, y + 5, 'left', { size: 10.5, color: COLORS.muted });
  w.text('اقلام فاکتور', RIGHT, y + 5, 'right', { size: LABEL_SIZE, weight: BOLD });
  y += 20;
  w.y = y;

  // The lines table.
  const columns = tableColumns(hasNextKm(invoice));
  const col = (title: string) => columns.find((c) => c.title === title);
  const description = col('شرح کالا یا خدمات')!;
  let tableTop = w.y;
  const tableHeader = () => {
    tableTop = w.y;
    w.rect(LEFT, w.y, WIDTH, 30, COLORS.boxFill);
    for (const c of columns) {
      if (c === description) w.text(c.title, c.right - 10, w.y + 15, 'right', { size: 11, weight: BOLD });
      else w.text(c.title, c.middle, w.y + 15, 'center', { size: 11, weight: BOLD });
    }
    w.y += 30;
    w.rect(LEFT, w.y, WIDTH, 1, COLORS.frame);
  };
  const closeTable = () => {
    for (const c of columns.slice(0, -1)) w.rect(c.left, tableTop, 1, w.y - tableTop, COLORS.rule);
    w.frame(LEFT, tableTop, WIDTH, w.y - tableTop);
  };
  tableHeader();
  invoice.items.forEach((item, index) => {
    const lines = descriptionLines(measure, item, description.right - description.left - 20);
    const rowHeight = Math.max(30, lines.length * 18 + 12);
    if (w.y + rowHeight > bottom) {
      closeTable();
      w.newPage();
      tableHeader();
    }
    const c = w.y + rowHeight / 2;
    w.text(String(index + 1), col('ردیف')!.middle, c, 'center', { size: LABEL_SIZE, color: COLORS.muted, ltr: true });
    w.text(fitText(item.code ?? '', 58, LABEL_SIZE), col('کد کالا')!.middle, c, 'center', { size: LABEL_SIZE, ltr: true });
    lines.forEach((line, i) => {
      w.text(line, description.right - 10, c + (i - (lines.length - 1) / 2) * 18, 'right', { size: 12, weight: MEDIUM });
    });
    const cell = (title: string) => col(title)!.right - col(title)!.left;
    w.figure(formatQuantity(item.quantity), col('مقدار')!.middle, c, cell('مقدار'));
    w.text(fitText(item.unit ?? '', 48, LABEL_SIZE), col('واحد')!.middle, c, 'center', { size: LABEL_SIZE, color: COLORS.muted });
    w.figure(formatAmount(item.unitPrice), col('قیمت واحد')!.middle, c, cell('قیمت واحد'));
    w.figure(formatAmount(item.totalAmount), col('مبلغ کل')!.middle, c, cell('مبلغ کل'), { weight: BOLD });
    const nextKm = col('کیلومتر بعدی');
    if (nextKm && item.nextOdometer !== null && item.nextOdometer !== undefined) {
      w.figure(formatAmount(item.nextOdometer), nextKm.middle, c, nextKm.right - nextKm.left);
    }
    w.y += rowHeight;
    w.rect(LEFT, w.y, WIDTH, 1, COLORS.rule);
  });
  closeTable();

  layoutTotals(w, input, measure);
  layoutFooter(w, input, paged, measure);
  return w.pages;
}

/**
 * A line's description in at most LINE_LIMIT lines. Its deduction explains the
 * line's amount, so when both do not fit the title is cut and the deduction kept.
 */
function descriptionLines(measure: MeasureText, item: InvoiceLine, width: number): string[] {
  const deduction = item.deduction ? `(کسر ${formatAmount(item.deduction)})` : '';
  const together = wrap(measure, deduction ? `${item.title} ${deduction}` : item.title, width, 12, MEDIUM, LINE_LIMIT);
  if (!deduction || together.join(' ').endsWith(deduction)) return together;
  const deductionLines = wrap(measure, deduction, width, 12, MEDIUM, 1);
  return [...wrap(measure, item.title, width, 12, MEDIUM, LINE_LIMIT - 1), ...deductionLines];
}

interface TotalsRow {
  label: string;
  amount: number;
  strong?: boolean;
  main?: boolean;
}

function totalsRows(invoice: InvoiceDetail): TotalsRow[] {
  const sale = invoice.kind !== 'purchase';
  const rows: TotalsRow[] = [];
  if (invoice.discountAmount !== 0) {
    rows.push({ label: 'جمع اقلام', amount: invoice.itemsAmount });
    rows.push({ label: 'تخفیف', amount: invoice.discountAmount });
  }
  rows.push({ label: 'مبلغ نهایی', amount: invoice.totalAmount, strong: true, main: true });
  for (const payment of invoice.payments) {
    rows.push({ label: `${sale ? 'دریافتی' : 'پرداختی'} — ${payment.accountName}`, amount: payment.amount });
  }
  const remaining = invoice.totalAmount - invoice.paidAmount;
  if (invoice.status === 'active' && remaining > 0) rows.push({ label: 'مانده (نسیه)', amount: remaining, strong: true });
  return rows;
}

/**
 * The totals box beside the amount in words and the invoice note. The box and
 * the words are never split; a note too long for the page's free height goes
 * on over the following pages instead of running past the foot of the page.
 */
function layoutTotals(w: PageWriter, input: DrawingInput, measure: MeasureText): void {
  const { invoice, accent, currency } = input;
  const rows = totalsRows(invoice);
  const words = wrap(measure, `${amountInWords(invoice.totalAmount)} ${currency}`, WORDS_WIDTH, 12.5, MEDIUM);
  const note = invoice.note ? wrapWhole(measure, invoice.note, WORDS_WIDTH, LABEL_SIZE) : [];
  const boxHeight = rows.length * TOTALS_ROW;
  const wordsHeight = 34 + words.length * 20;
  const blockHeight = Math.max(boxHeight, wordsHeight + (note.length ? 30 + note.length * 18 : 0));
  // What must stay together: the box, the words and, with a note, its label and first line.
  const headHeight = Math.max(boxHeight, wordsHeight + (note.length ? 30 + 18 : 0));
  const freshPageRoom = w.bottom - CONTINUED_TOP;
  if (w.y + blockHeight > w.bottom && (w.y + headHeight > w.bottom || blockHeight <= freshPageRoom)) {
    w.newPage();
  }
  const firstPage = w.pages.length;

  const top = w.y;
  const boxLeft = LEFT;
  const totalRight = LEFT + 116;
  rows.forEach((row, i) => {
    const rowTop = top + i * TOTALS_ROW;
    const middle = rowTop + TOTALS_ROW / 2;
    if (row.main) w.rect(boxLeft, rowTop, TOTALS_WIDTH, TOTALS_ROW, accent, 0.1);
    if (i > 0) w.rect(boxLeft, rowTop, TOTALS_WIDTH, 1, COLORS.rule);
    const labelColor = row.main ? accent : row.strong ? COLORS.ink : COLORS.muted;
    w.text(fit(measure, row.label, 144, LABEL_SIZE, row.strong ? BOLD : 400), boxLeft + TOTALS_WIDTH - 10, middle, 'right', {
      size: LABEL_SIZE,
      weight: row.strong ? BOLD : 400,
      color: labelColor,
    });
    w.figure(formatAmount(row.amount), (boxLeft + totalRight) / 2, middle, totalRight - boxLeft, {
      size: row.strong ? 13 : 12,
      weight: row.strong ? BOLD : MEDIUM,
      color: row.main ? accent : COLORS.ink,
    });
  });
  w.rect(totalRight, top, 1, boxHeight, COLORS.rule);
  w.frame(boxLeft, top, TOTALS_WIDTH, boxHeight);

  w.text('مبلغ به حروف:', RIGHT, top + 18, 'right', { size: 11, color: COLORS.muted });
  words.forEach((line, i) => w.text(line, RIGHT, top + 40 + i * 20, 'right', { size: 12.5, weight: MEDIUM }));
  let end = top + blockHeight;
  if (note.length) {
    const labelY = top + 40 + (words.length - 1) * 20 + 30;
    w.text('توضیحات:', RIGHT, labelY, 'right', { size: 11, color: COLORS.muted });
    let lineY = labelY + 20;
    for (const line of note) {
      if (lineY + 9 > w.bottom) {
        w.newPage();
        lineY = w.y + 9;
      }
      w.text(line, RIGHT, lineY, 'right', { size: LABEL_SIZE });
      lineY += 18;
    }
    // Past the block's first page the note's last line is what ends the block.
    if (w.pages.length > firstPage) end = lineY - 9;
  }
  w.y = end;
}

/** The shop's note on a sale and the signature lines, at the foot of the last page when paged. */
function layoutFooter(w: PageWriter, input: DrawingInput, paged: boolean, measure: MeasureText): void {
  const { invoice, seller } = input;
  const noteLines = invoice.kind !== 'purchase' && seller.note ? wrap(measure, seller.note, 678, LABEL_SIZE) : [];
  const noteHeight = noteLines.length ? 40 + noteLines.length * 18 : 0;
  const footerHeight = (noteHeight ? noteHeight + 18 : 0) + 76;
  if (w.y + 24 + footerHeight > w.bottom) w.newPage();
  let top = paged ? w.bottom - footerHeight : w.y + 30;
  if (noteHeight) {
    w.box(LEFT, top, WIDTH, noteHeight, false);
    w.text('توضیحات فروشنده', RIGHT - 14, top + 18, 'right', { size: 11, weight: BOLD, color: COLORS.muted });
    noteLines.forEach((line, i) => w.text(line, RIGHT - 14, top + 40 + i * 18, 'right', { size: LABEL_SIZE }));
    top += noteHeight + 18;
  }
  w.rect(540, top + 50, 210, 1, COLORS.frame);
  w.text('مهر و امضای فروشنده', 645, top + 66, 'center', { size: LABEL_SIZE, color: COLORS.muted });
  w.rect(LEFT, top + 50, 210, 1, COLORS.frame);
  w.text('مهر و امضای خریدار', 149, top + 66, 'center', { size: LABEL_SIZE, color: COLORS.muted });
  if (!paged) w.pages[0].height = top + 76 + MARGIN;
}
