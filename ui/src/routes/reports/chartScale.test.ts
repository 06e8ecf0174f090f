import { describe, expect, it } from 'vitest';
import {
  band,
  barPath,
  barSlots,
  chartAxis,
  chartFrame,
  labelStride,
  niceStep,
  tickLabeller,
  tooltipCentre,
  valueY,
} from './chartScale';

describe('niceStep', () => {
  it.each([
    { range: 0, want: 1 },
    { range: -5, want: 1 },
    { range: 4, want: 1 },
    { range: 7, want: 2 },
    { range: 1000, want: 250 },
    { range: 1_234_567, want: 500_000 },
    { range: 3_800_000, want: 1_000_000 },
    { range: 0.4, want: 0.1 },
  ])('range $range → $want', ({ range, want }) => {
    expect(niceStep(range)).toBeCloseTo(want, 9);
  });
});

describe('axis and tick labels', () => {
  it.each([
    { name: 'all zero', values: [0, 0], ticks: [0, 1], labels: ['0', '1'] },
    {
      name: 'millions',
      values: [0, 1_234_567],
      ticks: [0, 500_000, 1_000_000, 1_500_000],
      labels: ['0', '0.5M', '1.0M', '1.5M'],
    },
    {
      name: 'thousands with a quarter step',
      values: [1000, 400],
      ticks: [0, 250, 500, 750, 1000],
      labels: ['0', '0.25K', '0.50K', '0.75K', '1.00K'],
    },
    {
      name: 'a loss below zero',
      values: [-30_000, 90_000],
      ticks: [-50_000, 0, 50_000, 100_000],
      labels: ['-50K', '0', '50K', '100K'],
    },
    { name: 'small whole numbers', values: [7], ticks: [0, 2, 4, 6, 8], labels: ['0', '2', '4', '6', '8'] },
  ])('$name', ({ values, ticks, labels }) => {
    const axis = chartAxis(values);
    expect(axis.ticks).toEqual(ticks);
    expect(axis.ticks.map(tickLabeller(axis))).toEqual(labels);
  });
});

describe('layout', () => {
  const frame = chartFrame(664, 260);

  it('measures the plot inside the margins', () => {
    expect(frame).toMatchObject({ plotWidth: 600, plotHeight: 222 });
    expect(chartFrame(20, 260).plotWidth).toBe(10);
  });

  it('draws the axis minimum at the bottom and the maximum at the top', () => {
    const axis = chartAxis([0, 100]);
    expect(valueY(frame, axis, axis.min)).toBe(12 + 222);
    expect(valueY(frame, axis, axis.max)).toBe(12);
  });

  it('lays bands right to left', () => {
    expect(band(frame, 3, 0)).toEqual({ x: 56 + 400, width: 200 });
    expect(band(frame, 3, 2)).toEqual({ x: 56, width: 200 });
  });

  it('puts the first series rightmost, the group centred in its band', () => {
    const { width, xs } = barSlots({ x: 0, width: 100 }, 3);
    expect(width).toBe(22);
    expect(xs[0]).toBeGreaterThan(xs[1]);
    expect(xs[1]).toBeGreaterThan(xs[2]);
    const group = 3 * 22 + 4;
    expect(xs[2]).toBeCloseTo((100 - group) / 2);
    expect(barSlots({ x: 0, width: 1000 }, 1).width).toBe(24);
    expect(barSlots({ x: 0, width: 4 }, 3).width).toBe(2);
  });

  it.each([
    { name: '31 days on a wide chart are all labelled', labels: 31, width: 1200, want: 1 },
    { name: '31 days on a narrow chart: every second', labels: 31, width: 600, want: 2 },
    { name: '31 days on a very narrow chart: every third', labels: 31, width: 400, want: 3 },
    { name: 'twelve months', labels: 12, width: 600, want: 1 },
  ])('$name', ({ labels, width, want }) => {
    expect(labelStride(labels, width)).toBe(want);
  });

  it('rounds the far corners and skips bars shorter than half a pixel', () => {
    expect(barPath(0, 10, 100, 99.6)).toBeNull();
    expect(barPath(0, 10, 100, 40)).toBe('M0,100V44Q0,40 4,40H6Q10,40 10,44V100Z');
    expect(barPath(0, 10, 100, 160)).toBe('M0,100V156Q0,160 4,160H6Q10,160 10,156V100Z');
  });

  it('keeps the tooltip 90 px from either edge', () => {
    expect(tooltipCentre({ x: 0, width: 20 }, 600)).toBe(90);
    expect(tooltipCentre({ x: 580, width: 20 }, 600)).toBe(510);
    expect(tooltipCentre({ x: 200, width: 20 }, 600)).toBe(210);
  });
});
