/**
 * Editing on the chart, wired for the page: bar drags and drawings through the
 * gesture controller, the card of a drawn task, the task rows' reorder menu
 * and the day headers' sick-day menu. Returns what the chart takes and the
 * menus the page renders.
 */
import { useCallback, useMemo, useState, type MouseEvent, type ReactNode } from 'react';
import { useCreateSickDay, useDeleteSickDay } from '../../api';
import { toast } from '../../components';
import type { Id, SickDay, TaskInput, TaskUpdate } from '../../records';
import type { WriteCallbacks } from '../use-tasks-manager';
import type { BarDragBinding } from './bar-drag-context';
import type { DayMenuAnchor } from './chart-header';
import type { SnapStep, ZoomLevel } from './constants';
import { drawnTaskBody } from './draw-create';
import { DrawCreateCard, DrawGhost } from './draw-create-layer';
import { activeFilterCount, type GanttFilters } from './filters';
import type { GanttChartProps } from './gantt-chart';
import type { GanttTask } from './layout';
import { blockTasksOf, canReorder, reorderChanges, rowMenuPosition, type ReorderDirection } from './reorder';
import { SickDayMenu } from './sick-day-menu';
import { markedDescription, markFailureDescription } from './sick-days';
import { TaskRowMenu } from './task-row-menu';
import { useChartGestures, type ChartGestures, type FinishedDrawing } from './use-chart-gestures';
import { useReorderTasks } from './use-reorder-tasks';
import type { GanttModel } from './use-gantt-model';

export interface GanttEditingOptions {
  frame: HTMLDivElement | null;
  model: GanttModel;
  zoom: ZoomLevel;
  snapStep: SnapStep;
  createMode: boolean;
  collapsedSections: ReadonlySet<Id>;
  /** Rows offer reordering only in the expanded sidebar. */
  sidebarCollapsed: boolean;
  filters: GanttFilters;
  /** The tasks manager's writes (their toasts report failures). */
  createTask: (data: TaskInput) => void;
  updateTask: (id: Id, data: TaskUpdate, callbacks?: WriteCallbacks<unknown>) => void;
}

export interface GanttEditing {
  chartProps: Pick<GanttChartProps, 'frameGestures' | 'tooltipSuppressed' | 'overlayLayer' | 'onDayMenu' | 'onTaskRowMenu'>;
  /** Given to the chart's bars through `BarDragContext`. */
  binding: BarDragBinding;
  /** The open menus, rendered by the page. */
  menus: ReactNode;
  /** The gesture slot, for gestures started elsewhere on the chart. */
  gestures: ChartGestures;
}

interface RowMenuState {
  task: GanttTask;
  left: number;
  top: number;
  row: HTMLElement | null;
}

export function useGanttEditing(options: GanttEditingOptions): GanttEditing {
  const { model, createTask, updateTask, filters } = options;
  const [card, setCard] = useState<FinishedDrawing | null>(null);
  const [dayMenu, setDayMenu] = useState<{ dayIndex: number; anchor: DayMenuAnchor } | null>(null);
  const [rowMenu, setRowMenu] = useState<RowMenuState | null>(null);

  const gestures = useChartGestures({
    frame: options.frame,
    model,
    zoom: options.zoom,
    snapStep: options.snapStep,
    createMode: options.createMode,
    collapsedSections: options.collapsedSections,
    onReschedule: (task, change, settled) => updateTask(task.id, change, { onSettled: settled }),
    onDrawStart: () => setCard(null),
    onDrawn: setCard,
  });
  const { ghost } = gestures;

  const closeCard = useCallback(() => {
    setCard(null);
    ghost.set(null);
  }, [ghost]);

  const createDrawn = useCallback(
    (title: string) => {
      if (!card) return;
      // The service fills in priority, progress and the other fields a drawing does not set.
      createTask(drawnTaskBody(card.proposal, card.target.sectionId, title) as TaskInput);
      closeCard();
    },
    [card, createTask, closeCard],
  );

  const markSickDay = useCreateSickDay({
    onSuccess: (result) => toast({ title: 'Jour marqué comme malade', description: markedDescription(result) }),
    onError: (error) => {
      console.error('Échec marquage jour malade:', error);
      toast({ variant: 'destructive', title: 'Impossible de marquer le jour', description: markFailureDescription(error) });
    },
  });
  const unmarkSickDay = useDeleteSickDay({
    onSuccess: () => toast({ title: 'Jour malade retiré', description: 'Les tâches ne sont pas re-décalées automatiquement.' }),
    onError: (error) => {
      console.error('Échec retrait jour malade:', error);
      toast({ variant: 'destructive', title: 'Impossible de retirer le jour malade' });
    },
  });
  const { mutate: mark } = markSickDay;
  const { mutate: unmark } = unmarkSickDay;

  const reorder = useReorderTasks();
  const moveTask = useCallback(
    (task: GanttTask, direction: ReorderDirection) => {
      if (activeFilterCount(filters) > 0) {
        toast({ title: 'Réorganisation désactivée', description: 'Désactivez les filtres pour réordonner les tâches.' });
        return;
      }
      const blockTasks = blockTasksOf(model.layouts, task.id);
      if (blockTasks) void reorder(reorderChanges(blockTasks, task.id, direction));
    },
    [filters, model.layouts, reorder],
  );

  const onDayMenu = useCallback((dayIndex: number, anchor: DayMenuAnchor) => setDayMenu({ dayIndex, anchor }), []);
  const { sidebarCollapsed } = options;
  const onTaskRowMenu = useCallback((task: GanttTask, event: MouseEvent) => {
    if (sidebarCollapsed) return;
    const { left, top } = rowMenuPosition(event.clientX, event.clientY, window.innerWidth, window.innerHeight);
    setRowMenu({ task, left, top, row: event.currentTarget instanceof HTMLElement ? event.currentTarget : null });
  }, [sidebarCollapsed]);

  const overlayLayer = (
    <>
      <DrawGhost store={ghost} />
      {card && (
        <DrawCreateCard
          // A new drawing starts a new card, with an empty title.
          key={`${card.proposal.startDate}-${card.proposal.start.minute}-${card.proposal.endDate}-${card.proposal.end.minute}-${card.target.sectionId}`}
          drawing={card}
          gridWidth={model.gridWidth}
          onCreate={createDrawn}
          onCancel={closeCard}
        />
      )}
    </>
  );

  const dayKey = dayMenu ? model.workingDayKeys[dayMenu.dayIndex] : undefined;
  const rowBlock = rowMenu ? blockTasksOf(model.layouts, rowMenu.task.id) : null;
  const menus = (
    <>
      {dayMenu && dayKey && (
        <SickDayMenu
          dateKey={dayKey}
          sickDay={model.sickDayIndexes.get(dayMenu.dayIndex) ?? null}
          anchor={dayMenu.anchor}
          onClose={() => setDayMenu(null)}
          onMark={(date) => mark({ data: { date } })}
          onUnmark={(sickDay: SickDay) => unmark({ id: sickDay.id })}
        />
      )}
      {rowMenu && rowBlock && (
        <TaskRowMenu
          left={rowMenu.left}
          top={rowMenu.top}
          title={rowMenu.task.title}
          canMoveUp={canReorder(rowBlock, rowMenu.task.id, 'up')}
          canMoveDown={canReorder(rowBlock, rowMenu.task.id, 'down')}
          onMove={(direction) => moveTask(rowMenu.task, direction)}
          onClose={() => setRowMenu(null)}
          returnFocusTo={rowMenu.row}
        />
      )}
    </>
  );

  const chartProps = useMemo(
    () => ({ frameGestures: gestures.frameGestures, tooltipSuppressed: gestures.active !== null, onDayMenu, onTaskRowMenu }),
    [gestures.frameGestures, gestures.active, onDayMenu, onTaskRowMenu],
  );
  return { chartProps: { ...chartProps, overlayLayer }, binding: gestures.binding, menus, gestures };
}
