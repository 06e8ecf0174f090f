import { describe, expect, it } from 'vitest';
import { reminderReading, reminderSubtitle } from './reminderTile';

const todayStart = 1_700_000_000;
const reminder = (over: Partial<Parameters<typeof reminderReading>[0]>) => ({
  odometer: 10_000 as number | null,
  lastOdometer: 10_000,
  nextOdometer: 15_000,
  estimatedOdometer: 12_500,
  dueAt: todayStart + 5 * 86400,
  ...over,
});

describe('reminderReading', () => {
  const cases = [
    {
      name: '100 km past its next reading: 100, past, full red bar',
      input: reminder({ estimatedOdometer: 15_100 }),
      want: { km: '100', kmUnit: 'کیلومتر گذشته', barPercent: 100, danger: true },
    },
    {
      name: 'half way: left, primary colour',
      input: reminder({}),
      want: { km: '2,500', kmUnit: 'کیلومتر مانده', barPercent: 50, danger: false },
    },
    {
      name: 'exactly at the next reading counts as left 0',
      input: reminder({ estimatedOdometer: 15_000 }),
      want: { km: '0', kmUnit: 'کیلومتر مانده', barPercent: 100, danger: true },
    },
    {
      name: 'at 90 % the bar turns red',
      input: reminder({ estimatedOdometer: 14_500 }),
      want: { km: '500', kmUnit: 'کیلومتر مانده', barPercent: 90, danger: true },
    },
    {
      name: 'just started: a 2 % sliver',
      input: reminder({ estimatedOdometer: 10_010 }),
      want: { km: '4,990', kmUnit: 'کیلومتر مانده', barPercent: 2, danger: false },
    },
    {
      name: 'no odometer on the invoice: the base is the last reading',
      input: reminder({ odometer: null, lastOdometer: 14_000, estimatedOdometer: 14_500 }),
      want: { km: '500', kmUnit: 'کیلومتر مانده', barPercent: 50, danger: false },
    },
    {
      name: 'base equal to the next reading: a full bar',
      input: reminder({ odometer: 15_000, estimatedOdometer: 15_000 }),
      want: { km: '0', kmUnit: 'کیلومتر مانده', barPercent: 100, danger: true },
    },
  ];
  it.each(cases)('$name', ({ input, want }) => {
    expect(reminderReading(input, todayStart)).toMatchObject(want);
  });

  it.each([
    ['due earlier', todayStart - 86400, true],
    ['due later today', todayStart + 86399, true],
    ['due at tomorrow midnight', todayStart + 86400, false],
    ['due tomorrow noon', todayStart + 86400 + 43200, false],
  ])('%s: due %s', (_name, dueAt, want) => {
    expect(reminderReading(reminder({ dueAt }), todayStart).due).toBe(want);
  });
});

describe('reminderSubtitle', () => {
  it.each([
    [{ model: 'پژو 206', partyName: 'علی' }, 'پژو 206 · علی'],
    [{ model: '', partyName: 'علی' }, 'علی'],
    [{ model: 'پراید', partyName: null }, 'پراید'],
    [{ model: ' ', partyName: null }, 'خودرو'],
  ])('%j → %s', (input, want) => {
    expect(reminderSubtitle(input)).toBe(want);
  });
});
