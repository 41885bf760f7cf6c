import { describe, expect, it } from 'vitest';
import { baselineName } from './gantt-baseline-button';

describe('baselineName', () => {
  const saved = new Date(2026, 2, 5, 9, 7);
  it.each([
    ['', 'Baseline 05/03 09:07'],
    ['   ', 'Baseline 05/03 09:07'],
    ['  Avant revue ', 'Avant revue'],
  ])('%j → %s', (input, name) => {
    expect(baselineName(input, saved)).toBe(name);
  });
});
