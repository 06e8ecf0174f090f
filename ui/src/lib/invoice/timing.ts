// Performance measures of the paper actions (drawing, encoding, writing, saving), so a benchmark or a
// look at the web inspector shows where the time of one action went.

/** Records a measure named `name` from `start` to now; answers now. */
export function measureStep(name: string, start: number): number {
  const end = performance.now();
  performance.measure?.(name, { start, end });
  return end;
}
