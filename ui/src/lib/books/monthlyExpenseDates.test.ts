import { describe, expect, it } from 'vitest';
import { formatDate } from '$lib/format';
import { monthlyExpenseDates } from './monthlyExpenseDates';

describe('monthlyExpenseDates', () => {
  it('keeps day 31 where the month has it and the last day elsewhere, at 12:00', () => {
    // 31 Shahrivar 1403 is 2024-09-21.
    const chosen = new Date(2024, 8, 21, 12);
    const dates = monthlyExpenseDates(chosen, 11);
    expect(dates.map(formatDate)).toEqual([
      '1403/06/31',
      '1403/07/30',
      '1403/08/30',
      '1403/09/30',
      '1403/10/30',
      '1403/11/30',
      '1403/12/30',
      '1404/01/31',
      '1404/02/31',
      '1404/03/31',
      '1404/04/31',
      '1404/05/31',
    ]);
    for (const seconds of dates) {
      const date = new Date(seconds * 1000);
      expect([date.getHours(), date.getMinutes(), date.getSeconds()]).toEqual([12, 0, 0]);
    }
  });

  it('puts the first date on the chosen day at 12:00 even when it was picked at another hour', () => {
    const [first] = monthlyExpenseDates(new Date(2024, 8, 21, 8, 30), 0);
    expect(first).toBe(new Date(2024, 8, 21, 12).getTime() / 1000);
  });

  it('gives day 29 in Esfand of a common year', () => {
    // 30 Bahman 1402 is 2024-02-19; Esfand 1402 has 29 days.
    const dates = monthlyExpenseDates(new Date(2024, 1, 19, 12), 2);
    expect(dates.map(formatDate)).toEqual(['1402/11/30', '1402/12/29', '1403/01/30']);
  });
});
