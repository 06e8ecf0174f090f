// The service gauge's drawing and the reading of one reminder. Pure, so the
// picture's numbers can be checked without a page.
import type { ServiceDue } from '$lib/api/types/vehicles';
import { formatAmount } from '$lib/format/amount';

export type GaugeVariant = 'ring' | 'arc';
export type GaugeSize = 'sm' | 'md' | 'lg';

export const GAUGE_CENTRE = 120;
export const GAUGE_RADIUS = 100;
/** From this unclamped fraction on the gauge turns to the danger colour. */
export const ALERT_FRACTION = 0.9;

interface VariantShape {
  start: number;
  sweep: number;
  width: number;
  height: number;
  stroke: number;
  largeArc: 0 | 1;
  readingY: number;
  readingWeight: number;
  unitY: number;
  unitSize: number;
  /** Readings longer than this many characters use the small size. */
  longAfter: number;
  readingSize: number;
  longReadingSize: number;
}

const SHAPES: Record<GaugeVariant, VariantShape> = {
  arc: {
    start: 180, sweep: 180, width: 240, height: 134, stroke: 10, largeArc: 0,
    readingY: 100, readingWeight: 600, unitY: 124, unitSize: 13.5,
    longAfter: 6, readingSize: 38, longReadingSize: 32,
  },
  ring: {
    start: 135, sweep: 270, width: 240, height: 222, stroke: 7, largeArc: 1,
    readingY: 128, readingWeight: 500, unitY: 158, unitSize: 18,
    longAfter: 5, readingSize: 46, longReadingSize: 38,
  },
};

const point = (degrees: number) => {
  const a = (degrees * Math.PI) / 180;
  const round = (n: number) => Math.round(n * 1000) / 1000;
  return [round(GAUGE_CENTRE + GAUGE_RADIUS * Math.cos(a)), round(GAUGE_CENTRE + GAUGE_RADIUS * Math.sin(a))];
};

export interface GaugeGeometry {
  viewBox: string;
  path: string;
  stroke: number;
  /** Full length of the path. */
  length: number;
  /** Dash length for the drawn (clamped) fraction. */
  dash: number;
  alert: boolean;
  readingY: number;
  readingWeight: number;
  readingSize: number;
  unitY: number;
  unitSize: number;
}

export const clampFraction = (fraction: number) =>
  Number.isFinite(fraction) ? Math.min(1, Math.max(0, fraction)) : fraction > 0 ? 1 : 0;

export function gaugeGeometry(
  variant: GaugeVariant,
  fraction: number,
  reading: string,
  alert = true,
): GaugeGeometry {
  const shape = SHAPES[variant];
  const [x0, y0] = point(shape.start);
  const [x1, y1] = point(shape.start + shape.sweep);
  const length = (GAUGE_RADIUS * shape.sweep * Math.PI) / 180;
  return {
    viewBox: `0 0 ${shape.width} ${shape.height}`,
    path: `M ${x0} ${y0} A ${GAUGE_RADIUS} ${GAUGE_RADIUS} 0 ${shape.largeArc} 1 ${x1} ${y1}`,
    stroke: shape.stroke,
    length,
    dash: length * clampFraction(fraction),
    alert: alert && fraction >= ALERT_FRACTION,
    readingY: shape.readingY,
    readingWeight: shape.readingWeight,
    readingSize: reading.length > shape.longAfter ? shape.longReadingSize : shape.readingSize,
    unitY: shape.unitY,
    unitSize: shape.unitSize,
  };
}

export const RING_WIDTHS: Record<GaugeSize, string> = { sm: '6rem', md: '8rem', lg: '11rem' };

export interface ReminderReading {
  base: number;
  fraction: number;
  reading: string;
  unit: string;
  late: boolean;
}

type GaugeDue = Pick<ServiceDue, 'odometer' | 'lastOdometer' | 'nextOdometer' | 'estimatedOdometer'>;

/** How far a reminder is towards its next service, from the reading that set it. */
export function reminderReading(due: GaugeDue): ReminderReading {
  const base = due.odometer ?? due.lastOdometer;
  const span = due.nextOdometer - base;
  const fraction = span > 0 ? (due.estimatedOdometer - base) / span : 1;
  const left = due.nextOdometer - due.estimatedOdometer;
  return left >= 0
    ? { base, fraction, reading: formatAmount(left), unit: 'کیلومتر مانده', late: false }
    : { base, fraction, reading: formatAmount(-left), unit: 'کیلومتر گذشته', late: true };
}

/** The vehicle file's rule: a reminder is due once its estimated day has come. */
export const isDueNow = (dueAt: number, nowSeconds: number) => dueAt <= nowSeconds;
