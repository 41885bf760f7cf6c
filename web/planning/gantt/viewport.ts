/**
 * Which rows and days are put in the DOM: those inside the viewport plus a
 * margin. The window moves in steps of the margin so that scrolling re-renders
 * only when the viewport is about to leave what is already drawn.
 */

export interface Span {
  from: number;
  to: number;
}

/**
 * The drawn span for a scroll offset: the viewport widened by `margin` on each
 * side, anchored on the offset rounded down to a multiple of `margin`. Any
 * offset inside the same step gives the same span, and that span always
 * covers the whole viewport.
 */
export function windowAround(scroll: number, viewSize: number, margin: number): Span {
  const step = Math.max(1, Math.floor(margin));
  const anchor = Math.floor(Math.max(0, scroll) / step) * step;
  return { from: Math.max(0, anchor - step), to: anchor + viewSize + 2 * step };
}

/** Index range [first, last] of the days a span touches, or null when none. */
export function dayRange(span: Span, dayWidth: number, dayCount: number): { first: number; last: number } | null {
  if (dayCount === 0 || dayWidth <= 0) return null;
  const first = Math.max(0, Math.floor(span.from / dayWidth));
  const last = Math.min(dayCount - 1, Math.floor(span.to / dayWidth));
  return first > last ? null : { first, last };
}

/**
 * Index range [first, last) of the items (sorted by top, not overlapping)
 * that meet the span, found by binary search.
 */
export function itemRange(items: readonly { top: number; height: number }[], span: Span): { first: number; end: number } {
  let low = 0;
  let high = items.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    const item = items[mid]!;
    if (item.top + item.height <= span.from) low = mid + 1;
    else high = mid;
  }
  const first = low;
  high = items.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (items[mid]!.top < span.to) low = mid + 1;
    else high = mid;
  }
  return { first, end: low };
}

/** Whether a horizontal stretch meets the span. */
export function meetsSpan(left: number, right: number, span: Span): boolean {
  return right >= span.from && left <= span.to;
}
