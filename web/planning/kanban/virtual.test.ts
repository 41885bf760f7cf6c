import { describe, expect, it } from 'vitest';
import { drawnRange, layOutList, listSpan } from './virtual';

describe('column layout', () => {
  it('stacks measured and estimated heights with gaps between cards', () => {
    const layout = layOutList([1, 2, 3], new Map([[2, 150]]), 100, 10);
    expect(layout.rows).toEqual([
      { top: 0, height: 100 },
      { top: 110, height: 150 },
      { top: 270, height: 100 },
    ]);
    expect(layout.total).toBe(370);
    expect(layOutList([], new Map(), 100, 10).total).toBe(0);
  });

  it.each<[string, number, number, { first: number; end: number; before: number; after: number }]>([
    // 100 cards of 100 px with 10 px gaps: 10,990 px in all.
    ['at the top', 0, 500, { first: 0, end: 14, before: 0, after: 10990 - 1530 }],
    ['in the middle', 5000, 500, { first: 41, end: 60, before: 4510, after: 10990 - 6590 }],
    ['at the bottom', 10490, 500, { first: 86, end: 100, before: 9460, after: 0 }],
  ])('draws only the cards near the view %s', (_name, scrollTop, height, expected) => {
    const layout = layOutList(Array.from({ length: 100 }, (_, i) => i), new Map(), 100, 10);
    const range = drawnRange(layout, listSpan(scrollTop, height, 500));
    expect(range).toEqual(expected);
    // What is drawn plus the space kept around it is the whole list.
    const drawn = layout.rows.slice(range.first, range.end);
    const drawnHeight = drawn.reduce((sum, row) => sum + row.height, 0) + 10 * Math.max(0, drawn.length - 1);
    expect(range.before + drawnHeight + range.after).toBe(layout.total);
    // The view itself is always covered.
    expect(layout.rows[range.first]!.top).toBeLessThanOrEqual(scrollTop);
    const last = layout.rows[range.end - 1]!;
    expect(last.top + last.height).toBeGreaterThanOrEqual(Math.min(layout.total, scrollTop + height));
  });

  it('draws nothing for an empty column', () => {
    expect(drawnRange(layOutList([], new Map(), 100, 10), listSpan(0, 500, 500))).toEqual({ first: 0, end: 0, before: 0, after: 0 });
  });
});
