// Jalali dates and the local day arithmetic behind them. The calendar itself is
// the web view's own (Intl with "ca-persian"): month lengths, leap years and
// month starts are found by stepping whole calendar days and asking it again,
// never computed here. Days are stepped as local calendar days (year, month,
// day + n), never as 86 400 s, so a daylight-saving change cannot shift a
// result off its day.

export interface JalaliParts {
  year: number;
  month: number;
  day: number;
}

const DAY_MS = 86_400_000;

const partsFormatter = new Intl.DateTimeFormat('en-US-u-ca-persian', {
  year: 'numeric',
  month: 'numeric',
  day: 'numeric',
});
const monthNameFormatter = new Intl.DateTimeFormat('fa-IR-u-ca-persian-nu-latn', { month: 'long' });
const weekdayFormatter = new Intl.DateTimeFormat('fa-IR', { weekday: 'long' });
const dateFormatter = new Intl.DateTimeFormat('fa-IR-u-ca-persian-nu-latn', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
});
const dateTimeFormatter = new Intl.DateTimeFormat('fa-IR-u-ca-persian-nu-latn', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});
const timeFormatter = new Intl.DateTimeFormat('en-GB', {
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});

/** The Jalali year, month and day of a date; reads only those parts (an era part may follow). */
export function jalaliParts(date: Date): JalaliParts {
  const parts: JalaliParts = { year: 0, month: 0, day: 0 };
  for (const { type, value } of partsFormatter.formatToParts(date)) {
    if (type === 'year' || type === 'month' || type === 'day') parts[type] = Number(value) || 0;
  }
  return parts;
}

/** Local midnight of the date's calendar day plus n days. */
export function addDays(date: Date, n: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + n);
}

/** 12:00 local of the date's calendar day. */
export function noonOf(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate(), 12);
}

/** Whole Unix seconds, rounded down. */
export function toUnixSeconds(date: Date): number {
  return Math.floor(date.getTime() / 1000);
}

/** The date of a time the core sent in Unix seconds. */
export function fromUnixSeconds(seconds: number): Date {
  return new Date(seconds * 1000);
}

/** True when both dates fall on the same local calendar day. */
export function isSameDay(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
  );
}

/** Local midnight of day 1 of the date's Jalali month. */
export function jalaliMonthStart(date: Date): Date {
  return addDays(date, 1 - jalaliParts(date).day);
}

/** Local midnight of day 1 of the Jalali month n months after the date's month. */
export function addJalaliMonths(date: Date, n: number): Date {
  let start = jalaliMonthStart(date);
  // 32 days after a month's first day always lies in the next month (months
  // have 29 to 31 days); the day before it is the previous month's last day.
  for (let step = 0; step < Math.abs(n); step++) {
    start = jalaliMonthStart(addDays(start, n > 0 ? 32 : -1));
  }
  return start;
}

/** Local midnight of 1 Farvardin of the date's Jalali year. */
export function jalaliYearStart(date: Date): Date {
  return addJalaliMonths(date, 1 - jalaliParts(date).month);
}

/** The number of days of the date's Jalali month, as the platform's calendar has it. */
export function jalaliMonthLength(date: Date): number {
  const start = jalaliMonthStart(date);
  return Math.round((addJalaliMonths(start, 1).getTime() - start.getTime()) / DAY_MS);
}

/** The Persian name of the date's Jalali month (فروردین … اسفند). */
export function jalaliMonthName(date: Date): string {
  return monthNameFormatter.format(date);
}

/** The Persian name of the date's weekday (شنبه … جمعه). */
export function weekdayName(date: Date): string {
  return weekdayFormatter.format(date);
}

/**
 * The Unix seconds sent to the core for a day the user chose: the current time
 * when the day is today, so a row entered today keeps its time of entry, else
 * 12:00 local of that day.
 */
export function timestampForDay(day: Date, now: Date = new Date()): number {
  return toUnixSeconds(isSameDay(day, now) ? now : noonOf(day));
}

/** Signed whole days from today's local midnight to the midnight of the time's day. */
export function daysFromToday(seconds: number, now: Date = new Date()): number {
  const day = addDays(fromUnixSeconds(seconds), 0);
  return Math.round((day.getTime() - addDays(now, 0).getTime()) / DAY_MS);
}

/** امروز, فردا, دیروز, "N روز پیش" or "N روز دیگر". */
export function relativeDayLabel(seconds: number, now: Date = new Date()): string {
  const days = daysFromToday(seconds, now);
  if (days === 0) return 'امروز';
  if (days === 1) return 'فردا';
  if (days === -1) return 'دیروز';
  return days < 0 ? `${-days} روز پیش` : `${days} روز دیگر`;
}

/** Jalali date with two-digit month and day: 1403/01/09. */
export function formatDate(seconds: number): string {
  return dateFormatter.format(fromUnixSeconds(seconds));
}

/** Jalali date and 24-hour time, joined as the locale joins them: 1403/01/09, 14:05. */
export function formatDateTime(seconds: number): string {
  return dateTimeFormatter.format(fromUnixSeconds(seconds));
}

/** Two-digit hour and minute on a 24-hour clock: 14:05. */
export function formatTime(seconds: number): string {
  return timeFormatter.format(fromUnixSeconds(seconds));
}
