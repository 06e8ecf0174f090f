import { describe, expect, it } from 'vitest';
import { periodView } from './periodView';

const march = { period: 'sale|march', rows: [1, 2] };

describe('periodView', () => {
  it.each([
    { name: 'nothing asked yet: waiting', answer: null, loading: false, error: null, want: { state: 'waiting' } },
    { name: 'the first load on its way: waiting', answer: null, loading: true, error: null, want: { state: 'waiting' } },
    { name: 'the answer of the period on screen is shown', answer: march, loading: false, error: null, want: { state: 'shown', answer: march } },
    {
      name: 'a reload of the same period keeps it shown, even one that failed',
      answer: march,
      loading: false,
      error: 'database is locked',
      want: { state: 'shown', answer: march },
    },
    { name: 'another period on its way: the older answer is not shown', answer: { ...march, period: 'sale|february' }, loading: true, error: null, want: { state: 'waiting' } },
    { name: 'another kind of the same month is another period', answer: { ...march, period: 'purchase|march' }, loading: true, error: null, want: { state: 'waiting' } },
    {
      name: 'the period on screen failed: its failure, not the older answer',
      answer: { ...march, period: 'sale|february' },
      loading: false,
      error: 'خواندن فاکتورها ناموفق بود',
      want: { state: 'failed', text: 'خواندن فاکتورها ناموفق بود' },
    },
    { name: 'a retry after a failure waits again', answer: null, loading: true, error: 'x', want: { state: 'waiting' } },
  ])('$name', ({ answer, loading, error, want }) => {
    expect(periodView(answer, 'sale|march', loading, error)).toEqual(want);
  });
});
