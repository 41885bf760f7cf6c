/**
 * The Gantt page: the planning on the project's working days, one block per
 * section, bars placed to the minute. The page owns the view state (nothing of
 * it is stored); the chart draws from the model derived in `use-gantt-model`.
 */
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  useBaselines,
  useMilestones,
  useSeedDefaultSections,
  useSections,
  useSickDays,
  useTaskDependencies,
  useTaskRecurrenceExceptions,
  useTasks,
} from '../api';
import { cn, Spinner, toast } from '../components';
import type { Baseline, Id, Milestone, RecurrenceException, SickDay, Task, TaskDependency } from '../records';
import type { PlanningExportData } from './export/export-data';
import { usePlanningExport } from './export/use-planning-export';
import { BarDragContext } from './gantt/bar-drag-context';
import { BaselineButton } from './gantt/gantt-baseline-button';
import { GanttChart, todayScrollLeft } from './gantt/gantt-chart';
import { NoSectionsState, NoTasksState } from './gantt/gantt-empty-states';
import { FilterPopover } from './gantt/gantt-filters';
import { MoreMenu } from './gantt/gantt-more-menu';
import { GanttToolbar } from './gantt/gantt-toolbar';
import type { ColorMode, SnapStep, ZoomLevel } from './gantt/constants';
import { assigneeOptions, EMPTY_FILTERS, type GanttFilters } from './gantt/filters';
import { stepZoomFactor } from './gantt/geometry';
import type { GanttTask } from './gantt/layout';
import { periodText } from './gantt/page-text';
import { useElementSize } from './gantt/use-element-size';
import { useGanttEditing } from './gantt/use-gantt-editing';
import { useGanttModel } from './gantt/use-gantt-model';
import { useBaselineComparison, useGanttLinks } from './gantt/use-gantt-links';
import { TaskDialog } from './task-dialog';
import { useProjectSettingsView, useTasksManager } from './use-tasks-manager';

const TOGGLE_FULLSCREEN_EVENT = 'tpi:toggle-fullscreen';
const OPEN_TASK_DIALOG_EVENT = 'tpi:open-task-dialog';

// Loaded on first use: most visits never open the section manager.
const SectionManager = lazy(() => import('./section-manager').then((module) => ({ default: module.SectionManager })));
// The import dialog brings the CSV reader: loaded on first use only.
const GanttImportDialog = lazy(() => import('./import/gantt-import-dialog').then((module) => ({ default: module.GanttImportDialog })));

const NO_EXCEPTIONS: RecurrenceException[] = [];
const NO_SICK_DAYS: SickDay[] = [];
const NO_MILESTONES: Milestone[] = [];
const NO_DEPENDENCIES: TaskDependency[] = [];
const NO_BASELINES: Baseline[] = [];

export default function GanttPage() {
  const manager = useTasksManager();
  const tasksQuery = useTasks();
  const sectionsQuery = useSections();
  const settings = useProjectSettingsView();
  const exceptionsQuery = useTaskRecurrenceExceptions();
  const sickDaysQuery = useSickDays();
  const milestonesQuery = useMilestones();
  const dependenciesQuery = useTaskDependencies();
  const baselinesQuery = useBaselines();

  const [zoom, setZoom] = useState<ZoomLevel>('day');
  const [zoomFactor, setZoomFactor] = useState(1);
  const [colorMode, setColorMode] = useState<ColorMode>('phase');
  const [collapsedSections, setCollapsedSections] = useState<ReadonlySet<Id>>(() => new Set());
  const [sidebarCollapsed, setSidebarCollapsed] = useState(false);
  const [showNonWorkingHours, setShowNonWorkingHours] = useState(false);
  const [createMode, setCreateMode] = useState(false);
  const [snapStep, setSnapStep] = useState<SnapStep>(60);
  const [criticalPathShown, setCriticalPathShown] = useState(false);
  const [chosenBaselineId, setChosenBaselineId] = useState<Id | null>(null);
  const [baselineBarsShown, setBaselineBarsShown] = useState(true);
  const [filters, setFilters] = useState<GanttFilters>(EMPTY_FILTERS);
  const [selectedTaskId, setSelectedTaskId] = useState<Id | null>(null);
  const [dialogTask, setDialogTask] = useState<Task | null>(null);
  const [sectionManagerOpen, setSectionManagerOpen] = useState(false);
  const [importOpen, setImportOpen] = useState(false);
  const [fullscreen, setFullscreen] = useState(false);
  const [frame, setFrame] = useState<HTMLDivElement | null>(null);
  const liveViewport = useElementSize(frame);

  const tasks = manager.tasks;
  const sections = manager.sections;
  const dependencies = dependenciesQuery.data ?? NO_DEPENDENCIES;
  const data = useMemo(
    () => ({
      tasks,
      sections,
      exceptions: exceptionsQuery.data ?? NO_EXCEPTIONS,
      sickDays: sickDaysQuery.data ?? NO_SICK_DAYS,
      milestones: milestonesQuery.data ?? NO_MILESTONES,
      dependencies,
      settings,
    }),
    // The settings view is rebuilt on every render; its record is what changes.
    [tasks, sections, exceptionsQuery.data, sickDaysQuery.data, milestonesQuery.data, dependencies, settings.settings],
  );
  const exportData = useMemo<PlanningExportData>(
    () => ({
      tasks: data.tasks,
      sections: data.sections,
      dependencies: data.dependencies,
      milestones: data.milestones,
      settings: data.settings.settings ?? null,
      recurrenceExceptions: data.exceptions,
      sickDays: data.sickDays,
    }),
    [data],
  );
  const exporter = usePlanningExport(exportData, frame);
  // While the chart is captured whole: sidebar expanded, and the size of the view
  // held, so the frame laid out at full size does not change the scale.
  const heldViewport = useRef(liveViewport);
  if (!exporter.fullRender) heldViewport.current = liveViewport;
  const viewport = heldViewport.current;
  const shownSidebarCollapsed = sidebarCollapsed && !exporter.fullRender;
  const options = useMemo(
    () => ({ zoom, zoomFactor, showNonWorkingHours, filters, collapsedSections, sidebarCollapsed: shownSidebarCollapsed }),
    [zoom, zoomFactor, showNonWorkingHours, filters, collapsedSections, shownSidebarCollapsed],
  );
  const comparison = useBaselineComparison(chosenBaselineId, baselineBarsShown);
  // The lane of deleted tasks takes its height from the room the section blocks may share.
  const blocksViewport = useMemo(
    () => (comparison.laneHeight > 0 ? { width: viewport.width, height: Math.max(0, viewport.height - comparison.laneHeight) } : viewport),
    [viewport, comparison.laneHeight],
  );
  const model = useGanttModel(data, options, blocksViewport);
  const links = useGanttLinks({
    model,
    tasks,
    dependencies,
    exceptions: data.exceptions,
    zoom,
    collapsedSections,
    sidebarCollapsed: shownSidebarCollapsed,
    criticalPathShown,
    baseline: comparison.match,
  });
  const assignees = useMemo(() => assigneeOptions(tasks), [tasks]);
  const editing = useGanttEditing({
    frame,
    model,
    zoom,
    snapStep,
    createMode,
    collapsedSections,
    sidebarCollapsed: shownSidebarCollapsed,
    filters,
    createTask: manager.createTask,
    updateTask: manager.updateTask,
  });
  const methodology = settings.settings?.methodology ?? null;

  // Leaving the page in full screen gives the frame its chrome back.
  const fullscreenRef = useRef(false);
  fullscreenRef.current = fullscreen;
  useEffect(
    () => () => {
      if (fullscreenRef.current) window.dispatchEvent(new Event(TOGGLE_FULLSCREEN_EVENT));
    },
    [],
  );

  const toggleFullscreen = useCallback(() => {
    window.dispatchEvent(new Event(TOGGLE_FULLSCREEN_EVENT));
    setFullscreen((on) => !on);
  }, []);

  const seed = useSeedDefaultSections({
    onError: (error) => {
      console.error('Échec création sections par défaut:', error);
      toast({ variant: 'destructive', title: 'Erreur', description: 'Impossible de créer les sections par défaut.' });
    },
  });

  const openSections = useCallback(() => setSectionManagerOpen(true), []);

  const onSelectTask = useCallback(
    (task: GanttTask) => {
      // An occurrence opens the daily task it belongs to.
      const storedId = task._isVirtualInstance ? task._parentTaskId! : task.id;
      setSelectedTaskId(storedId);
      setDialogTask(tasks.find((candidate) => candidate.id === storedId) ?? null);
    },
    [tasks],
  );

  const onToggleSection = useCallback((sectionId: Id) => {
    setCollapsedSections((previous) => {
      const next = new Set(previous);
      if (!next.delete(sectionId)) next.add(sectionId);
      return next;
    });
  }, []);
  const onToggleSidebar = useCallback(() => setSidebarCollapsed((on) => !on), []);

  const goToToday = useCallback(() => {
    if (!frame) return;
    const left = todayScrollLeft(model, frame.clientWidth);
    if (left !== null) frame.scrollTo({ left });
  }, [frame, model]);

  const loading = manager.isLoading || settings.isLoading || exceptionsQuery.isLoading;
  const failed = tasksQuery.isError || sectionsQuery.isError;
  const noSections = sections.length === 0;
  const noTasks = tasks.length === 0;

  return (
    <div className={cn('flex min-h-0 flex-col gap-3 p-3 sm:p-4', fullscreen ? 'h-dvh' : 'h-[calc(100dvh-52px)] lg:h-dvh')} data-gantt-page>
      <GanttToolbar
        period={periodText(settings.settings?.startDate, settings.settings?.endDate, model.workingDays.length)}
        fullscreen={fullscreen}
        onToggleFullscreen={toggleFullscreen}
        createMode={createMode}
        onToggleCreateMode={() => setCreateMode((on) => !on)}
        onOpenSections={openSections}
        colorMode={colorMode}
        onColorMode={setColorMode}
        methodology={methodology}
        zoom={zoom}
        onZoom={(level) => {
          setZoom(level);
          setZoomFactor(1);
        }}
        zoomFactor={zoomFactor}
        onZoomStep={(direction) => setZoomFactor((factor) => stepZoomFactor(factor, direction))}
        onZoomReset={() => setZoomFactor(1)}
        onToday={goToToday}
        trailing={
          <>
            <FilterPopover filters={filters} onChange={setFilters} methodology={methodology} assignees={assignees} sections={sections} />
            <MoreMenu
              zoom={zoom}
              onImport={() => setImportOpen(true)}
              hasDependencies={dependencies.length > 0}
              criticalPathShown={criticalPathShown}
              onToggleCriticalPath={() => setCriticalPathShown((on) => !on)}
              showNonWorkingHours={showNonWorkingHours}
              onToggleNonWorkingHours={() => setShowNonWorkingHours((on) => !on)}
              snapStep={snapStep}
              onSnapStep={setSnapStep}
              onExport={exporter.onExport}
            />
            <BaselineButton
              baselines={baselinesQuery.data ?? NO_BASELINES}
              chosenId={chosenBaselineId}
              barsShown={baselineBarsShown}
              onChoose={setChosenBaselineId}
              onBarsShown={setBaselineBarsShown}
              onDeleted={(id) => setChosenBaselineId((chosen) => (chosen === id ? null : chosen))}
            />
          </>
        }
      />

      <div id="gantt-chart-area" className="relative min-h-0 flex-1" data-create-mode={createMode || undefined}>
        {loading ? (
          // The toolbar is already there; only the chart waits for its lists.
          <div className="flex h-full items-center justify-center" role="status" aria-label="Chargement">
            <Spinner className="size-8" />
          </div>
        ) : failed ? (
          <div className="flex h-full items-center justify-center rounded-xl border bg-card p-8 text-center text-sm text-destructive" role="alert">
            Impossible de charger le planning. Vérifiez la connexion au service puis rechargez la page.
          </div>
        ) : noSections && noTasks ? (
          <div className="h-full rounded-xl border bg-card">
            <NoSectionsState
              seeding={seed.isPending}
              onSeedDefaults={() => seed.mutate({ params: { methodology: methodology === 'iperka' ? 'iperka' : 'hermes' } })}
              onOpenSections={openSections}
            />
          </div>
        ) : noTasks ? (
          <div className="h-full rounded-xl border bg-card">
            <NoTasksState
              sectionCount={sections.length}
              onCreateTask={() => window.dispatchEvent(new Event(OPEN_TASK_DIALOG_EVENT))}
              onOpenSections={openSections}
            />
          </div>
        ) : (
          <BarDragContext.Provider value={editing.binding}>
            <GanttChart
              {...editing.chartProps}
              model={model}
              frame={frame}
              frameRef={setFrame}
              viewport={viewport}
              zoom={zoom}
              colorMode={colorMode}
              showNonWorkingHours={showNonWorkingHours}
              collapsedSections={collapsedSections}
              sidebarCollapsed={shownSidebarCollapsed}
              renderAll={exporter.fullRender}
              selectedTaskId={selectedTaskId}
              dependencies={dependencies}
              onToggleSection={onToggleSection}
              onToggleSidebar={onToggleSidebar}
              onSelectTask={onSelectTask}
              onZoomFactor={setZoomFactor}
              arrowLayer={links.underlay}
              linkLayer={links.linkLayer}
              barDecorations={links.barDecorations}
              tooltipExtra={links.tooltipExtra}
              lane={links.lane}
            />
          </BarDragContext.Provider>
        )}
      </div>

      {editing.menus}
      {exporter.dialogs}
      {links.dialogs}
      {dialogTask && <TaskDialog isOpen onClose={() => setDialogTask(null)} task={dialogTask} />}
      {importOpen && (
        <Suspense fallback={null}>
          <GanttImportDialog isOpen onClose={() => setImportOpen(false)} />
        </Suspense>
      )}
      {sectionManagerOpen && (
        <Suspense fallback={null}>
          <SectionManager isOpen onClose={() => setSectionManagerOpen(false)} />
        </Suspense>
      )}
    </div>
  );
}
