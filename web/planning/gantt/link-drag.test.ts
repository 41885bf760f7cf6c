import { describe, expect, it } from 'vitest';
import type { BarPositions } from './bar-positions';
import { hoveredBarAt } from './link-drag';

describe('hoveredBarAt', () => {
  const positions: BarPositions = {
    tasks: new Map([
      [1, { left: 0, right: 100, centerY: 64 }],
      [2, { left: 50, right: 150, centerY: 64 }],
      [3, { left: 200, right: 300, centerY: 120 }],
    ]),
    occurrences: new Map([[300_001, { left: 400, right: 460, centerY: 176 }]]),
  };

  it.each([
    ['inside a bar', 250, 120, 3],
    ['on its left end', 200, 120, 3],
    ['on its right end', 300, 120, 3],
    ['20 px above the centre', 250, 100, 3],
    ['20 px below the centre', 250, 140, 3],
    ['21 px below the centre', 250, 141, null],
    ['1 px past the right end', 301, 120, null],
    ['where two bars overlap: the first one', 75, 64, 1],
    ['over the source itself: the next bar holding the pointer', 75, 64, 2],
    ['over an occurrence: never a target', 430, 176, null],
  ])('%s', (name, x, y, expected) => {
    const source = name.startsWith('over the source') ? 1 : 9;
    expect(hoveredBarAt(positions, x, y, source)).toBe(expected);
  });
});
