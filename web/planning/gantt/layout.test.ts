import { describe, expect, it } from 'vitest';
import type { Section, Task } from '../../records';
import { expandRecurringTasks } from '../recurrence';
import { listWorkingDays } from '../working-days';
import { defaultWorkdayBounds } from '../workday';
import { makeTask } from '../testing/fake-service';
import { assigneeOptions, EMPTY_FILTERS, type GanttFilters } from './filters';
import type { TimeScale } from './geometry';
import { blockHeights, buildSectionBlocks, initialsOf, layoutBlock, summarise, verticalLayout, type GanttTask } from './layout';

const { dayIndexMap, workingDayKeys } = listWorkingDays('2026-03-16', '2026-03-27', [0, 6]);
const scale: TimeScale = {
  dayWidth: 960,
  workday: defaultWorkdayBounds(),
  display: { dayStartMin: 420, dayEndMin: 1020, daySpanMin: 600 },
};

let nextId = 1;
function task(overrides: Partial<Task>): Task {
  return makeTask({ phase: 'conception', ...overrides, id: overrides.id ?? nextId++ });
}

const sections: Section[] = [
  { id: 1, name: 'Analyse', phase: 'initialisation', order: 0 },
  { id: 2, name: 'Réalisation', phase: 'realisation', order: 1 },
  { id: 3, name: 'Tests', phase: 'cloture', order: 2 },
];

describe('section blocks', () => {
  const tasks = [
    task({ id: 10, sectionId: 1, order: 2, title: 'C' }),
    task({ id: 11, sectionId: 1, order: 1, startDate: '2026-03-18', endDate: '2026-03-18', title: 'B' }),
    task({ id: 12, sectionId: 1, order: 1, startDate: '2026-03-17', endDate: '2026-03-17', title: 'A', status: 'blocked' }),
    task({ id: 20, sectionId: 2, status: 'blocked', assignee: 'Alice Martin', phase: 'realisation' }),
    task({ id: 21, sectionId: 2, status: 'done', assignee: 'Bob' }),
    task({ id: 99, sectionId: 42, title: 'Section inconnue' }),
  ];

  it('follows the section list, sorts by order then start date, and numbers rows across blocks', () => {
    const blocks = buildSectionBlocks(sections, tasks, EMPTY_FILTERS);
    expect(blocks.map((b) => b.section.name)).toEqual(['Analyse', 'Réalisation', 'Tests']);
    expect(blocks[0]!.tasks.map((t) => t.title)).toEqual(['A', 'B', 'C']);
    expect(blocks.map((b) => b.firstRowNumber)).toEqual([1, 4, 6]);
    expect(blocks.flatMap((b) => b.tasks).some((t) => t.id === 99)).toBe(false);
  });

  it.each<[string, GanttFilters, Record<string, number[]>]>([
    ['"Bloqué" and one section: only that section, with only its blocked tasks', { ...EMPTY_FILTERS, statuses: ['blocked'], sectionIds: [2] }, { Réalisation: [20] }],
    ['"Bloqué" alone keeps every section header, with the blocked tasks only', { ...EMPTY_FILTERS, statuses: ['blocked'] }, { Analyse: [12], Réalisation: [20], Tests: [] }],
    ['an assignee filter drops the tasks without assignee', { ...EMPTY_FILTERS, assignees: ['Bob'] }, { Analyse: [], Réalisation: [21], Tests: [] }],
    ['a phase filter uses the task phase', { ...EMPTY_FILTERS, phases: ['realisation'] }, { Analyse: [], Réalisation: [20], Tests: [] }],
    ['two statuses pass either', { ...EMPTY_FILTERS, statuses: ['blocked', 'done'], sectionIds: [2, 3] }, { Réalisation: [20, 21], Tests: [] }],
    ['cleared filters restore everything', EMPTY_FILTERS, { Analyse: [12, 11, 10], Réalisation: [20, 21], Tests: [] }],
  ])('%s', (_name, filters, expected) => {
    const blocks = buildSectionBlocks(sections, tasks, filters);
    expect(Object.fromEntries(blocks.map((b) => [b.section.name, b.tasks.map((t) => t.id)]))).toEqual(expected);
  });

  it('gives palette entries by position in the shown list', () => {
    const blocks = buildSectionBlocks(sections, tasks, { ...EMPTY_FILTERS, sectionIds: [3] });
    expect(blocks[0]!.position).toBe(0);
    expect(blocks[0]!.palette.accent).toBe('#22d3ee');
  });

  it('lists the assignees of every stored task, including one with no bar', () => {
    const saturday = task({ startDate: '2026-03-21', endDate: '2026-03-21', assignee: 'Zoé' });
    expect(assigneeOptions([...tasks, saturday, task({ assignee: '  ' })])).toEqual(['Alice Martin', 'Bob', 'Zoé']);
  });
});

describe('tracks', () => {
  const daily = task({ id: 7, title: 'Stand-up', isRecurring: true, recurrenceRule: 'daily', startDate: '2026-03-16', endDate: '2026-03-18', startTime: '08:00', estimatedMinutes: 15, order: 1 });
  const stored = [
    task({ id: 1, order: 0, title: 'Première' }),
    daily,
    task({ id: 2, order: 2, startDate: '2026-03-21', endDate: '2026-03-21', title: 'Samedi' }),
    task({ id: 3, order: 3, startDate: '2026-03-17', endDate: '2026-03-19', estimatedMinutes: 900, title: 'Longue' }),
  ];
  const shown = expandRecurringTasks(stored, workingDayKeys) as GanttTask[];
  const [block] = buildSectionBlocks([sections[0]!], shown, EMPTY_FILTERS);
  const layout = layoutBlock(block!, scale, dayIndexMap);

  it('gives the occurrences of a daily task one shared track and every other task with a bar its own', () => {
    expect(layout.tracks.map((t) => t.bars.map((b) => b.task.id))).toEqual([[1], [700000, 700001, 700002], [3]]);
    expect(layout.tracks[1]!.recurringTaskId).toBe(7);
  });

  it('counts a task without bar in the row numbers but gives it no track', () => {
    // Rows: Première 1, three occurrences 2–4, Samedi 5 (no bar), Longue 6.
    expect(layout.tracks.map((t) => t.first.rowNumber)).toEqual([1, 2, 6]);
    expect(block!.tasks).toHaveLength(6);
  });

  it('spans the summary line over every drawn bar and weights the progress by estimate', () => {
    const summary = summarise([
      { bars: [{ task: task({ progress: 100, estimatedMinutes: 60 }), box: { left: 50, width: 40 } } as never] },
      { bars: [{ task: task({ progress: 0, estimatedMinutes: 180 }), box: { left: 10, width: 300 } } as never] },
      { bars: [{ task: task({ progress: 50, estimatedMinutes: 0, isMilestone: true }), box: { left: 400, width: 28 } } as never] },
    ]);
    expect(summary).toEqual({ left: 10, right: 428, averageProgress: 25 });
  });

  it.each([
    ['no bar: no summary', [], null],
    ['estimates summing to 0: average 0', [[0, 80]], 0],
    ['a half goes upward', [[1, 10], [1, 11]], 11],
  ] as const)('%s', (_name, bars, average) => {
    const tracks = bars.map(([estimatedMinutes, progress]) => ({
      bars: [{ task: task({ estimatedMinutes, progress }), box: { left: 0, width: 40 } } as never],
    }));
    expect(summarise(tracks)?.averageProgress ?? null).toBe(average);
  });
});

describe('block heights', () => {
  it.each([
    ['no spare: base heights (collapsed 36, expanded 36 + 56 per track, one at least)', [[2, false], [0, false], [5, true]], 100, [148, 92, 36]],
    ['spare goes to the expanded blocks without tracks', [[2, false], [0, false], [0, false]], 148 + 92 + 92 + 3 + 11, [148, 98, 97]],
    ['without empty ones, to every expanded block', [[1, false], [1, true], [1, false]], 92 + 36 + 92 + 3 + 10, [97, 36, 97]],
    ['all collapsed: to every block, the first ones taking the remainder', [[1, true], [1, true], [1, true]], 3 * 37 + 7, [39, 38, 38]],
  ] as const)('%s', (_name, blocks, available, expected) => {
    expect(blockHeights(blocks.map(([trackCount, collapsed]) => ({ trackCount, collapsed })), available)).toEqual(expected);
  });

  it('places section rows and track rows one under the other with 1 px separators', () => {
    const [a, b] = buildSectionBlocks(sections.slice(0, 2), [task({ sectionId: 1 }), task({ sectionId: 1 }), task({ sectionId: 2 })], EMPTY_FILTERS);
    const layouts = [layoutBlock(a!, scale, dayIndexMap), layoutBlock(b!, scale, dayIndexMap)];
    const open = verticalLayout(layouts, new Set(), 0);
    expect(open.rows.map((r) => [r.kind, r.top])).toEqual([
      ['section', 0],
      ['track', 36],
      ['track', 92],
      ['section', 149],
      ['track', 185],
    ]);
    expect(open.bodyHeight).toBe(149 + 92 + 1);
    const folded = verticalLayout(layouts, new Set([1]), 0);
    expect(folded.rows.map((r) => [r.kind, r.top])).toEqual([
      ['section', 0],
      ['section', 37],
      ['track', 73],
    ]);
  });
});

describe('initials', () => {
  it.each([
    ['Alice Martin', 'AM'],
    ['jean paul sartre', 'JP'],
    ['  Élodie  ', 'É'],
    ['', '—'],
    [null, '—'],
  ])('%s gives %s', (name, expected) => {
    expect(initialsOf(name)).toBe(expected);
  });
});
