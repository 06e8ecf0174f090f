// What a page that steps through periods (a month, a day, a year) shows: an answer only under the title
// of the period it was asked for. While the period on screen has no answer yet the page waits, and says
// nothing about it (no empty-list text, no zero figures); when its load failed the page says so.
//
//   const view = $derived(periodView(data.value, periodKey, data.loading, data.error));
//   {#if view.state === 'shown'} …view.answer… {:else} <PeriodPending {view} /> {/if}

export type PeriodView<T> = { state: 'shown'; answer: T } | { state: 'waiting' } | { state: 'failed'; text: string };

/** `answer` carries the key of the period it was asked for; `error` is the newest load's failure. */
export function periodView<T extends { period: string }>(
  answer: T | null,
  period: string,
  loading: boolean,
  error: string | null,
): PeriodView<T> {
  if (answer !== null && answer.period === period) return { state: 'shown', answer };
  if (!loading && error !== null) return { state: 'failed', text: error };
  return { state: 'waiting' };
}
