/**
 * Which cards of a column are in the DOM: those near the column's scrolled view.
 * Cards not drawn yet count with an estimated height until they have been measured.
 */
import type { Id } from '../../records';
import { itemRange, windowAround, type Span } from '../gantt/viewport';

export interface ListLayout {
  rows: { top: number; height: number }[];
  /** Height of the whole list, gaps included. */
  total: number;
}

export function layOutList(ids: readonly Id[], measured: ReadonlyMap<Id, number>, estimate: number, gap: number): ListLayout {
  const rows: { top: number; height: number }[] = [];
  let top = 0;
  for (const id of ids) {
    const height = measured.get(id) ?? estimate;
    rows.push({ top, height });
    top += height + gap;
  }
  return { rows, total: rows.length === 0 ? 0 : top - gap };
}

/** The drawn span of a column scrolled to `scrollTop`: the view widened by `margin` above and below. */
export function listSpan(scrollTop: number, viewHeight: number, margin: number): Span {
  return windowAround(scrollTop, viewHeight, margin);
}

export interface DrawnRange {
  first: number;
  /** One past the last drawn card. */
  end: number;
  /** Empty space kept above and below the drawn cards, so the scroll height stays that of the whole list. */
  before: number;
  after: number;
}

export function drawnRange(layout: ListLayout, span: Span): DrawnRange {
  const { first, end } = itemRange(layout.rows, span);
  if (first >= end) return { first: 0, end: 0, before: 0, after: layout.total };
  const last = layout.rows[end - 1]!;
  return { first, end, before: layout.rows[first]!.top, after: layout.total - (last.top + last.height) };
}
