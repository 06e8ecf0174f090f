// The dashboard's day at a glance: today's range, today's totals and the three gauges.
import type { ReportRows, UnixSeconds } from '$lib/api/types';
import { aggregateReport, emptyTotals, sumTotals, type ReportTotals } from '$lib/books/reportTotals';
import { addDays, formatAmount, fromUnixSeconds, toUnixSeconds } from '$lib/format';
import { followList } from '$lib/api/followList';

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

type Visited = { lastVisitAt: UnixSeconds | null };
const visitedSince = (vehicles: readonly Visited[], start: UnixSeconds) => {
  let count = 0;
  for (const vehicle of vehicles) if ((vehicle.lastVisitAt ?? 0) >= start) count++;
  return count;
};

/** How many vehicles were last seen at or after `start`; a kept list that changed is counted by its changes. */
export const visitsSince = followList<Visited, number, UnixSeconds>(
  visitedSince,
  (count, dropped, sent, start) => count - visitedSince(dropped, start) + visitedSince(sent, start),
);

export function dayGauges(
  vehicles: readonly { lastVisitAt: UnixSeconds | null }[],
  todayStart: UnixSeconds,
  dueServiceCount: number,
  serviceDueCount: number,
): GaugeFigure[] {
  const visitedToday = visitsSince(vehicles, todayStart);
  return [
    { caption: 'پذیرش امروز', reading: String(visitedToday), fraction: visitedToday / VISITS_FULL_GAUGE },
    {
      caption: 'وقت سرویس',
      reading: String(dueServiceCount),
      fraction: serviceDueCount > 0 ? dueServiceCount / serviceDueCount : 0,
    },
    {
      caption: 'خودرو ثبتشده',
      reading: formatAmount(vehicles.length),
      fraction: vehicles.length > 0 ? Math.min(1, vehicles.length / VEHICLES_FULL_GAUGE) : 0,
    },
  ];
}
