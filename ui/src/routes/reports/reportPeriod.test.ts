import { describe, expect, it } from 'vitest';
import { formatDate, jalaliParts, toUnixSeconds } from '$lib/format';
import { periodBuckets, periodStart, periodTitle, stepPeriod } from './reportPeriod';

describe('report periods', () => {
  const now = new Date(2025, 2, 5, 15, 30); // 15 Esfand 1403

  it.each([
    { kind: 'day' as const, start: '1403/12/15', next: '1403/12/16', buckets: 1 },
    { kind: 'month' as const, start: '1403/12/01', next: '1404/01/01', buckets: 30 },
    { kind: 'year' as const, start: '1403/01/01', next: '1404/01/01', buckets: 12 },
  ])('a $kind starts at $start and ends where the next begins', ({ kind, start, next, buckets }) => {
    const from = periodStart(kind, now);
    expect(formatDate(toUnixSeconds(from))).toBe(start);
    const to = stepPeriod(kind, from, 1);
    expect(formatDate(toUnixSeconds(to))).toBe(next);
    const list = periodBuckets(kind, from);
    expect(list).toHaveLength(buckets);
    expect(list[0].start).toBe(toUnixSeconds(from));
    expect(list.at(-1)!.end).toBe(toUnixSeconds(to));
  });

  it.each([
    { name: 'Esfand of the leap year 1403', now: new Date(2025, 2, 5), days: 30 },
    { name: 'Esfand of 1402', now: new Date(2024, 2, 5), days: 29 },
    { name: 'Farvardin', now: new Date(2025, 2, 25), days: 31 },
    { name: 'Mehr', now: new Date(2024, 9, 1), days: 30 },
  ])('gives $name $days day buckets ending at the next month', ({ now: day, days }) => {
    const start = periodStart('month', day);
    const list = periodBuckets('month', start);
    expect(list.map((b) => b.label).at(-1)).toBe(String(days));
    expect(list).toHaveLength(days);
    expect(list.at(-1)!.end).toBe(toUnixSeconds(stepPeriod('month', start, 1)));
  });

  it('labels a year by month names and a month by day numbers', () => {
    const year = periodBuckets('year', periodStart('year', now));
    expect(year[0].label).toBe('فروردین');
    expect(year[11].label).toBe('اسفند');
    const month = periodBuckets('month', periodStart('month', now));
    expect(month.map((b) => b.label).slice(0, 3)).toEqual(['1', '2', '3']);
  });

  it('steps back across the year boundary', () => {
    const farvardin = periodStart('month', new Date(2025, 2, 25)); // 5 Farvardin 1404
    expect(jalaliParts(stepPeriod('month', farvardin, -1))).toEqual({ year: 1403, month: 12, day: 1 });
    expect(jalaliParts(stepPeriod('year', farvardin, -1))).toEqual({ year: 1403, month: 1, day: 1 });
  });

  it('titles each kind', () => {
    expect(periodTitle('month', periodStart('month', now))).toBe('اسفند 1403');
    expect(periodTitle('year', periodStart('year', now))).toBe('سال 1403');
    expect(periodTitle('day', periodStart('day', now))).toContain('1403');
  });
});
