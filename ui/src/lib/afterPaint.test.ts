// A reply held for the frame being drawn is still taken in when no frame comes (a window not shown).
import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterFrame } from './afterPaint';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('afterFrame', () => {
  it('hands the reply over after the frame has been painted', async () => {
    vi.useFakeTimers();
    let paint: FrameRequestCallback = () => {};
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => ((paint = callback), 1));
    let taken: string | null = null;
    void afterFrame('rows').then((value) => (taken = value));
    await vi.advanceTimersByTimeAsync(10);
    expect(taken).toBeNull();
    paint(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(taken).toBe('rows');
  });

  it('hands the reply over without a frame when none is painted', async () => {
    vi.useFakeTimers();
    vi.stubGlobal('requestAnimationFrame', () => 1);
    let taken: string | null = null;
    void afterFrame('rows').then((value) => (taken = value));
    await vi.advanceTimersByTimeAsync(300);
    expect(taken).toBe('rows');
  });
});
