/** The sticky sidebar: its header cell, section header rows and task rows, aligned with the chart's tracks. */
import { memo, type MouseEvent } from 'react';
import { ChevronDown, ChevronRight, PanelLeftClose, PanelLeftOpen } from 'lucide-react';
import { cn } from '../../components';
import type { Id } from '../../records';
import { clampPercent } from './geometry';
import { initialsOf, type GanttTask, type RowSlot, type Track } from './layout';
import type { GanttModel } from './use-gantt-model';

function progressClass(progress: number): string {
  if (progress >= 100) return 'text-emerald-600 dark:text-emerald-400';
  if (progress > 0) return 'text-blue-600 dark:text-blue-400';
  return 'text-muted-foreground';
}

export function SidebarHeaderCell({ collapsed, onToggle }: { collapsed: boolean; onToggle: () => void }) {
  if (collapsed) {
    return (
      <div className="flex h-full items-center justify-center">
        <button
          type="button"
          title="Deplier la sidebar"
          aria-label="Deplier la sidebar"
          onClick={onToggle}
          className="rounded-md p-1.5 text-muted-foreground hover:bg-muted hover:text-foreground"
        >
          <PanelLeftOpen className="size-4" aria-hidden="true" />
        </button>
      </div>
    );
  }
  return (
    <div className="flex h-full items-end gap-2 px-2 pb-2 text-[11px] font-semibold uppercase tracking-wide text-muted-foreground">
      <button
        type="button"
        title="Replier la sidebar"
        aria-label="Replier la sidebar"
        onClick={onToggle}
        className="mb-[-2px] rounded-md p-1 hover:bg-muted hover:text-foreground"
      >
        <PanelLeftClose className="size-4" aria-hidden="true" />
      </button>
      <span className="w-7 shrink-0" />
      <span className="min-w-0 flex-1">Tâche</span>
      <span className="w-11 shrink-0 text-right">%</span>
      <span className="w-10 shrink-0 text-center">Resp.</span>
    </div>
  );
}

interface SidebarRowsProps {
  model: GanttModel;
  rows: readonly RowSlot[];
  collapsedSections: ReadonlySet<Id>;
  sidebarCollapsed: boolean;
  selectedTaskId: Id | null;
  onToggleSection: (sectionId: Id) => void;
  onSelectTask: (task: GanttTask) => void;
  /** Context menu of a stored task's row (reordering). */
  onTaskRowMenu?: (task: GanttTask, event: MouseEvent) => void;
}

export const SidebarRows = memo(function SidebarRows(props: SidebarRowsProps) {
  const { model, rows } = props;
  return (
    <>
      {rows.map((row) => {
        const layout = model.layouts[row.block]!;
        if (row.kind === 'section') {
          return (
            <SectionRow
              key={`s-${layout.block.section.id}`}
              top={row.top}
              name={layout.block.section.name}
              accent={layout.block.palette.accent}
              count={layout.block.tasks.length}
              average={layout.summary?.averageProgress ?? null}
              expanded={!props.collapsedSections.has(layout.block.section.id)}
              sidebarCollapsed={props.sidebarCollapsed}
              onToggle={() => props.onToggleSection(layout.block.section.id)}
            />
          );
        }
        const track = layout.tracks[row.track]!;
        return (
          <TaskRow
            key={`t-${layout.block.section.id}-${track.first.task.id}`}
            top={row.top}
            track={track}
            sidebarCollapsed={props.sidebarCollapsed}
            selected={isSelected(track, props.selectedTaskId)}
            onSelect={props.onSelectTask}
            onMenu={props.onTaskRowMenu}
          />
        );
      })}
    </>
  );
});

function isSelected(track: Track, selectedTaskId: Id | null): boolean {
  if (selectedTaskId === null) return false;
  return track.recurringTaskId !== null ? track.recurringTaskId === selectedTaskId : track.first.task.id === selectedTaskId;
}

interface SectionRowProps {
  top: number;
  name: string;
  accent: string;
  count: number;
  average: number | null;
  expanded: boolean;
  sidebarCollapsed: boolean;
  onToggle: () => void;
}

function SectionRow({ top, name, accent, count, average, expanded, sidebarCollapsed, onToggle }: SectionRowProps) {
  const Chevron = expanded ? ChevronDown : ChevronRight;
  return (
    <div
      className="absolute inset-x-0 flex h-9 items-center gap-2 border-l-4 pr-3"
      style={{ top, borderLeftColor: accent, background: `${accent}08` }}
      data-section-row={name}
    >
      <button
        type="button"
        onClick={onToggle}
        aria-expanded={expanded}
        aria-label={`${expanded ? 'Replier' : 'Déplier'} la section ${name}`}
        title={sidebarCollapsed ? name : undefined}
        className="ml-0.5 rounded p-0.5 text-muted-foreground hover:bg-muted hover:text-foreground"
      >
        <Chevron className="size-4" aria-hidden="true" />
      </button>
      {!sidebarCollapsed && (
        <>
          <span className="min-w-0 flex-1 truncate text-sm font-bold">{name}</span>
          <span className="rounded-full bg-muted px-2 py-0.5 text-[11px] font-semibold text-muted-foreground" aria-label={`${count} tâches`}>
            {count}
          </span>
          {average !== null && <span className={cn('w-11 text-right text-xs font-semibold tabular-nums', progressClass(average))}>{average}%</span>}
        </>
      )}
    </div>
  );
}

interface TaskRowProps {
  top: number;
  track: Track;
  sidebarCollapsed: boolean;
  selected: boolean;
  onSelect: (task: GanttTask) => void;
  onMenu?: ((task: GanttTask, event: MouseEvent) => void) | undefined;
}

function TaskRow({ top, track, sidebarCollapsed, selected, onSelect, onMenu }: TaskRowProps) {
  const { task, rowNumber } = track.first;
  const recurring = track.recurringTaskId !== null;
  const title = recurring ? `${task.title} (quotidien)` : task.title;
  const progress = Math.round(clampPercent(task.progress));
  return (
    <div
      role="button"
      tabIndex={0}
      data-task-row={task.id}
      aria-label={title}
      onClick={() => onSelect(task)}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onSelect(task);
        }
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        if (!recurring) onMenu?.(task, event);
      }}
      className={cn(
        'absolute inset-x-0 flex h-14 items-center gap-2 border-b border-border/40 px-2 text-sm outline-none hover:bg-muted/60 focus-visible:bg-primary/10',
        selected && 'bg-primary/10 hover:bg-primary/15',
      )}
      style={{ top }}
    >
      <span className={cn('shrink-0 text-xs tabular-nums text-muted-foreground', sidebarCollapsed ? 'w-full text-center' : 'ml-7 w-7')}>
        {rowNumber}
      </span>
      {!sidebarCollapsed && (
        <>
          <span className="min-w-0 flex-1 truncate" title={title}>
            {title}
          </span>
          <span className={cn('w-11 shrink-0 text-right text-xs font-semibold tabular-nums', progressClass(progress))}>{progress}%</span>
          <span className="flex w-10 shrink-0 justify-center">
            <span
              className="flex size-7 items-center justify-center rounded-full bg-secondary text-[10px] font-bold text-secondary-foreground"
              title={task.assignee ?? undefined}
            >
              {initialsOf(task.assignee)}
            </span>
          </span>
        </>
      )}
    </div>
  );
}
