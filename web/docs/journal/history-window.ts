// Which rows of a long list of unequal heights are near the viewport. Rows not measured yet
// use an estimate; measured heights replace it as the rows are drawn.

/** Top of each row and, last, the list's full height (n + 1 values). */
export function rowOffsets(heights: readonly number[]): number[] {
  const offsets = new Array<number>(heights.length + 1);
  let top = 0;
  for (let i = 0; i < heights.length; i += 1) {
    offsets[i] = top;
    top += Math.max(0, heights[i] ?? 0);
  }
  offsets[heights.length] = top;
  return offsets;
}

/** First index whose row ends after `y`. */
function firstEndingAfter(offsets: readonly number[], y: number): number {
  let low = 0;
  let high = offsets.length - 1;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if ((offsets[mid + 1] as number) > y) high = mid;
    else low = mid + 1;
  }
  return low;
}

/**
 * Rows [start, end) that meet the stretch [top − overscan, bottom + overscan) of the list's
 * own coordinates; an empty list or a stretch outside it gives an empty range.
 */
export function visibleRange(
  offsets: readonly number[],
  top: number,
  bottom: number,
  overscan: number,
): { start: number; end: number } {
  const count = offsets.length - 1;
  if (count <= 0) return { start: 0, end: 0 };
  const from = top - overscan;
  const to = bottom + overscan;
  const total = offsets[count] as number;
  if (to <= 0 || from >= total) return { start: 0, end: 0 };
  const start = firstEndingAfter(offsets, Math.max(0, from));
  let end = start;
  while (end < count && (offsets[end] as number) < to) end += 1;
  return { start, end };
}
