/**
 * Moving a task up or down within its section block, from the context menu of
 * its row: which moves are possible and which `order` values change. Pure.
 */
import type { Id } from '../../records';
import type { BlockLayout, GanttTask } from './layout';

export type ReorderDirection = 'up' | 'down';

export interface OrderChange {
  id: Id;
  order: number;
}

/** The stored tasks of a block in their shown order; occurrences are left out. */
export function storedTasksOf(tasks: readonly GanttTask[]): GanttTask[] {
  return tasks.filter((task) => !task._isVirtualInstance);
}

/** The shown task list of the block holding stored task `taskId`, occurrences left out; null when no block holds it. */
export function blockTasksOf(layouts: readonly BlockLayout[], taskId: Id): GanttTask[] | null {
  for (const layout of layouts) {
    const stored = storedTasksOf(layout.block.tasks);
    if (stored.some((task) => task.id === taskId)) return stored;
  }
  return null;
}

/** "Monter" is off for the first stored task of the block, "Descendre" for the last. */
export function canReorder(tasks: readonly Pick<GanttTask, 'id'>[], taskId: Id, direction: ReorderDirection): boolean {
  const index = tasks.findIndex((task) => task.id === taskId);
  if (index < 0) return false;
  return direction === 'up' ? index > 0 : index < tasks.length - 1;
}

/**
 * Swaps the task with its neighbour and numbers the block from 0; gives the
 * tasks whose `order` changes, in block order. Nothing when the move is not possible.
 */
export function reorderChanges(
  tasks: readonly Pick<GanttTask, 'id' | 'order'>[],
  taskId: Id,
  direction: ReorderDirection,
): OrderChange[] {
  if (!canReorder(tasks, taskId, direction)) return [];
  const index = tasks.findIndex((task) => task.id === taskId);
  const other = direction === 'up' ? index - 1 : index + 1;
  const reordered = [...tasks];
  [reordered[index], reordered[other]] = [reordered[other]!, reordered[index]!];
  const changes: OrderChange[] = [];
  reordered.forEach((task, position) => {
    if (task.order !== position) changes.push({ id: task.id, order: position });
  });
  return changes;
}

/** The menu opens at the pointer, its corner at most 168 px from the right and 80 px from the bottom, 8 px inside the window. */
export function rowMenuPosition(
  clientX: number,
  clientY: number,
  viewportWidth: number,
  viewportHeight: number,
): { left: number; top: number } {
  return {
    left: Math.max(8, Math.min(clientX, viewportWidth - 168)),
    top: Math.max(8, Math.min(clientY, viewportHeight - 80)),
  };
}
