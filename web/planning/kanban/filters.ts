/**
 * The board's filters: four texts kept in local storage, the phase counted only
 * while it belongs to the project's current methodology.
 */
import type { Section, Task } from '../../records';
import { phasesFor } from '../vocabularies';

export interface KanbanFilters {
  search: string;
  sectionId: string;
  priority: string;
  phase: string;
}

export const EMPTY_KANBAN_FILTERS: KanbanFilters = { search: '', sectionId: '', priority: '', phase: '' };

export const KANBAN_FILTERS_KEY = 'tpi-kanban-filters';

const MEMBERS = ['search', 'sectionId', 'priority', 'phase'] as const;

/**
 * Reads the stored value: used only when it is an object whose four members are
 * all texts; anything else (missing, unreadable, another shape) gives the defaults.
 */
export function parseStoredFilters(raw: string | null | undefined): KanbanFilters {
  if (typeof raw !== 'string') return { ...EMPTY_KANBAN_FILTERS };
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return { ...EMPTY_KANBAN_FILTERS };
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return { ...EMPTY_KANBAN_FILTERS };
  const record = value as Record<string, unknown>;
  if (!MEMBERS.every((member) => typeof record[member] === 'string')) return { ...EMPTY_KANBAN_FILTERS };
  return {
    search: record.search as string,
    sectionId: record.sectionId as string,
    priority: record.priority as string,
    phase: record.phase as string,
  };
}

export function loadStoredFilters(): KanbanFilters {
  try {
    return parseStoredFilters(window.localStorage.getItem(KANBAN_FILTERS_KEY));
  } catch {
    // Storage refused (private mode, policy): the board works with the defaults.
    return { ...EMPTY_KANBAN_FILTERS };
  }
}

export function storeFilters(filters: KanbanFilters): void {
  try {
    window.localStorage.setItem(KANBAN_FILTERS_KEY, JSON.stringify(filters));
  } catch {
    // Not persisted; the filters still apply to this visit.
  }
}

/** True when any stored member is non-empty: the panel then opens at start. */
export function hasAnyFilterText(filters: KanbanFilters): boolean {
  return MEMBERS.some((member) => filters[member] !== '');
}

/**
 * The phase that filters: the stored one while it belongs to the current
 * methodology, else none. A phase of the other methodology stays stored.
 */
export function effectivePhase(filters: KanbanFilters, methodology: string | null | undefined): string {
  return filters.phase !== '' && phasesFor(methodology).includes(filters.phase) ? filters.phase : '';
}

/** Number shown on the "Filtres" badge. */
export function activeFilterCount(filters: KanbanFilters, methodology: string | null | undefined): number {
  return (
    (filters.search !== '' ? 1 : 0) +
    (filters.sectionId !== '' ? 1 : 0) +
    (filters.priority !== '' ? 1 : 0) +
    (effectivePhase(filters, methodology) !== '' ? 1 : 0)
  );
}

/** The section filter as a whole number; null when the text is not one (then nothing matches). */
function sectionIdOf(text: string): number | null {
  if (!/^\s*-?\d+\s*$/.test(text)) return null;
  return Number(text);
}

export type FilterableTask = Pick<Task, 'title' | 'sectionId' | 'sectionName' | 'priority' | 'phase'>;

/**
 * Builds the test a task must pass. `sectionNames` gives the name of each section
 * for tasks the service sent without one.
 */
export function taskFilter(
  filters: KanbanFilters,
  methodology: string | null | undefined,
  sectionNames: ReadonlyMap<number, string>,
): (task: FilterableTask) => boolean {
  const search = filters.search.toLowerCase();
  const sectionId = filters.sectionId === '' ? undefined : sectionIdOf(filters.sectionId);
  const priority = filters.priority;
  const phase = effectivePhase(filters, methodology);
  return (task) => {
    if (search !== '') {
      const title = (task.title ?? '').toLowerCase();
      const section = (task.sectionName ?? sectionNames.get(task.sectionId) ?? '').toLowerCase();
      if (!title.includes(search) && !section.includes(search)) return false;
    }
    if (sectionId !== undefined && task.sectionId !== sectionId) return false;
    if (priority !== '' && task.priority !== priority) return false;
    if (phase !== '' && task.phase !== phase) return false;
    return true;
  };
}

export function sectionNameMap(sections: readonly Section[]): Map<number, string> {
  return new Map(sections.map((section) => [section.id, section.name]));
}

/** The line under the panel while filters are active. */
export function shownCountLine(shown: number, total: number): string {
  const plural = shown > 1 ? 's' : '';
  return `${shown} tâche${plural} sur ${total} affichée${plural}`;
}
