// The reports page's periods: a day, a Jalali month or a Jalali year, with their buckets and title.
import {
  addDays,
  addJalaliMonths,
  jalaliMonthLength,
  jalaliMonthName,
  jalaliMonthStart,
  jalaliParts,
  jalaliYearStart,
  toUnixSeconds,
} from '$lib/format';
import { dayBuckets, type ReportBucket } from '$lib/books/reportTotals';

export type PeriodKind = 'day' | 'month' | 'year';

const dayTitle = new Intl.DateTimeFormat('fa-IR-u-ca-persian-nu-latn', {
  weekday: 'long',
  day: 'numeric',
  month: 'long',
  year: 'numeric',
});

/** The start of the period of that kind holding `now`. */
export function periodStart(kind: PeriodKind, now: Date): Date {
  if (kind === 'day') return addDays(now, 0);
  if (kind === 'month') return jalaliMonthStart(now);
  return jalaliYearStart(now);
}

/** The start moved by n whole periods. */
export function stepPeriod(kind: PeriodKind, start: Date, n: number): Date {
  if (kind === 'day') return addDays(start, n);
  return addJalaliMonths(start, kind === 'month' ? n : 12 * n);
}

export function periodBuckets(kind: PeriodKind, start: Date): ReportBucket[] {
  if (kind === 'day') {
    return [{ start: toUnixSeconds(start), end: toUnixSeconds(stepPeriod('day', start, 1)), label: '' }];
  }
  if (kind === 'month') {
    return dayBuckets(start, jalaliMonthLength(start), (day) => String(jalaliParts(day).day));
  }
  return Array.from({ length: 12 }, (_, i) => {
    const month = addJalaliMonths(start, i);
    return {
      start: toUnixSeconds(month),
      end: toUnixSeconds(addJalaliMonths(start, i + 1)),
      label: jalaliMonthName(month),
    };
  });
}

export function periodTitle(kind: PeriodKind, start: Date): string {
  if (kind === 'day') return dayTitle.format(start);
  if (kind === 'month') return `${jalaliMonthName(start)} ${jalaliParts(start).year}`;
  return `سال ${jalaliParts(start).year}`;
}
