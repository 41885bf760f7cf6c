import { describe, expect, it } from 'vitest';
import type { Section, Task, TaskDependency } from '../../records';
import { expandRecurringTasks } from '../recurrence';
import { makeTask } from '../testing/fake-service';
import { defaultWorkdayBounds } from '../workday';
import { listWorkingDays } from '../working-days';
import { arrowAccessibleName, arrowMeetsView, arrowPath, arrowStretches, arrowsToDraw } from './arrows';
import { buildBarPositions, type BarPositions } from './bar-positions';
import { EMPTY_FILTERS } from './filters';
import type { TimeScale } from './geometry';
import { buildSectionBlocks, layoutBlock, verticalLayout, type GanttTask } from './layout';

/** The points an outline passes through (ends of lines and curves, and curve corners). */
function points(path: string): [number, number][] {
  const numbers = path.match(/-?\d+(\.\d+)?/g)!.map(Number);
  const list: [number, number][] = [];
  for (let i = 0; i < numbers.length; i += 2) list.push([numbers[i]!, numbers[i + 1]!]);
  return list;
}

describe('arrowPath', () => {
  it.each([
    [
      'forward, downwards: turns in the middle column',
      [100, 50, 300, 150],
      'M 100 50 L 194 50 Q 200 50 200 56 L 200 144 Q 200 150 206 150 L 300 150',
    ],
    [
      'forward, upwards: the curves bend the other way',
      [100, 150, 300, 50],
      'M 100 150 L 194 150 Q 200 150 200 144 L 200 56 Q 200 50 206 50 L 300 50',
    ],
    [
      'backward: leaves 16 px right of the first bar, crosses in the middle row, enters 16 px left of the second',
      [300, 50, 100, 150],
      'M 300 50 L 310 50 Q 316 50 316 56 L 316 94 Q 316 100 310 100 L 90 100 Q 84 100 84 106 L 84 144 Q 84 150 90 150 L 100 150',
    ],
    [
      'backward and upwards',
      [300, 150, 100, 50],
      'M 300 150 L 310 150 Q 316 150 316 144 L 316 106 Q 316 100 310 100 L 90 100 Q 84 100 84 94 L 84 56 Q 84 50 90 50 L 100 50',
    ],
  ])('%s', (_name, [x1, y1, x2, y2], expected) => {
    expect(arrowPath(x1!, y1!, x2!, y2!)).toBe(expected);
  });

  it.each([
    ['exactly 16 px apart', 100, 116],
    ['less than 16 px apart', 100, 110],
    ['at the same x', 100, 100],
  ])('goes round when the bars are %s', (_name, x1, x2) => {
    const xs = points(arrowPath(x1, 50, x2, 150)).map(([x]) => x);
    expect(Math.max(...xs)).toBe(x1 + 16);
    expect(Math.min(...xs)).toBe(x2 - 16);
  });

  it('stays between the two ends on a forward arrow and ends on the end point', () => {
    const list = points(arrowPath(100, 50, 117, 80));
    expect(list[0]).toEqual([100, 50]);
    expect(list.at(-1)).toEqual([117, 80]);
    for (const [x] of list) {
      expect(x).toBeGreaterThanOrEqual(100);
      expect(x).toBeLessThanOrEqual(117);
    }
  });
});

describe('arrowMeetsView', () => {
  // Forward from (100, 50) to (3000, 2000): along y 50 to x 1550, down x 1550, along y 2000.
  const forward = { stretches: arrowStretches(100, 50, 3000, 2000) };
  // Backward from (3000, 50) to (100, 2000): out to x 3016, across the middle row y 1025, down x 84.
  const backward = { stretches: arrowStretches(3000, 50, 100, 2000) };

  it.each([
    ['a view on its first stretch', forward, [0, 400], [0, 300], true],
    ['a view on its column', forward, [1400, 1700], [900, 1200], true],
    ['a view inside its box but away from every stretch', forward, [200, 1000], [600, 1500], false],
    ['a view beyond its end', forward, [3100, 4000], [0, 3000], false],
    ['a backward arrow crossing the view on its middle row', backward, [1000, 1500], [900, 1200], true],
    ['a backward arrow with the view between its rows and columns', backward, [1000, 1500], [100, 800], false],
  ])('%s', (_name, arrow, [fromX, toX], [fromY, toY], expected) => {
    expect(arrowMeetsView(arrow, { from: fromX!, to: toX! }, { from: fromY!, to: toY! })).toBe(expected);
  });
});

describe('arrowsToDraw', () => {
  const positions: BarPositions = {
    tasks: new Map([
      [1, { left: 10, right: 100, centerY: 64 }],
      [2, { left: 300, right: 400, centerY: 120 }],
      [3, { left: 20, right: 60, centerY: 176 }],
    ]),
    // Occurrence 100005 (daily task 1, sixth working day) while no task 100005 has a bar.
    occurrences: new Map([[100_005, { left: 500, right: 560, centerY: 232 }]]),
  };
  const link = (id: number, dependsOnTaskId: number, taskId: number): TaskDependency => ({ id, taskId, dependsOnTaskId });

  it('runs from the awaited bar (+2 px) to the dependent bar and marks backward arrows', () => {
    const arrows = arrowsToDraw([link(7, 1, 2), link(8, 2, 3)], positions);
    expect(arrows.map((a) => [a.dependency.id, a.x1, a.y1, a.x2, a.y2, a.backward])).toEqual([
      [7, 102, 64, 300, 120, false],
      [8, 402, 120, 20, 176, true],
    ]);
  });

  it('leaves out links with an end that has no task bar, and never takes an occurrence for a task', () => {
    const arrows = arrowsToDraw([link(1, 100_005, 2), link(2, 2, 100_005), link(3, 1, 99)], positions);
    expect(arrows).toEqual([]);
  });

  it('names the hit line after both task ids', () => {
    expect(arrowAccessibleName(4, 9)).toBe('Dépendance de la tâche 4 vers la tâche 9. Appuyez pour supprimer.');
  });
});

describe('bar positions', () => {
  const { dayIndexMap, workingDayKeys } = listWorkingDays('2026-03-16', '2026-03-27', [0, 6]);
  const scale: TimeScale = { dayWidth: 960, workday: defaultWorkdayBounds(), display: { dayStartMin: 420, dayEndMin: 1020, daySpanMin: 600 } };
  const sections: Section[] = [
    { id: 1, name: 'Analyse', phase: null, order: 0 },
    { id: 2, name: 'Tests', phase: null, order: 1 },
  ];
  const tasks: Task[] = [
    makeTask({ id: 1, sectionId: 1, startTime: '08:00' }),
    makeTask({ id: 2, sectionId: 1, startDate: '2026-03-17', endDate: '2026-03-17', startTime: '08:00', order: 1 }),
    makeTask({ id: 3, sectionId: 2, isRecurring: true, recurrenceRule: 'daily', startDate: '2026-03-16', endDate: '2026-03-17' }),
    makeTask({ id: 4, sectionId: 2, order: 1 }),
  ];
  const shown = expandRecurringTasks(tasks, workingDayKeys) as GanttTask[];
  const layouts = buildSectionBlocks(sections, shown, EMPTY_FILTERS).map((block) => layoutBlock(block, scale, dayIndexMap));

  it('places each bar at its track centre and keys occurrences apart from tasks', () => {
    const vertical = verticalLayout(layouts, new Set(), 0);
    const positions = buildBarPositions(layouts, vertical, new Set());
    // Block Analyse at 0: tracks centred at 36 + 8 + 20 = 64 and 120. Block Tests at 36 + 2 × 56 + 1 = 149.
    expect(positions.tasks.get(1)).toEqual({ left: 96 + 4, right: 96 + 4 + 96 - 8, centerY: 64 });
    expect(positions.tasks.get(2)!.centerY).toBe(120);
    expect(positions.tasks.get(4)!.centerY).toBe(149 + 64 + 56);
    expect([...positions.occurrences.keys()]).toEqual([300_000, 300_001]);
    expect(positions.occurrences.get(300_001)!.centerY).toBe(149 + 64);
    expect(positions.tasks.has(3)).toBe(false);
  });

  it('gives no position to the bars of a collapsed block, so its arrows are not drawn', () => {
    const collapsed = new Set([1]);
    const vertical = verticalLayout(layouts, collapsed, 0);
    const positions = buildBarPositions(layouts, vertical, collapsed);
    expect(positions.tasks.has(1)).toBe(false);
    expect(positions.tasks.get(4)!.centerY).toBe(37 + 64 + 56);
    expect(arrowsToDraw([{ id: 1, taskId: 4, dependsOnTaskId: 1 }], positions)).toEqual([]);
  });
});
