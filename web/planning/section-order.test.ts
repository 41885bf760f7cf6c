import { describe, expect, it, vi } from 'vitest';
import type { Section } from '../records';
import { moveSection, orderChanges, sendInSequence } from './section-order';

const sections: Section[] = [
  { id: 1, name: 'Analyse', phase: 'initialisation', order: 0 },
  { id: 2, name: 'Conception', phase: 'conception', order: 1 },
  { id: 3, name: 'Tests', phase: null, order: 2 },
];

describe('moveSection and orderChanges', () => {
  it('moving the last to the top renumbers all three', () => {
    const moved = moveSection(sections, 3, 1);
    expect(moved?.map((s) => [s.name, s.order])).toEqual([
      ['Tests', 0],
      ['Analyse', 1],
      ['Conception', 2],
    ]);
    expect(orderChanges(sections, moved ?? [])).toEqual([
      { id: 3, order: 0 },
      { id: 1, order: 1 },
      { id: 2, order: 2 },
    ]);
  });

  it('swapping two neighbours writes only those two', () => {
    const moved = moveSection(sections, 2, 3) ?? [];
    expect(moved.map((s) => s.id)).toEqual([1, 3, 2]);
    expect(orderChanges(sections, moved)).toEqual([
      { id: 3, order: 1 },
      { id: 2, order: 2 },
    ]);
  });

  it('a drop where the row was, or onto an unknown row, changes nothing', () => {
    expect(moveSection(sections, 2, 2)).toBeNull();
    expect(moveSection(sections, 2, 99)).toBeNull();
  });

  it('renumbers stored orders with gaps even for rows that kept their place', () => {
    const gappy = sections.map((s, i) => ({ ...s, order: i * 10 }));
    const moved = moveSection(gappy, 3, 2) ?? [];
    expect(orderChanges(gappy, moved)).toEqual([
      { id: 3, order: 1 },
      { id: 2, order: 2 },
    ]);
  });
});

describe('sendInSequence', () => {
  it('sends one write after another', async () => {
    const started: number[] = [];
    let running = 0;
    const send = vi.fn(async (n: number) => {
      running += 1;
      expect(running).toBe(1);
      started.push(n);
      await new Promise((resolve) => setTimeout(resolve, 1));
      running -= 1;
    });
    expect(await sendInSequence([1, 2, 3], send)).toEqual({ ok: true });
    expect(started).toEqual([1, 2, 3]);
  });

  it('stops at the first failure', async () => {
    const failure = new Error('refusé');
    const send = vi.fn(async (n: number) => {
      if (n === 2) throw failure;
    });
    expect(await sendInSequence([1, 2, 3], send)).toEqual({ ok: false, error: failure });
    expect(send.mock.calls.map(([n]) => n)).toEqual([1, 2]);
  });
});
