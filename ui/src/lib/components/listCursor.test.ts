import { describe, expect, it } from 'vitest';
import { wrapCursor } from './listCursor';

describe('wrapCursor', () => {
  it.each([
    [0, 1, 3, 1],
    [2, 1, 5, 3],
    [4, 1, 5, 0],
    [0, -1, 5, 4],
    [-1, 1, 3, 0],
    [0, 1, 0, 0],
  ])('%i by %i in %i rows is %i', (cursor, delta, count, want) => expect(wrapCursor(cursor, delta, count)).toBe(want));
});
