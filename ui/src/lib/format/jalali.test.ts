import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import * as jalali from './jalali';

const {
  addDays,
  addJalaliMonths,
  daysFromToday,
  formatDate,
  formatDateTime,
  formatTime,
  jalaliMonthLength,
  jalaliMonthName,
  jalaliMonthStart,
  jalaliParts,
  jalaliYearStart,
  noonOf,
  relativeDayLabel,
  timestampForDay,
  toUnixSeconds,
} = jalali;

const at = (y: number, m: number, d: number, h = 0, min = 0, s = 0) => new Date(y, m - 1, d, h, min, s);
const seconds = (date: Date) => toUnixSeconds(date);

describe('jalaliParts', () => {
  it.each([
    { name: 'Nowruz 1403', date: at(2024, 3, 20), want: { year: 1403, month: 1, day: 1 } },
    { name: 'a day in Farvardin', date: at(2024, 3, 28, 23, 59), want: { year: 1403, month: 1, day: 9 } },
    { name: 'last day of Esfand 1402 (29 days)', date: at(2024, 3, 19), want: { year: 1402, month: 12, day: 29 } },
    { name: 'last day of Esfand 1403 (30 days)', date: at(2025, 3, 20), want: { year: 1403, month: 12, day: 30 } },
    { name: '1 Mehr 1403', date: at(2024, 9, 22), want: { year: 1403, month: 7, day: 1 } },
  ])('$name', ({ date, want }) => {
    expect(jalaliParts(date)).toEqual(want);
  });
});

describe('month lengths follow the platform calendar', () => {
  const expected = (esfand: number) => [31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, esfand];
  it.each([
    { year: 1402, farvardin1: at(2023, 3, 21), esfand: 29 },
    { year: 1403, farvardin1: at(2024, 3, 20), esfand: 30 },
  ])('$year: Esfand has $esfand days', ({ farvardin1, esfand }) => {
    const lengths = Array.from({ length: 12 }, (_, i) => jalaliMonthLength(addJalaliMonths(farvardin1, i)));
    expect(lengths).toEqual(expected(esfand));
  });
});

describe('jalaliMonthStart, addJalaliMonths and jalaliYearStart', () => {
  it.each([
    { name: 'month start of a mid-month evening', got: () => jalaliMonthStart(at(2024, 3, 28, 18)), want: at(2024, 3, 20) },
    { name: 'n = 0 is the month start', got: () => addJalaliMonths(at(2025, 3, 10, 15), 0), want: at(2025, 2, 19) },
    { name: 'Esfand + 1 is 1 Farvardin of the next year', got: () => addJalaliMonths(at(2025, 3, 10), 1), want: at(2025, 3, 21) },
    { name: '1 Farvardin − 1 is 1 Esfand of the previous year', got: () => addJalaliMonths(at(2025, 3, 21), -1), want: at(2025, 2, 19) },
    { name: 'a short Esfand steps right too', got: () => addJalaliMonths(at(2024, 3, 19), 1), want: at(2024, 3, 20) },
    { name: 'thirteen months forward', got: () => addJalaliMonths(at(2024, 3, 20), 13), want: at(2025, 4, 21) },
    { name: 'thirteen months back', got: () => addJalaliMonths(at(2025, 4, 21), -13), want: at(2024, 3, 20) },
    { name: 'year start of a day in Farvardin is its month start', got: () => jalaliYearStart(at(2024, 4, 15)), want: at(2024, 3, 20) },
    { name: 'year start of a day in Esfand', got: () => jalaliYearStart(at(2025, 3, 20, 23)), want: at(2024, 3, 20) },
  ])('$name', ({ got, want }) => {
    expect(got()).toEqual(want);
  });
});

describe('day helpers', () => {
  it('addDays steps calendar days to local midnight', () => {
    expect(addDays(at(2024, 2, 28, 17, 30), 2)).toEqual(at(2024, 3, 1));
    expect(addDays(at(2024, 3, 1, 0, 0, 1), -1)).toEqual(at(2024, 2, 29));
  });
  it('noonOf is 12:00 of the same day', () => {
    expect(noonOf(at(2024, 3, 28, 0, 0, 1))).toEqual(at(2024, 3, 28, 12));
    expect(noonOf(at(2024, 3, 28, 23, 59))).toEqual(at(2024, 3, 28, 12));
  });
  it('toUnixSeconds rounds down', () => {
    expect(toUnixSeconds(new Date(1_700_000_000_999))).toBe(1_700_000_000);
    expect(toUnixSeconds(new Date(-1))).toBe(-1);
  });
});

describe('timestampForDay', () => {
  const now = at(2024, 3, 28, 9, 41, 7);
  afterEach(() => vi.useRealTimers());

  it('today gives the current second', () => {
    expect(timestampForDay(noonOf(now), now)).toBe(seconds(now));
  });
  it('yesterday gives yesterday at 12:00', () => {
    expect(timestampForDay(addDays(now, -1), now)).toBe(seconds(at(2024, 3, 27, 12)));
  });
  it('a future day gives its noon; the core decides whether to accept it', () => {
    expect(timestampForDay(at(2024, 4, 2, 20), now)).toBe(seconds(at(2024, 4, 2, 12)));
  });
  it('reads the clock when no time is given', () => {
    vi.useFakeTimers({ now });
    expect(timestampForDay(at(2024, 3, 28, 12))).toBe(seconds(now));
  });
});

describe('daysFromToday and relativeDayLabel', () => {
  const now = at(2024, 3, 28, 10);
  it.each([
    { name: 'late tonight is today', time: at(2024, 3, 28, 23, 59, 59), days: 0, label: 'امروز' },
    { name: 'just after the next midnight is tomorrow', time: at(2024, 3, 29, 0, 0, 1), days: 1, label: 'فردا' },
    { name: 'early this morning is today', time: at(2024, 3, 28, 0, 0, 0), days: 0, label: 'امروز' },
    { name: 'yesterday late', time: at(2024, 3, 27, 23, 59), days: -1, label: 'دیروز' },
    { name: 'days ago with Latin digits', time: at(2024, 3, 13, 8), days: -15, label: '15 روز پیش' },
    { name: 'days ahead across a month', time: at(2024, 4, 2, 8), days: 5, label: '5 روز دیگر' },
  ])('$name', ({ time, days, label }) => {
    expect(daysFromToday(seconds(time), now)).toBe(days);
    expect(relativeDayLabel(seconds(time), now)).toBe(label);
  });
});

describe('display formats', () => {
  const t = seconds(at(2024, 3, 28, 14, 5));
  it('formatDate: Jalali with two-digit month and day', () => {
    expect(formatDate(t)).toBe('1403/01/09');
  });
  it('formatDateTime: date, then the 24-hour time', () => {
    expect(formatDateTime(t)).toMatch(/^1403\/01\/09\D+14:05$/);
    expect(formatDateTime(seconds(at(2024, 3, 28, 0, 7)))).toMatch(/00:07$/);
  });
  it('formatTime: 24-hour clock', () => {
    expect(formatTime(t)).toBe('14:05');
    expect(formatTime(seconds(at(2024, 3, 28, 0, 3)))).toBe('00:03');
  });
  it('jalaliMonthName gives the Persian names from Farvardin to Esfand', () => {
    const names = Array.from({ length: 12 }, (_, i) => jalaliMonthName(addJalaliMonths(at(2024, 3, 20), i)));
    expect(names).toEqual([
      'فروردین', 'اردیبهشت', 'خرداد', 'تیر', 'مرداد', 'شهریور',
      'مهر', 'آبان', 'آذر', 'دی', 'بهمن', 'اسفند',
    ]);
  });
});

// Local midnights across a daylight-saving change: New York moves its clocks
// inside Esfand 1403 and Aban 1404; Tehran did in 1400, at midnight itself, so
// that day's "midnight" is 01:00.
describe.each([
  { zone: 'America/New_York', months: [{ start: [2025, 2, 19], days: 30 }, { start: [2025, 10, 23], days: 30 }] },
  { zone: 'Asia/Tehran', months: [{ start: [2021, 3, 21], days: 31 }, { start: [2021, 8, 23], days: 31 }] },
])('in time zone $zone', ({ zone, months }) => {
  let zoned: typeof jalali;
  const saved = process.env.TZ;
  const day = ([y, m, d]: number[], h = 0) => new Date(y, m - 1, d, h);

  beforeAll(async () => {
    process.env.TZ = zone;
    vi.resetModules();
    zoned = await import('./jalali');
  });
  afterAll(() => {
    if (saved === undefined) delete process.env.TZ;
    else process.env.TZ = saved;
  });

  it.each(months)('the month from $start has $days days', ({ start, days }) => {
    const first = day(start);
    const last = zoned.addDays(first, days - 1);
    // The clock really changes inside the month, or the case proves nothing.
    expect(first.getTimezoneOffset()).not.toBe(last.getTimezoneOffset());
    expect(zoned.jalaliMonthLength(day(start, 12))).toBe(days);
    expect(zoned.jalaliParts(zoned.addDays(first, days))).toMatchObject({ day: 1 });
  });
  it.each(months)('month steps from $start stay on day 1', ({ start, days }) => {
    const next = zoned.addJalaliMonths(day(start, 12), 1);
    expect(next).toEqual(zoned.addDays(day(start), days));
    expect(zoned.addJalaliMonths(next, -1)).toEqual(day(start));
    expect(zoned.daysFromToday(zoned.toUnixSeconds(next), day(start, 23))).toBe(days);
  });
});
