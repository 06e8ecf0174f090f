// How an asked-for statement opens: its dialog waits for the rows, a short while at the most.

/**
 * How long a statement's dialog waits for its rows before it opens without them. The rows take a few
 * milliseconds; a dialog opened before them paints its opening frames empty and then again with the rows.
 */
export const STATEMENT_WAIT_MS = 150;

/** Resolves once `reply` has settled, either way, or after `ms`, whichever comes first; never rejects. */
export function settledOrAfter(reply: Promise<unknown>, ms: number): Promise<void> {
  return new Promise((done) => {
    const timer = setTimeout(done, ms);
    const settle = () => {
      clearTimeout(timer);
      done();
    };
    reply.then(settle, settle);
  });
}
