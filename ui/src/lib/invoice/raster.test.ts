import { describe, expect, it, vi } from 'vitest';
import { createMeasurer, rasterise, rasterScale, SURFACE_FAILED } from './raster';

/** A 2D context that only records what the rasteriser asks of it. */
function recordingContext() {
  const calls: string[] = [];
  const ctx = new Proxy(
    {},
    {
      get: (_target, name) => (...args: unknown[]) => calls.push(`${String(name)}(${args.join(',')})`),
      set: (_target, name, value) => (calls.push(`${String(name)}=${value}`), true),
    },
  );
  return { ctx: ctx as unknown as CanvasRenderingContext2D, calls };
}

describe('rasterise', () => {
  it.each([
    [1123, 2, 1588, 2246],
    [8000, 2, 1588, 16000],
    [12000, 16000 / 12000, 1059, 16000],
    [40000, 0.4, 318, 16000],
  ])('a page %i high: scale %d, raster %i × %i, filled white first', (height, scale, width, pixels) => {
    expect(rasterScale(height)).toBeCloseTo(scale, 10);
    const { ctx, calls } = recordingContext();
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx as never);
    const raster = rasterise({ height, ops: [] });
    expect([raster.width, raster.height]).toEqual([width, pixels]);
    expect([raster.canvas.width, raster.canvas.height]).toEqual([width, pixels]);
    expect(calls.slice(0, 3)).toEqual(['fillStyle=#ffffff', `fillRect(0,0,${width},${pixels})`, `scale(${rasterScale(height)},${rasterScale(height)})`]);
  });

  it('a surface that cannot be made fails with the message, for measuring and for a page', () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    expect(() => createMeasurer()).toThrow(SURFACE_FAILED);
    expect(() => rasterise({ height: 1123, ops: [] })).toThrow(SURFACE_FAILED);
  });
});
