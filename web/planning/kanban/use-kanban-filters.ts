import { useCallback, useState } from 'react';
import { EMPTY_KANBAN_FILTERS, hasAnyFilterText, loadStoredFilters, storeFilters, type KanbanFilters } from './filters';

export interface KanbanFiltersState {
  filters: KanbanFilters;
  /** Changes some members and stores the result. */
  update: (change: Partial<KanbanFilters>) => void;
  /** Empties all four members, a phase of the other methodology included. */
  clear: () => void;
  panelOpen: boolean;
  togglePanel: () => void;
}

/** The filters read once from local storage, written back on every change. */
export function useKanbanFilters(): KanbanFiltersState {
  const [initial] = useState(loadStoredFilters);
  const [filters, setFilters] = useState<KanbanFilters>(initial);
  const [panelOpen, setPanelOpen] = useState(() => hasAnyFilterText(initial));

  const update = useCallback((change: Partial<KanbanFilters>) => {
    setFilters((previous) => {
      const next = { ...previous, ...change };
      storeFilters(next);
      return next;
    });
  }, []);
  const clear = useCallback(() => {
    storeFilters(EMPTY_KANBAN_FILTERS);
    setFilters({ ...EMPTY_KANBAN_FILTERS });
  }, []);
  const togglePanel = useCallback(() => setPanelOpen((open) => !open), []);

  return { filters, update, clear, panelOpen, togglePanel };
}
