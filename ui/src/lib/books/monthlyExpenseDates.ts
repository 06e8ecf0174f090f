// The dates of a monthly expense: the chosen day in this month and in each of
// the next k months, kept at day D or the month's last day when it is shorter.
import {
  addDays,
  addJalaliMonths,
  jalaliMonthLength,
  jalaliMonthStart,
  jalaliParts,
  noonOf,
  toUnixSeconds,
} from '$lib/format';
import type { UnixSeconds } from '$lib/api/types/record';

/** k + 1 dates at 12:00 local, the first on the chosen day itself. */
export function monthlyExpenseDates(chosen: Date, k: number): UnixSeconds[] {
  const day = jalaliParts(chosen).day;
  const first = jalaliMonthStart(chosen);
  const dates: UnixSeconds[] = [];
  for (let i = 0; i <= k; i++) {
    const month = addJalaliMonths(first, i);
    const length = jalaliMonthLength(month);
    dates.push(toUnixSeconds(noonOf(addDays(month, Math.min(day, length) - 1))));
  }
  return dates;
}
