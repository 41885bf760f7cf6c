import { describe, expect, it } from 'vitest';
import { makeTask } from '../testing/fake-service';
import { listWorkingDays } from '../working-days';
import { defaultWorkdayBounds } from '../workday';
import { expandRecurringTasks } from '../recurrence';
import { EMPTY_FILTERS } from './filters';
import { buildSectionBlocks, layoutBlock, type GanttTask } from './layout';
import { blockTasksOf, canReorder, reorderChanges, rowMenuPosition, type ReorderDirection } from './reorder';

const tasks = (orders: number[]) => orders.map((order, index) => ({ id: 10 + index, order }));

describe('moving a task within its block', () => {
  it.each<[string, number[], number, ReorderDirection, [number, number][]]>([
    ['the middle task up swaps the first two', [0, 1, 2], 11, 'up', [[11, 0], [10, 1]]],
    ['the middle task down swaps the last two', [0, 1, 2], 11, 'down', [[12, 1], [11, 2]]],
    ['orders never set: everything that changes position is sent', [0, 0, 0], 11, 'down', [[12, 1], [11, 2]]],
    ['gaps in the stored orders are closed', [3, 7, 9], 10, 'down', [[11, 0], [10, 1], [12, 2]]],
    ['the first task cannot go up', [0, 1, 2], 10, 'up', []],
    ['the last task cannot go down', [0, 1, 2], 12, 'down', []],
    ['a task not in the block changes nothing', [0, 1, 2], 99, 'up', []],
  ])('%s', (_name, orders, id, direction, expected) => {
    expect(reorderChanges(tasks(orders), id, direction).map((c) => [c.id, c.order])).toEqual(expected);
  });

  it('offers "Monter" and "Descendre" by position', () => {
    const list = tasks([0, 1, 2]);
    expect([10, 11, 12].map((id) => [canReorder(list, id, 'up'), canReorder(list, id, 'down')])).toEqual([
      [false, true],
      [true, true],
      [true, false],
    ]);
    expect([canReorder(tasks([0]), 10, 'up'), canReorder(tasks([0]), 10, 'down')]).toEqual([false, false]);
  });

  it('takes the block in its shown order and leaves the occurrences out', () => {
    const { workingDayKeys, dayIndexMap } = listWorkingDays('2026-03-16', '2026-03-20', [0, 6]);
    const stored = [
      makeTask({ id: 1, order: 2, sectionId: 1 }),
      makeTask({ id: 2, order: 0, sectionId: 1, isRecurring: true, recurrenceRule: 'daily', endDate: '2026-03-18' }),
      makeTask({ id: 3, order: 1, sectionId: 1 }),
      makeTask({ id: 4, order: 0, sectionId: 2 }),
    ];
    const shown = expandRecurringTasks(stored, workingDayKeys) as GanttTask[];
    const sections = [
      { id: 1, name: 'A', phase: null, order: 0 },
      { id: 2, name: 'B', phase: null, order: 1 },
    ];
    const scale = { dayWidth: 960, workday: defaultWorkdayBounds(), display: { dayStartMin: 420, dayEndMin: 1020, daySpanMin: 600 } };
    const layouts = buildSectionBlocks(sections, shown, EMPTY_FILTERS).map((b) => layoutBlock(b, scale, dayIndexMap));
    expect(blockTasksOf(layouts, 1)?.map((t) => t.id)).toEqual([3, 1]);
    expect(blockTasksOf(layouts, 4)?.map((t) => t.id)).toEqual([4]);
    expect(blockTasksOf(layouts, 2)).toBeNull();
  });
});

describe('position of the row menu', () => {
  it.each([
    ['at the pointer', 300, 200, { left: 300, top: 200 }],
    ['near the right edge: 168 px from it', 1390, 200, { left: 1440 - 168, top: 200 }],
    ['near the bottom: 80 px from it', 300, 890, { left: 300, top: 900 - 80 }],
    ['never less than 8 px inside', 2, 3, { left: 8, top: 8 }],
  ])('%s', (_name, x, y, expected) => {
    expect(rowMenuPosition(x, y, 1440, 900)).toEqual(expected);
  });
});
