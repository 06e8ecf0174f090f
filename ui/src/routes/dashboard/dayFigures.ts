// The dashboard's day at a glance: today's range, today's totals and the three gauges.
import type { UnixSeconds } from '$lib/api/types/record';
import type { ReportRows } from '$lib/api/types/reports';
import type { VehicleCounts } from '$lib/api/types/vehicles';
import { aggregateReport, emptyTotals, sumTotals, type ReportTotals } from '$lib/books/reportTotals';
import { addDays, formatAmount, fromUnixSeconds, toUnixSeconds } from '$lib/format';

export interface DayRange {
  from: UnixSeconds;
  to: UnixSeconds;
}

/** [today's midnight, the next local midnight): a calendar day, 23 or 25 hours on a clock change. */
export function todayRange(todayStart: UnixSeconds): DayRange {
  return { from: todayStart, to: toUnixSeconds(addDays(fromUnixSeconds(todayStart), 1)) };
}

/** The day's totals from its report rows, or empty totals before they arrive. */
export function todayTotals(rows: ReportRows | null, range: DayRange): ReportTotals {
  if (!rows) return emptyTotals();
  return sumTotals(aggregateReport(rows, [{ start: range.from, end: range.to, label: '' }]));
}

export const VISITS_FULL_GAUGE = 20;
export const VEHICLES_FULL_GAUGE = 500;

export interface GaugeFigure {
  caption: string;
  reading: string;
  /** Not clamped here; the gauge draws it clamped to 0..1. */
  fraction: number;
}

/** The gauges from the vehicles' counts (`get_vehicle_counts` since today's midnight; zeros until they arrive). */
export function dayGauges(vehicles: VehicleCounts | null, dueServiceCount: number, serviceDueCount: number): GaugeFigure[] {
  const visitedToday = vehicles?.visitedSince ?? 0;
  const registered = vehicles?.count ?? 0;
  return [
    { caption: 'پذیرش امروز', reading: String(visitedToday), fraction: visitedToday / VISITS_FULL_GAUGE },
    {
      caption: 'وقت سرویس',
      reading: String(dueServiceCount),
      fraction: serviceDueCount > 0 ? dueServiceCount / serviceDueCount : 0,
    },
    {
      caption: 'خودرو ثبتشده',
      reading: formatAmount(registered),
      fraction: registered > 0 ? Math.min(1, registered / VEHICLES_FULL_GAUGE) : 0,
    },
  ];
}
