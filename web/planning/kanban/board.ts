/**
 * The board's rules: columns, cards per column, the tasks a card still waits
 * for, and what a drop does.
 */
import { format } from 'date-fns';
import { TASK_STATUS_LABELS, TASK_STATUSES, type Id, type Task, type TaskDependency, type TaskStatus, type TaskUpdate } from '../../records';
import { parseDateKey } from '../date-keys';
import { isTaskStatus } from '../vocabularies';

export interface KanbanColumn {
  status: TaskStatus;
  heading: string;
}

export const KANBAN_COLUMNS: readonly KanbanColumn[] = TASK_STATUSES.map((status) => ({
  status,
  heading: TASK_STATUS_LABELS[status],
}));

export type ColumnCards<T> = Record<TaskStatus, T[]>;

function byOrder(a: Pick<Task, 'order' | 'id'>, b: Pick<Task, 'order' | 'id'>): number {
  return a.order - b.order || a.id - b.id;
}

/**
 * Shown cards by column, each sorted by `order`. `statusOf` gives the status a
 * card is drawn in (a move waiting for the service shows at once); a task with a
 * status outside the four has no column.
 */
export function cardsByColumn<T extends Pick<Task, 'id' | 'order' | 'status'>>(
  tasks: readonly T[],
  keep: (task: T) => boolean,
  statusOf: (task: T) => string = (task) => task.status,
): ColumnCards<T> {
  const columns: ColumnCards<T> = { todo: [], in_progress: [], blocked: [], done: [] };
  for (const task of tasks) {
    const status = statusOf(task);
    if (isTaskStatus(status) && keep(task)) columns[status].push(task);
  }
  for (const status of TASK_STATUSES) columns[status].sort(byOrder);
  return columns;
}

/**
 * For each task, the loaded tasks it waits for that are not done (in the order of
 * the links). `statusOf` is the status as drawn.
 */
export function unfinishedAwaited<T extends Pick<Task, 'id' | 'status'>>(
  tasks: readonly T[],
  dependencies: readonly Pick<TaskDependency, 'taskId' | 'dependsOnTaskId'>[],
  statusOf: (task: T) => string = (task) => task.status,
): Map<Id, T[]> {
  const byId = new Map(tasks.map((task) => [task.id, task]));
  const awaited = new Map<Id, T[]>();
  for (const link of dependencies) {
    const predecessor = byId.get(link.dependsOnTaskId);
    if (!predecessor || statusOf(predecessor) === 'done' || !byId.has(link.taskId)) continue;
    const list = awaited.get(link.taskId);
    if (list) {
      if (!list.includes(predecessor)) list.push(predecessor);
    } else {
      awaited.set(link.taskId, [predecessor]);
    }
  }
  return awaited;
}

/** The amber note of a card waiting for unfinished tasks. */
export function dependencyNote(count: number): string {
  const plural = count > 1 ? 's' : '';
  return `${count} dépendance${plural} non terminée${plural}`;
}

/** A card's date chip: "dd MMM" with English month abbreviations, as the board always showed them. */
export function dateChip(startDate: string, endDate: string): string {
  return `${shortDate(startDate)} - ${shortDate(endDate)}`;
}

function shortDate(key: string): string {
  const date = parseDateKey(key);
  return date ? format(date, 'dd MMM') : key;
}

export type DropDecision =
  | { kind: 'none' }
  | { kind: 'refused'; title: string; description: string }
  | { kind: 'update'; status: TaskStatus; data: TaskUpdate };

/**
 * What dropping a card does. `from` is the column it was drawn in, `target` the
 * column under it (null outside any column); `awaitedTitles` the titles of the
 * unfinished tasks it waits for.
 */
export function decideDrop(
  task: Pick<Task, 'progress'>,
  from: string,
  target: string | null,
  awaitedTitles: readonly string[],
): DropDecision {
  if (target === null || !isTaskStatus(target) || target === from) return { kind: 'none' };
  if (target === 'done' && awaitedTitles.length > 0) {
    return {
      kind: 'refused',
      title: 'Complétion bloquée',
      description: `Impossible de terminer cette tâche tant que ces dépendances ne sont pas terminées : ${awaitedTitles.join(', ')}.`,
    };
  }
  const data: TaskUpdate = { status: target };
  if (target === 'done' && !(task.progress >= 100)) data.progress = 100;
  return { kind: 'update', status: target, data };
}
