// Work that must wait until what the page has just drawn is on the screen.

/**
 * Runs `work` once the page as it stands has been painted: a frame to paint it, the next one to know it
 * is done, then after that frame's own work. Answers the function that cancels it.
 */
export function afterPaint(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(() => {
      timer = setTimeout(work, 0);
    });
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}

/**
 * Resolves with `value` once the frame now being drawn has been painted and the page has had a turn for
 * its other work. A reply that lands while a page is first drawn is then shown in a task of its own: taken
 * in at once, it held the page through its first frame, its own drawing and the next frame in one stall.
 */
export function afterFrame<T>(value: T): Promise<T> {
  return new Promise((resolve) => {
    const handOver = () => {
      clearTimeout(unpainted);
      resolve(value);
    };
    // A window that is not shown paints no frame: the reply is then taken in without waiting for one.
    const unpainted = setTimeout(handOver, 250);
    requestAnimationFrame(() => setTimeout(handOver, 0));
  });
}

/**
 * Resolves with `value` once the frame now being drawn has been painted (`afterFrame`) and the tasks that
 * came due while it was drawn (a key pressed, a timer) have had their turn: handed over straight after the
 * frame, the next part ran on in the same stall as the frame.
 */
export function afterFrameAndWaiting<T>(value: T): Promise<T> {
  return afterFrame(value).then((ready) => new Promise<T>((resolve) => setTimeout(() => resolve(ready), 0)));
}
