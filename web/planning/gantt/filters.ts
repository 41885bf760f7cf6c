/** The chart's filters: chosen phases, statuses, assignees and sections (empty = no filter). */
import type { Id, Task } from '../../records';

export interface GanttFilters {
  phases: readonly string[];
  statuses: readonly string[];
  assignees: readonly string[];
  sectionIds: readonly Id[];
}

export const EMPTY_FILTERS: GanttFilters = { phases: [], statuses: [], assignees: [], sectionIds: [] };

/** Number of chosen values, shown on the filter button's badge. */
export function activeFilterCount(filters: GanttFilters): number {
  return filters.phases.length + filters.statuses.length + filters.assignees.length + filters.sectionIds.length;
}

function allows(chosen: readonly string[], value: string | null | undefined): boolean {
  // A missing value is the empty text, which is never offered, so it never passes a chosen filter.
  return chosen.length === 0 || chosen.includes(value ?? '');
}

/** A task passes when each of phase, status and assignee is unfiltered or has a chosen value. */
export function taskPassesFilters(task: Pick<Task, 'phase' | 'status' | 'assignee'>, filters: GanttFilters): boolean {
  return allows(filters.phases, task.phase) && allows(filters.statuses, task.status) && allows(filters.assignees, task.assignee);
}

export function sectionPassesFilters(sectionId: Id, filters: GanttFilters): boolean {
  return filters.sectionIds.length === 0 || filters.sectionIds.includes(sectionId);
}

const collator = new Intl.Collator('fr', { sensitivity: 'base' });

/** Distinct non-empty assignees of all stored tasks, sorted (French collation). */
export function assigneeOptions(tasks: readonly Pick<Task, 'assignee'>[]): string[] {
  const names = new Set<string>();
  for (const task of tasks) {
    if (typeof task.assignee === 'string' && task.assignee.trim() !== '') names.add(task.assignee);
  }
  return [...names].sort(collator.compare);
}

/** Adds the value when absent, removes it when present. */
export function toggleValue<T>(values: readonly T[], value: T): T[] {
  return values.includes(value) ? values.filter((v) => v !== value) : [...values, value];
}
