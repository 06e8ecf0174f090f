import { describe, expect, it } from 'vitest';
import type { DuePoller } from '$lib/stores/duePoller.svelte';
import { bellState, dueCount } from './dueCounts';

const rows = (count: number) => ({ current: Array.from({ length: count }, (_, id) => ({ id })) });
const poller = (services: number, expenses: number, cheques: number) =>
  ({ dueServiceCount: { current: services }, dueExpenses: rows(expenses), dueCheques: rows(cheques) }) as unknown as DuePoller;

describe('the reminders bell', () => {
  it.each([
    { name: 'nothing due goes to money', counts: [0, 0, 0], tooltip: 'چیزی سررسید ندارد', target: '/money', total: 0 },
    { name: 'service reminders come first', counts: [1, 2, 3], tooltip: '6 مورد سررسید دارد', target: '/vehicles', total: 6 },
    { name: 'cheques before expenses', counts: [0, 2, 1], tooltip: '3 مورد سررسید دارد', target: '/cheques', total: 3 },
    { name: 'expenses alone go to money', counts: [0, 4, 0], tooltip: '4 مورد سررسید دارد', target: '/money', total: 4 },
  ])('$name', ({ counts: [services, expenses, cheques], tooltip, target, total }) => {
    expect(bellState(poller(services, expenses, cheques))).toEqual({ total, tooltip, target });
  });
});

describe('the rail badges', () => {
  it('count the list of their own kind', () => {
    const lists = poller(1, 2, 3);
    expect([dueCount(lists, 'services'), dueCount(lists, 'expenses'), dueCount(lists, 'cheques')]).toEqual([1, 2, 3]);
  });
});
