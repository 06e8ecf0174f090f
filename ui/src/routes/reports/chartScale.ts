// The geometry of the bar chart, kept apart from the drawing so it can be checked by numbers.

export const CHART_MARGIN = { top: 12, right: 8, bottom: 26, left: 56 } as const;
/** Width assumed until the container has been measured. */
export const DEFAULT_CHART_WIDTH = 600;
/** The narrowest room a band label is given before labels are skipped. */
const LABEL_ROOM = 34;

/** A round step that splits `range` into about four parts: 1, 2, 2.5 or 5 times a power of ten. */
export function niceStep(range: number): number {
  if (!(range > 0)) return 1;
  const rough = range / 4;
  const power = 10 ** Math.floor(Math.log10(rough));
  for (const factor of [1, 2, 2.5, 5, 10]) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

export interface ChartAxis {
  min: number;
  max: number;
  step: number;
  ticks: number[];
}

/** The value axis over every value, always including zero. */
export function chartAxis(values: readonly number[]): ChartAxis {
  let lo = 0;
  let hi = 0;
  for (const v of values) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  const step = niceStep(hi - lo);
  const min = Math.floor(lo / step) * step;
  const max = Math.max(step, Math.ceil(hi / step) * step);
  const count = Math.round((max - min) / step) + 1;
  const ticks = Array.from({ length: count }, (_, i) => min + i * step);
  return { min, max, step, ticks };
}

/** Tick labels in thousands ("K") or millions ("M") with just enough decimals for the step. */
export function tickLabeller(axis: ChartAxis): (value: number) => string {
  const largest = Math.max(Math.abs(axis.min), Math.abs(axis.max));
  const [divisor, suffix] = largest >= 1e6 ? [1e6, 'M'] : largest >= 1e3 ? [1e3, 'K'] : [1, ''];
  let decimals = 3;
  for (let d = 0; d <= 3; d++) {
    const scaled = (axis.step / divisor) * 10 ** d;
    const rounded = Math.round(scaled * 1e6) / 1e6;
    if (Number.isInteger(rounded)) {
      decimals = d;
      break;
    }
  }
  return (value) => (value === 0 ? '0' : (value / divisor).toFixed(decimals) + suffix);
}

export interface ChartFrame {
  width: number;
  height: number;
  /** Plot width and height. */
  plotWidth: number;
  plotHeight: number;
}

export function chartFrame(width: number, height: number): ChartFrame {
  return {
    width,
    height,
    plotWidth: Math.max(10, width - CHART_MARGIN.left - CHART_MARGIN.right),
    plotHeight: height - CHART_MARGIN.top - CHART_MARGIN.bottom,
  };
}

/** Vertical position of a value on the plot. */
export function valueY(frame: ChartFrame, axis: ChartAxis, value: number): number {
  const span = axis.max - axis.min || 1;
  return CHART_MARGIN.top + frame.plotHeight - ((value - axis.min) / span) * frame.plotHeight;
}

export interface Band {
  x: number;
  width: number;
}

/** Band i of n: the first band is at the right, so time runs right to left. */
export function band(frame: ChartFrame, count: number, i: number): Band {
  const width = frame.plotWidth / Math.max(1, count);
  return { x: CHART_MARGIN.left + frame.plotWidth - width * (i + 1), width };
}

/** Left edges of the bars of every series in a band; the first series stands rightmost. */
export function barSlots(bandBox: Band, seriesCount: number): { width: number; xs: number[] } {
  const s = Math.max(1, seriesCount);
  const width = Math.max(2, Math.min(24, (0.7 * bandBox.width - 2 * (s - 1)) / s));
  const group = s * width + 2 * (s - 1);
  const left = bandBox.x + (bandBox.width - group) / 2;
  const xs = Array.from({ length: s }, (_, j) => left + (s - 1 - j) * (width + 2));
  return { width, xs };
}

/** Every k-th band is labelled so the labels have room: bands 0, k, 2k, … */
export function labelStride(labelCount: number, plotWidth: number): number {
  return Math.max(1, Math.ceil(labelCount / Math.max(1, Math.floor(plotWidth / LABEL_ROOM))));
}

/**
 * The outline of a bar from y(0) to y(v) with its far corners rounded; null when
 * the bar is shorter than half a pixel.
 */
export function barPath(x: number, width: number, y0: number, y1: number): string | null {
  const length = Math.abs(y1 - y0);
  if (length < 0.5) return null;
  const r = Math.min(4, width / 2, length);
  const right = x + width;
  if (y1 <= y0) {
    // Upwards (v ≥ 0): rounded at the top.
    return `M${x},${y0}V${y1 + r}Q${x},${y1} ${x + r},${y1}H${right - r}Q${right},${y1} ${right},${y1 + r}V${y0}Z`;
  }
  return `M${x},${y0}V${y1 - r}Q${x},${y1} ${x + r},${y1}H${right - r}Q${right},${y1} ${right},${y1 - r}V${y0}Z`;
}

/** Tooltip centre: the band's centre held between 90 px and width − 90 px. */
export function tooltipCentre(bandBox: Band, width: number): number {
  const centre = bandBox.x + bandBox.width / 2;
  return Math.min(Math.max(centre, 90), width - 90);
}

export interface ChartSeries {
  label: string;
  /** One number per label. */
  values: number[];
  /** The colour: 1 primary, 2 muted, 3 warn. */
  slot: 1 | 2 | 3;
}
