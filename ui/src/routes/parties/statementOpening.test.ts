import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { settledOrAfter } from './statementOpening';

describe('settledOrAfter', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // When the reply settles (ms after the start; null: never) and when the wait must be over.
  it.each([
    { what: 'a reply that comes', reply: () => Promise.resolve([]), ends: 0 },
    { what: 'a refusal', reply: () => Promise.reject('خواندن صورتحساب ناموفق بود'), ends: 0 },
    { what: 'a reply that never comes', reply: () => new Promise(() => {}), ends: 150 },
    { what: 'a reply later than the wait', reply: () => new Promise((done) => setTimeout(done, 400)), ends: 150 },
  ])('ends on $what at $ends ms', async ({ reply, ends }) => {
    let over = false;
    void settledOrAfter(reply(), 150).then(() => (over = true));
    if (ends > 0) {
      await vi.advanceTimersByTimeAsync(ends - 1);
      expect(over).toBe(false);
    }
    await vi.advanceTimersByTimeAsync(1);
    expect(over).toBe(true);
  });
});
