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
