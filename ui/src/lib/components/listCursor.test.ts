import { describe, expect, it } from 'vitest';
import { arrowStep, gridStep, wrapCursor } from './listCursor';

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

describe('arrowStep', () => {
  it.each([
    ['ArrowLeft', 0, 3, 1],
    ['ArrowDown', 2, 3, 0],
    ['ArrowRight', 0, 3, 2],
    ['ArrowUp', 1, 3, 0],
    ['Home', 2, 3, 0],
    ['End', 0, 3, 2],
    ['Enter', 0, 3, null],
    ['ArrowLeft', 0, 0, null],
  ])('%s from %i in %i items is %s', (key, cursor, count, want) => expect(arrowStep(key, cursor, count)).toBe(want));
});

describe('gridStep', () => {
  it.each([
    ['ArrowLeft', 0, 10, 4, 1],
    ['ArrowRight', 0, 10, 4, 0],
    ['ArrowDown', 1, 10, 4, 5],
    ['ArrowDown', 7, 10, 4, 9],
    ['ArrowUp', 5, 10, 4, 1],
    ['ArrowUp', 2, 10, 4, 0],
    ['End', 3, 10, 4, 9],
    ['Home', 3, 10, 4, 0],
    ['Tab', 3, 10, 4, null],
  ])('%s from %i in %i items of %i columns is %s', (key, cursor, count, columns, want) =>
    expect(gridStep(key, cursor, count, columns)).toBe(want));
});
