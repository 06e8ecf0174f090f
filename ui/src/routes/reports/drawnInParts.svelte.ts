// A page's parts that show one answer, drawn one part a frame: the first part takes the answer at once,
// each later part once the frame that drew the part before it has been painted. Taken in all at once, a
// month's answer on the reports page (its cards, chart, categories and best sellers) held the page for one
// task and the frame after it (`bench/ui/route_stalls.sh`, /reports on a busy machine).
//
// A part shows only an answer of the period on screen: when the period changes, every part waits at once;
// when the same period's answer is read again, a part keeps the one before until its turn comes.

import { afterFrameAndWaiting } from '$lib/afterPaint';

export interface DrawnInParts<A> {
  /** The answer part `index` shows, or null while it waits for its turn. */
  part(index: number): A | null;
  /** True once every part shows the current answer. */
  readonly whole: boolean;
}

export function drawnInParts<A extends { period: string }>(current: () => A | null, parts: number): DrawnInParts<A> {
  // What each part after the first shows, once its turn has come.
  let drawn = $state.raw<(A | null)[]>(Array(parts).fill(null));

  $effect(() => {
    const answer = current();
    if (answer === null) return;
    let stopped = false;
    void (async () => {
      for (let index = 1; index < parts; index++) {
        await afterFrameAndWaiting(undefined);
        if (stopped) return;
        drawn = drawn.map((shown, at) => (at === index ? answer : shown));
      }
    })();
    return () => {
      stopped = true;
    };
  });

  return {
    part(index) {
      const answer = current();
      if (index === 0 || answer === null) return answer;
      const shown = drawn[index];
      return shown !== null && shown.period === answer.period ? shown : null;
    },
    get whole() {
      const answer = current();
      return answer !== null && drawn.every((shown, index) => index === 0 || shown === answer);
    },
  };
}
