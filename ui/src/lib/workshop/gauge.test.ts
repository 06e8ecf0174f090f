import { describe, expect, it } from 'vitest';
import { gaugeGeometry, isDueNow, reminderReading } from './gauge';

const due = (odometer: number | null, lastOdometer: number, nextOdometer: number, estimatedOdometer: number) => ({
  odometer,
  lastOdometer,
  nextOdometer,
  estimatedOdometer,
});

describe('reminderReading', () => {
  it.each([
    ['92 percent left to go', due(10000, 10000, 15000, 14600), 0.92, '400', 'کیلومتر مانده', false],
    ['past the next reading', due(10000, 10000, 15000, 15300), 1.06, '300', 'کیلومتر گذشته', true],
    ['base from the last reading when the line had none', due(null, 12000, 15000, 13500), 0.5, '1,500', 'کیلومتر مانده', false],
    ['base not below the next reading counts as full', due(15000, 15000, 15000, 15000), 1, '0', 'کیلومتر مانده', false],
  ])('%s', (_name, row, fraction, reading, unit, late) => {
    const got = reminderReading(row);
    expect(got.fraction).toBeCloseTo(fraction, 6);
    expect(got).toMatchObject({ reading, unit, late });
  });
});

describe('gaugeGeometry', () => {
  it('draws 92 percent of the arc in the alert state', () => {
    const g = gaugeGeometry('arc', 0.92, '400');
    expect(g.viewBox).toBe('0 0 240 134');
    expect(g.path).toBe('M 20 120 A 100 100 0 0 1 220 120');
    expect(g.length).toBeCloseTo(100 * Math.PI, 9);
    expect(g.dash).toBeCloseTo(0.92 * 100 * Math.PI, 9);
    expect(g.alert).toBe(true);
    expect([g.stroke, g.readingY, g.readingWeight, g.readingSize, g.unitY, g.unitSize]).toEqual([10, 100, 600, 38, 124, 13.5]);
  });

  it('alerts on the unclamped fraction and draws the clamped one', () => {
    const g = gaugeGeometry('arc', 1.06, '300');
    expect(g.alert).toBe(true);
    expect(g.dash).toBeCloseTo(g.length, 9);
    expect(gaugeGeometry('arc', -0.5, '1').dash).toBe(0);
    expect(gaugeGeometry('arc', 0.89, '1').alert).toBe(false);
    expect(gaugeGeometry('arc', 0.95, '1', false).alert).toBe(false);
  });

  it('ring: open at the bottom, large arc, three quarters of the circle', () => {
    const g = gaugeGeometry('ring', 0.5, '12');
    expect(g.viewBox).toBe('0 0 240 222');
    expect(g.path).toBe('M 49.289 190.711 A 100 100 0 1 1 190.711 190.711');
    expect(g.length).toBeCloseTo(150 * Math.PI, 9);
    expect([g.stroke, g.readingY, g.readingWeight, g.unitY, g.unitSize]).toEqual([7, 128, 500, 158, 18]);
  });

  it.each([
    ['ring', '1,234', 46],
    ['ring', '12,345', 38],
    ['arc', '12,345', 38],
    ['arc', '123,456', 32],
    ['arc', '1,234,567', 32],
  ] as const)('%s reading %s is drawn at %i', (variant, reading, size) => {
    expect(gaugeGeometry(variant, 0, reading).readingSize).toBe(size);
  });
});

describe('isDueNow', () => {
  it('counts the very second as due', () => {
    expect(isDueNow(1000, 1000)).toBe(true);
    expect(isDueNow(1001, 1000)).toBe(false);
  });
});
