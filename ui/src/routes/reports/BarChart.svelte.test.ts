// The bar chart drawn in the page: bars only for values, the legend with two series or more, the
// hover tooltip, and labels that shrink under a resting pointer.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { formatAmount } from '$lib/format';
import type { ChartSeries } from './chartScale';
import BarChart from './BarChart.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

function draw(props: { labels: string[]; series: ChartSeries[] }) {
  return mountInBody(BarChart, props).target;
}

const days = Array.from({ length: 31 }, (_, i) => String(i + 1));
const bandRects = (chart: Element) => [...chart.querySelectorAll('rect[role="presentation"]')];
const hover = (rect: Element) => {
  rect.dispatchEvent(new MouseEvent('mouseenter'));
  flushSync();
};
const tooltip = (chart: Element) => chart.querySelector('.pointer-events-none');

describe('BarChart', () => {
  it.each([
    { name: 'all zero: no bar, no legend for one series', series: [{ label: 'فروش', values: [0, 0, 0], slot: 1 }], bars: 0, legend: false },
    {
      name: 'one bar per non-zero value, with a legend for two series',
      series: [
        { label: 'فروش', values: [500, 0, 250], slot: 1 },
        { label: 'هزینه', values: [0, -100, 0], slot: 2 },
      ],
      bars: 3,
      legend: true,
    },
  ] as { name: string; series: ChartSeries[]; bars: number; legend: boolean }[])('$name', ({ series, bars, legend }) => {
    const chart = draw({ labels: ['1', '2', '3'], series });
    // A series' bars are the shapes of its one path, each begun by a move.
    const shapes = [...chart.querySelectorAll('svg path')].map((path) => path.getAttribute('d')!.split('M').length - 1);
    expect(shapes.reduce((sum, count) => sum + count, 0)).toBe(bars);
    expect(chart.querySelector('[aria-label="راهنمای نمودار"]') !== null).toBe(legend);
  });

  it('shows the hovered band\'s label and every series\' value, and hides it on leaving', () => {
    const chart = draw({
      labels: ['1', '2'],
      series: [
        { label: 'فروش', values: [1_500_000, 0], slot: 1 },
        { label: 'سود خالص', values: [-20_000], slot: 3 },
      ],
    });
    hover(bandRects(chart)[0]);
    const lines = [...(tooltip(chart)?.children ?? [])].map((line) => line.textContent?.replace(/\s+/g, ' ').trim());
    expect(lines).toEqual(['1', 'فروش 1,500,000', `سود خالص ${formatAmount(-20_000)}`]);
    expect((tooltip(chart) as HTMLElement).style.top).toBe('40px');
    bandRects(chart)[0].dispatchEvent(new MouseEvent('mouseleave'));
    flushSync();
    expect(tooltip(chart)).toBeNull();
  });

  it('drops the highlight when the hovered band disappears with fewer labels', () => {
    const props = $state({ labels: days, series: [{ label: 'فروش', values: days.map(() => 10), slot: 1 }] as ChartSeries[] });
    const chart = draw(props);
    hover(bandRects(chart)[20]);
    expect(tooltip(chart)?.textContent).toContain('21');

    props.labels = days.slice(0, 12);
    props.series = [{ label: 'فروش', values: Array(12).fill(10), slot: 1 }];
    flushSync();
    expect(bandRects(chart)).toHaveLength(12);
    expect(tooltip(chart)).toBeNull();
    expect(chart.querySelector('.hover-band')).toBeNull();
  });
});
