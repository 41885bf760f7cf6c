/** The board's header (title, PDF export, filter button) and its filter panel. */
import { memo } from 'react';
import { FileDown, Filter, Search, X } from 'lucide-react';
import { Button, cn, Input, SimpleSelect } from '../../components';
import { phasesOf, type Section } from '../../records';
import { effectivePhase, shownCountLine, type KanbanFilters } from './filters';

interface HeaderProps {
  filterCount: number;
  panelOpen: boolean;
  onTogglePanel: () => void;
  exporting: boolean;
  onExportPdf: () => void;
}

export const KanbanHeader = memo(function KanbanHeader({ filterCount, panelOpen, onTogglePanel, exporting, onExportPdf }: HeaderProps) {
  const highlighted = panelOpen || filterCount > 0;
  return (
    <div className="no-print flex flex-wrap items-center justify-between gap-x-4 gap-y-2" data-kanban-header>
      <div className="min-w-0">
        <h1 className="page-heading text-2xl font-bold leading-tight">Board Kanban</h1>
        <p className="text-sm text-muted-foreground">Glissez et déposez les tâches pour changer leur statut.</p>
      </div>
      <div className="flex items-center gap-2">
        <Button variant="outline" size="sm" onClick={onExportPdf} loading={exporting}>
          {!exporting && <FileDown aria-hidden="true" />}
          Exporter PDF
        </Button>
        <Button
          variant={highlighted ? 'default' : 'outline'}
          size="sm"
          className="relative"
          onClick={onTogglePanel}
          aria-expanded={panelOpen}
          aria-controls="kanban-filter-panel"
          data-highlighted={highlighted || undefined}
        >
          <Filter aria-hidden="true" />
          Filtres
          {filterCount > 0 && (
            <span
              className="ml-0.5 flex size-5 items-center justify-center rounded-full bg-background text-[11px] font-bold text-primary"
              data-filter-count
              aria-label={`${filterCount} actif${filterCount > 1 ? 's' : ''}`}
            >
              {filterCount}
            </span>
          )}
        </Button>
      </div>
    </div>
  );
});

const ALL = 'all';

const PRIORITY_OPTIONS = [
  { value: ALL, label: 'Toutes priorités' },
  { value: 'critical', label: 'Critique' },
  { value: 'high', label: 'Haute' },
  { value: 'medium', label: 'Moyenne' },
  { value: 'low', label: 'Basse' },
];

interface PanelProps {
  filters: KanbanFilters;
  methodology: string | null | undefined;
  sections: readonly Section[];
  filterCount: number;
  onChange: (change: Partial<KanbanFilters>) => void;
  onClear: () => void;
}

export const KanbanFilterPanel = memo(function KanbanFilterPanel({ filters, methodology, sections, filterCount, onChange, onClear }: PanelProps) {
  const sectionOptions = [{ value: ALL, label: 'Toutes les sections' }, ...sections.map((s) => ({ value: String(s.id), label: s.name }))];
  const phaseOptions = [{ value: ALL, label: 'Toutes les phases' }, ...phasesOf(methodology).map((p) => ({ value: p.key, label: p.label }))];
  const fromSelect = (value: string) => (value === ALL ? '' : value);
  return (
    <div id="kanban-filter-panel" className="no-print flex flex-wrap items-center gap-2 rounded-xl border bg-card p-3" role="group" aria-label="Filtres">
      <div className="relative w-full min-w-48 flex-1 sm:w-auto">
        <Search className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden="true" />
        <Input
          type="search"
          className="pl-9"
          placeholder="Rechercher une tâche..."
          aria-label="Rechercher une tâche"
          value={filters.search}
          onChange={(event) => onChange({ search: event.target.value })}
        />
      </div>
      <div className="w-full sm:w-52">
        <SimpleSelect
          aria-label="Section"
          value={filters.sectionId === '' ? ALL : filters.sectionId}
          onValueChange={(value) => onChange({ sectionId: fromSelect(value) })}
          options={sectionOptions}
        />
      </div>
      <div className="w-full sm:w-44">
        <SimpleSelect
          aria-label="Priorité"
          value={filters.priority === '' ? ALL : filters.priority}
          onValueChange={(value) => onChange({ priority: fromSelect(value) })}
          options={PRIORITY_OPTIONS}
        />
      </div>
      <div className="w-full sm:w-44">
        <SimpleSelect
          aria-label="Phase"
          value={effectivePhase(filters, methodology) || ALL}
          onValueChange={(value) => onChange({ phase: fromSelect(value) })}
          options={phaseOptions}
        />
      </div>
      {filterCount > 0 && (
        <Button variant="ghost" size="sm" onClick={onClear}>
          <X aria-hidden="true" />
          Effacer
        </Button>
      )}
    </div>
  );
});

export function FilterCountLine({ shown, total, className }: { shown: number; total: number; className?: string }) {
  return (
    <p className={cn('no-print text-sm text-muted-foreground', className)} role="status" data-kanban-count>
      {shownCountLine(shown, total)}
    </p>
  );
}
