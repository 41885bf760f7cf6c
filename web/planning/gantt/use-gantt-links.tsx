/**
 * The layers that sit on the chart: dependency arrows and the link drag, the
 * critical path, the chosen baseline's ghosts and deleted-task lane, and the
 * menu and dialog of daily occurrences. The page gives the chart what this
 * returns.
 */
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import {
  useBaseline,
  useCreateTaskDependency,
  useCreateTaskRecurrenceException,
  useDeleteTaskDependency,
  useDeleteTaskRecurrenceException,
} from '../../api';
import { ConfirmDialog, toast } from '../../components';
import type { Id, RecurrenceException, RecurrenceExceptionInput, Task, TaskDependency } from '../../records';
import { arrowsToDraw } from './arrows';
import { buildBarPositions } from './bar-positions';
import { BaselineGhosts } from './baselines/baseline-ghosts';
import { matchBaseline, type BaselineMatch } from './baselines/compare';
import { DeletedLaneChart, DeletedLaneSidebar, deletedLaneHeight } from './baselines/deleted-lane';
import type { BarDecorations } from './chart-bars';
import type { ZoomLevel } from './constants';
import { computeCriticalPath } from './critical-path';
import { DependencyArrows } from './dependency-arrows';
import type { PlacedBar } from './layout';
import { OccurrenceDialog } from './occurrences/occurrence-dialog';
import { OccurrenceMenu, type OccurrenceMenuTarget } from './occurrences/occurrence-menu';
import { TooltipExtraLines } from './tooltip-extra';
import type { GanttModel } from './use-gantt-model';
import { LinkDragLayer, useLinkDrag } from './use-link-drag';

const NO_IDS: ReadonlySet<Id> = new Set();

function failed(prefix: string, title: string, description?: string) {
  return (error: unknown) => {
    console.error(prefix, error);
    toast({ variant: 'destructive', title, ...(description ? { description } : {}) });
  };
}

/** The chosen baseline, read only while its bars are shown, matched against the current tasks. */
export function useBaselineComparison(chosenId: Id | null, barsShown: boolean) {
  const query = useBaseline(barsShown ? chosenId : null);
  const entries = barsShown && chosenId !== null && query.data?.id === chosenId ? query.data.tasks : null;
  const match = useMemo<BaselineMatch | null>(() => (entries ? matchBaseline(entries) : null), [entries]);
  return { match, laneHeight: deletedLaneHeight(match?.deleted.length ?? 0) };
}

interface GanttLinksInput {
  model: GanttModel;
  tasks: readonly Task[];
  dependencies: readonly TaskDependency[];
  exceptions: readonly RecurrenceException[];
  zoom: ZoomLevel;
  collapsedSections: ReadonlySet<Id>;
  sidebarCollapsed: boolean;
  criticalPathShown: boolean;
  baseline: BaselineMatch | null;
}

export interface GanttLinks {
  barDecorations: BarDecorations;
  /** Ghosts and arrows, above the grid and below the bars. */
  underlay: ReactNode;
  /** The link being drawn, above the bars. */
  linkLayer: ReactNode;
  tooltipExtra: (bar: PlacedBar) => ReactNode;
  lane: { height: number; sidebar: ReactNode; chart: ReactNode } | null;
  /** Menus and dialogs, rendered by the page. */
  dialogs: ReactNode;
}

export function useGanttLinks(input: GanttLinksInput): GanttLinks {
  const { model, tasks, dependencies, exceptions, zoom, collapsedSections, baseline } = input;

  const positions = useMemo(
    () => buildBarPositions(model.layouts, model.vertical, collapsedSections),
    [model.layouts, model.vertical, collapsedSections],
  );
  const arrows = useMemo(() => arrowsToDraw(dependencies, positions), [dependencies, positions]);
  const critical = useMemo(
    () => (input.criticalPathShown ? computeCriticalPath(tasks, dependencies).critical : NO_IDS),
    [input.criticalPathShown, tasks, dependencies],
  );

  // ---- Links
  const createLink = useCreateTaskDependency({
    onError: failed('Échec création dépendance:', 'Erreur', 'Dépendance cyclique détectée ou invalide.'),
  });
  const deleteLink = useDeleteTaskDependency({
    onError: failed('Échec suppression dépendance:', 'Erreur', 'Impossible de supprimer la dépendance.'),
  });
  const { mutate: link } = createLink;
  const onLink = useCallback(
    (awaitedTaskId: Id, dependentTaskId: Id) => link({ data: { taskId: dependentTaskId, dependsOnTaskId: awaitedTaskId } }),
    [link],
  );
  const drag = useLinkDrag(positions, onLink);
  const [linkToDelete, setLinkToDelete] = useState<TaskDependency | null>(null);

  // ---- Occurrences
  const [menu, setMenu] = useState<OccurrenceMenuTarget | null>(null);
  const [editing, setEditing] = useState<{ task: Task; date: string; exception: RecurrenceException | null; element: HTMLElement } | null>(null);
  const saveException = useCreateTaskRecurrenceException({
    onError: failed("Échec modification occurrence:", 'Erreur', "Impossible de modifier l'occurrence."),
  });
  const restoreException = useDeleteTaskRecurrenceException({
    onError: failed('Échec restauration occurrence:', 'Erreur', "Impossible de restaurer l'occurrence."),
  });
  const onOccurrenceMenu = useCallback((bar: PlacedBar, anchor: { x: number; y: number }, element: HTMLElement) => {
    setMenu({ occurrence: bar.task, x: anchor.x, y: anchor.y, element });
  }, []);

  const barDecorations = useMemo<BarDecorations>(
    () => ({ criticalIds: critical, onLinkStart: zoom === 'day' ? drag.start : undefined, onOccurrenceMenu }),
    [critical, zoom, drag.start, onOccurrenceMenu],
  );

  const underlay = (
    <>
      {baseline && <BaselineGhosts model={model} match={baseline} />}
      <DependencyArrows arrows={arrows} width={model.gridWidth} height={model.vertical.bodyHeight} onRequestDelete={setLinkToDelete} />
    </>
  );
  const linkLayer = <LinkDragLayer store={drag.store} positions={positions} />;

  const tooltipExtra = useCallback((bar: PlacedBar) => <TooltipExtraLines bar={bar} match={baseline} />, [baseline]);

  const deleted = baseline?.deleted;
  const laneTop = model.vertical.bodyHeight;
  const lane = useMemo(
    () =>
      deleted && deleted.length > 0
        ? {
            height: deletedLaneHeight(deleted.length),
            sidebar: <DeletedLaneSidebar deleted={deleted} laneTop={laneTop} sidebarCollapsed={input.sidebarCollapsed} />,
            chart: <DeletedLaneChart deleted={deleted} laneTop={laneTop} model={model} />,
          }
        : null,
    [deleted, laneTop, input.sidebarCollapsed, model],
  );

  const menuOccurrence = menu?.occurrence;
  const parentOf = (occurrence: PlacedBar['task']) => tasks.find((task) => task.id === occurrence._parentTaskId) ?? null;
  const dialogs = (
    <>
      <ConfirmDialog
        open={linkToDelete !== null}
        onOpenChange={(open) => !open && setLinkToDelete(null)}
        title="Supprimer cette dépendance ?"
        description="La liaison entre ces deux tâches sera supprimée."
        confirmLabel="Supprimer"
        cancelLabel="Annuler"
        destructive
        onConfirm={() => {
          if (linkToDelete) deleteLink.mutate({ id: linkToDelete.id });
          setLinkToDelete(null);
        }}
      />
      {menu && menuOccurrence && (
        <OccurrenceMenu
          target={menu}
          onClose={() => setMenu(null)}
          onSkip={() => {
            const date = menuOccurrence._occurrenceDate;
            if (menuOccurrence._parentTaskId !== undefined && date) {
              saveException.mutate({ data: { taskId: menuOccurrence._parentTaskId, date, type: 'skip' } });
            }
          }}
          onModify={() => {
            const task = parentOf(menuOccurrence);
            const date = menuOccurrence._occurrenceDate;
            if (!task || !date) return;
            const exception = exceptions.find((e) => e.id === menuOccurrence._exceptionId) ?? null;
            setEditing({ task, date, exception, element: menu.element });
          }}
          onRestore={() => {
            if (menuOccurrence._exceptionId !== undefined) restoreException.mutate({ id: menuOccurrence._exceptionId });
          }}
        />
      )}
      {editing && (
        <OccurrenceDialog
          key={`${editing.task.id}-${editing.date}`}
          task={editing.task}
          date={editing.date}
          exception={editing.exception}
          onSave={(body: RecurrenceExceptionInput) => saveException.mutateAsync({ data: body })}
          onClose={() => setEditing(null)}
          returnFocusTo={editing.element}
        />
      )}
    </>
  );

  return { barDecorations, underlay, linkLayer, tooltipExtra, lane, dialogs };
}
