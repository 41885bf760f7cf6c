/** The "Filtres" button and its popover of tick boxes. */
import { useId, type ReactNode } from 'react';
import { Filter } from 'lucide-react';
import { Button, cn, Popover, PopoverContent, PopoverTrigger } from '../../components';
import { TASK_STATUSES, type Id, type Section } from '../../records';
import { phaseGradient, phaseLabelsFor, phasesFor, STATUS_STYLES } from '../vocabularies';
import { activeFilterCount, toggleValue, type GanttFilters } from './filters';

interface FilterPopoverProps {
  filters: GanttFilters;
  onChange: (filters: GanttFilters) => void;
  methodology: string | null | undefined;
  assignees: readonly string[];
  sections: readonly Section[];
}

export function FilterPopover({ filters, onChange, methodology, assignees, sections }: FilterPopoverProps) {
  const count = activeFilterCount(filters);
  const labels = phaseLabelsFor(methodology);
  return (
    <Popover>
      <PopoverTrigger asChild>
        <Button variant="outline" size="sm" title="Filtrer les tâches" className={cn('relative', count > 0 && 'border-primary bg-primary/10 text-primary')}>
          <Filter aria-hidden="true" />
          Filtres
          {count > 0 && (
            <span className="absolute -right-1.5 -top-1.5 flex size-4 items-center justify-center rounded-full bg-red-500 text-[10px] font-bold text-white" data-filter-count>
              {count}
            </span>
          )}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" className="max-h-[70vh] w-80 overflow-y-auto">
        <div className="mb-3 flex items-center justify-between">
          <h2 className="text-sm font-semibold">Filtres</h2>
          {count > 0 && (
            <button type="button" className="text-xs font-medium text-primary hover:underline" onClick={() => onChange({ phases: [], statuses: [], assignees: [], sectionIds: [] })}>
              Tout effacer
            </button>
          )}
        </div>
        <FilterGroup title="Phase">
          {phasesFor(methodology).map((phase) => (
            <Tick
              key={phase}
              label={labels[phase] ?? phase}
              chip={phaseGradient(phase)?.from}
              checked={filters.phases.includes(phase)}
              onToggle={() => onChange({ ...filters, phases: toggleValue(filters.phases, phase) })}
            />
          ))}
        </FilterGroup>
        <FilterGroup title="Statut">
          {TASK_STATUSES.map((status) => (
            <Tick
              key={status}
              label={STATUS_STYLES[status].label}
              chip={STATUS_STYLES[status].accent}
              checked={filters.statuses.includes(status)}
              onToggle={() => onChange({ ...filters, statuses: toggleValue(filters.statuses, status) })}
            />
          ))}
        </FilterGroup>
        {assignees.length > 0 && (
          <FilterGroup title="Responsable">
            {assignees.map((name) => (
              <Tick
                key={name}
                label={name}
                checked={filters.assignees.includes(name)}
                onToggle={() => onChange({ ...filters, assignees: toggleValue(filters.assignees, name) })}
              />
            ))}
          </FilterGroup>
        )}
        {sections.length > 0 && (
          <FilterGroup title="Section">
            {sections.map((section) => (
              <Tick
                key={section.id}
                label={section.name}
                checked={filters.sectionIds.includes(section.id)}
                onToggle={() => onChange({ ...filters, sectionIds: toggleValue<Id>(filters.sectionIds, section.id) })}
              />
            ))}
          </FilterGroup>
        )}
      </PopoverContent>
    </Popover>
  );
}

function FilterGroup({ title, children }: { title: string; children: ReactNode }) {
  const id = useId();
  return (
    <fieldset className="mb-3 last:mb-0" aria-labelledby={id}>
      <legend id={id} className="mb-1.5 text-[11px] font-semibold uppercase tracking-wide text-muted-foreground">
        {title}
      </legend>
      <div className="grid grid-cols-2 gap-x-2 gap-y-1">{children}</div>
    </fieldset>
  );
}

function Tick({ label, chip, checked, onToggle }: { label: string; chip?: string | undefined; checked: boolean; onToggle: () => void }) {
  return (
    <label className="flex cursor-pointer items-center gap-2 rounded px-1 py-0.5 text-sm hover:bg-muted">
      <input type="checkbox" className="size-3.5 accent-[hsl(var(--primary))]" checked={checked} onChange={onToggle} />
      {chip && <span className="size-2.5 shrink-0 rounded-full" style={{ background: chip }} aria-hidden="true" />}
      <span className="truncate">{label}</span>
    </label>
  );
}
