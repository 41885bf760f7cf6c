import { describe, expect, it } from 'vitest';
import type { Task } from '../../records';
import { cardsByColumn, dateChip, decideDrop, dependencyNote, KANBAN_COLUMNS, unfinishedAwaited } from './board';

type Row = Pick<Task, 'id' | 'order' | 'status' | 'title'>;
const row = (id: number, status: string, order = id): Row => ({ id, status: status as Task['status'], order, title: `T${id}` });

describe('columns', () => {
  it('are the four statuses in board order', () => {
    expect(KANBAN_COLUMNS.map((c) => [c.status, c.heading])).toEqual([
      ['todo', 'À faire'],
      ['in_progress', 'En cours'],
      ['blocked', 'Bloqué'],
      ['done', 'Terminé'],
    ]);
  });

  it('hold the kept cards sorted by order, each in the column it is drawn in', () => {
    const tasks = [row(1, 'todo', 5), row(2, 'todo', 1), row(3, 'done', 0), row(4, 'archived', 0), row(5, 'blocked', 2), row(6, 'todo', 1)];
    const moved = new Map([[3, 'in_progress']]);
    const columns = cardsByColumn(tasks, (t) => t.id !== 5, (t) => moved.get(t.id) ?? t.status);
    expect({
      todo: columns.todo.map((t) => t.id),
      in_progress: columns.in_progress.map((t) => t.id),
      blocked: columns.blocked.map((t) => t.id),
      done: columns.done.map((t) => t.id),
    }).toEqual({ todo: [2, 6, 1], in_progress: [3], blocked: [], done: [] });
  });
});

describe('unfinished awaited tasks', () => {
  const tasks = [row(1, 'done'), row(2, 'todo'), row(3, 'blocked'), row(4, 'in_progress')];
  const links = [
    { taskId: 3, dependsOnTaskId: 1 }, // done: not awaited
    { taskId: 3, dependsOnTaskId: 2 },
    { taskId: 3, dependsOnTaskId: 4 },
    { taskId: 4, dependsOnTaskId: 99 }, // not among the loaded tasks
    { taskId: 98, dependsOnTaskId: 2 }, // the waiting task is not loaded
    { taskId: 2, dependsOnTaskId: 4 },
  ];

  it('are the links of the task to loaded tasks that are not done, in link order', () => {
    const awaited = unfinishedAwaited(tasks, links);
    expect([...awaited.entries()].map(([id, list]) => [id, list.map((t) => t.id)])).toEqual([
      [3, [2, 4]],
      [2, [4]],
    ]);
  });

  it('follow the status a card is drawn in', () => {
    const drawnDone = new Set([4]);
    const awaited = unfinishedAwaited(tasks, links, (t) => (drawnDone.has(t.id) ? 'done' : t.status));
    expect(awaited.get(3)?.map((t) => t.id)).toEqual([2]);
    expect(awaited.has(2)).toBe(false);
  });

  it.each([
    [1, '1 dépendance non terminée'],
    [2, '2 dépendances non terminées'],
    [5, '5 dépendances non terminées'],
  ])('note for %i', (count, text) => {
    expect(dependencyNote(count)).toBe(text);
  });
});

describe('date chip', () => {
  it.each([
    ['2026-03-02', '2026-03-06', '02 Mar - 06 Mar'],
    ['2026-12-31', '2027-01-04', '31 Dec - 04 Jan'],
    ['2026-05-01', '2026-05-01', '01 May - 01 May'],
  ])('%s to %s uses English month abbreviations', (start, end, text) => {
    expect(dateChip(start, end)).toBe(text);
  });
});

describe('drop decision', () => {
  it.each<[string, number, string, string | null, string[], ReturnType<typeof decideDrop>]>([
    ['outside any column', 30, 'todo', null, [], { kind: 'none' }],
    ['into its own column', 30, 'in_progress', 'in_progress', [], { kind: 'none' }],
    ['into its own column, even when blocked by others', 30, 'done', 'done', ['A'], { kind: 'none' }],
    ['to "En cours"', 30, 'todo', 'in_progress', [], { kind: 'update', status: 'in_progress', data: { status: 'in_progress' } }],
    ['to "Bloqué" while waiting for others', 0, 'todo', 'blocked', ['A'], { kind: 'update', status: 'blocked', data: { status: 'blocked' } }],
    ['to "Terminé" below 100 %', 40, 'in_progress', 'done', [], { kind: 'update', status: 'done', data: { status: 'done', progress: 100 } }],
    ['to "Terminé" at 100 %', 100, 'blocked', 'done', [], { kind: 'update', status: 'done', data: { status: 'done' } }],
    ['leaving "Terminé" keeps the progress', 100, 'done', 'in_progress', [], { kind: 'update', status: 'in_progress', data: { status: 'in_progress' } }],
    [
      'to "Terminé" while waiting for unfinished tasks',
      0,
      'blocked',
      'done',
      ['Maquette', 'API REST'],
      {
        kind: 'refused',
        title: 'Complétion bloquée',
        description: 'Impossible de terminer cette tâche tant que ces dépendances ne sont pas terminées : Maquette, API REST.',
      },
    ],
  ])('%s', (_name, progress, from, target, awaited, expected) => {
    expect(decideDrop({ progress }, from, target, awaited)).toEqual(expected);
  });
});
