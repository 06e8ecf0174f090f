// The gauge as drawn: an empty progress on its first frame, then the clamped
// fraction; the danger colour from the unclamped fraction; the picture's label.
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import ServiceGauge from './ServiceGauge.svelte';
import { mountInBody, unmountAll } from '../../test/mounted';

afterEach(unmountAll);

function draw(props: Record<string, unknown>) {
  return mountInBody(ServiceGauge as never, props).target;
}
const nextFrame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));

describe('ServiceGauge', () => {
  it.each([
    ['arc past the next service', { variant: 'arc', fraction: 1.06, reading: '300', unit: 'کیلومتر گذشته' }, 100 * Math.PI, true, '300 کیلومتر گذشته'],
    ['arc below the alert', { variant: 'arc', fraction: 0.5, reading: '2,500', unit: 'کیلومتر مانده', title: 'روغن' }, 50 * Math.PI, false, 'روغن: 2,500 کیلومتر مانده'],
    ['ring with the alert off', { fraction: 0.95, reading: '12', alert: false }, 0.95 * 150 * Math.PI, false, '12 '],
  ])('%s', async (_name, props, dash, alert, label) => {
    const target = draw(props);
    const progress = () => Number(target.querySelector('.gauge-progress')!.getAttribute('stroke-dasharray')!.split(' ')[0]);
    expect(progress()).toBe(0);
    await nextFrame();
    flushSync();
    expect(progress()).toBeCloseTo(dash, 6);
    const [reading] = target.querySelectorAll('text');
    expect(reading.getAttribute('fill')).toBe(alert ? 'hsl(var(--down))' : 'hsl(var(--fg))');
    expect(target.querySelector('svg')!.getAttribute('aria-label')).toBe(label);
  });
});
