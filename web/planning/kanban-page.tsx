/**
 * The Kanban page: the stored tasks as cards in four status columns. Dropping a
 * card in another column changes the task's status; the card shows there at once
 * and goes back when the service refuses the change.
 */
import { useCallback, useMemo, useRef, useState } from 'react';
import { exportKanbanPdf, savedFileMessage, saveFile, useSections, useTaskDependencies, useTasks } from '../api';
import { Spinner, toast } from '../components';
import type { Id, Task, TaskDependency, TaskStatus } from '../records';
import { toDateKey } from './date-keys';
import { cardsByColumn, decideDrop, unfinishedAwaited } from './kanban/board';
import { activeFilterCount, sectionNameMap, taskFilter } from './kanban/filters';
import { KanbanBoard } from './kanban/kanban-board';
import { FilterCountLine, KanbanFilterPanel, KanbanHeader } from './kanban/kanban-header';
import { useKanbanFilters } from './kanban/use-kanban-filters';
import { TaskDialog } from './task-dialog';
import { useProjectSettingsView, useTasksManager } from './use-tasks-manager';

const NO_DEPENDENCIES: TaskDependency[] = [];

export default function KanbanPage() {
  const manager = useTasksManager();
  const tasksQuery = useTasks();
  const sectionsQuery = useSections();
  const dependenciesQuery = useTaskDependencies();
  const settings = useProjectSettingsView();
  const methodology = settings.settings?.methodology ?? null;
  const { filters, update, clear, panelOpen, togglePanel } = useKanbanFilters();
  // Moves sent to the service and not answered yet: the card is drawn in its new column.
  const [moves, setMoves] = useState<ReadonlyMap<Id, TaskStatus>>(() => new Map());
  const [dialogTaskId, setDialogTaskId] = useState<Id | null>(null);
  const [exporting, setExporting] = useState(false);

  const tasks = manager.tasks;
  const dependencies = dependenciesQuery.data ?? NO_DEPENDENCIES;
  const sectionNames = useMemo(() => sectionNameMap(manager.sections), [manager.sections]);

  const statusOf = useCallback((task: Task): string => moves.get(task.id) ?? task.status, [moves]);
  const awaited = useMemo(() => unfinishedAwaited(tasks, dependencies, statusOf), [tasks, dependencies, statusOf]);
  const awaitedCounts = useMemo(() => new Map([...awaited].map(([id, list]) => [id, list.length])), [awaited]);
  const keep = useMemo(() => taskFilter(filters, methodology, sectionNames), [filters, methodology, sectionNames]);
  const columns = useMemo(() => cardsByColumn(tasks, keep, statusOf), [tasks, keep, statusOf]);
  const shown = columns.todo.length + columns.in_progress.length + columns.blocked.length + columns.done.length;
  const filterCount = activeFilterCount(filters, methodology);

  // The drop handler reads the latest lists without being rebuilt on each change.
  const latest = useRef({ tasks, awaited, statusOf });
  latest.current = { tasks, awaited, statusOf };
  const { updateTask } = manager;

  const forget = useCallback((id: Id, status: TaskStatus) => {
    setMoves((previous) => {
      if (previous.get(id) !== status) return previous;
      const next = new Map(previous);
      next.delete(id);
      return next;
    });
  }, []);

  const onDrop = useCallback(
    (id: Id, target: TaskStatus | null) => {
      const { tasks: current, awaited: waits, statusOf: drawnStatus } = latest.current;
      const task = current.find((candidate) => candidate.id === id);
      if (!task) return;
      const decision = decideDrop(task, drawnStatus(task), target, (waits.get(id) ?? []).map((t) => t.title));
      if (decision.kind === 'none') return;
      if (decision.kind === 'refused') {
        toast({ variant: 'destructive', title: decision.title, description: decision.description });
        return;
      }
      setMoves((previous) => new Map(previous).set(id, decision.status));
      // After a success the list has been read again before this runs; after a
      // failure the manager shows its toast and the card returns to its stored column.
      const settle = () => forget(id, decision.status);
      updateTask(id, decision.data, { onSuccess: settle, onError: settle });
    },
    [updateTask, forget],
  );

  const onOpen = useCallback((id: Id) => setDialogTaskId(id), []);
  const dialogTask = dialogTaskId === null ? null : (tasks.find((task) => task.id === dialogTaskId) ?? null);

  const onExportPdf = useCallback(async () => {
    setExporting(true);
    try {
      const blob = await exportKanbanPdf();
      const name = saveFile(blob, `kanban_${toDateKey(new Date())}.pdf`);
      toast({ title: 'Export PDF créé', description: savedFileMessage(name) });
    } catch (error) {
      console.error('Kanban PDF export failed:', error);
      toast({ variant: 'destructive', title: "Erreur d'export PDF", description: (error as Error).message || 'Une erreur est survenue.' });
    } finally {
      setExporting(false);
    }
  }, []);

  const loading = manager.isLoading;
  // An empty board would pass for a project without tasks.
  const failed = tasksQuery.isError || sectionsQuery.isError;

  return (
    // On wide screens the board fills the window below the header; each column scrolls its own cards.
    <div className="flex flex-col gap-4 p-3 sm:p-4 lg:h-dvh lg:min-h-0 lg:p-6" data-kanban-page>
      <KanbanHeader filterCount={filterCount} panelOpen={panelOpen} onTogglePanel={togglePanel} exporting={exporting} onExportPdf={onExportPdf} />
      {panelOpen && (
        <KanbanFilterPanel
          filters={filters}
          methodology={methodology}
          sections={manager.sections}
          filterCount={filterCount}
          onChange={update}
          onClear={clear}
        />
      )}
      {filterCount > 0 && !loading && !failed && <FilterCountLine shown={shown} total={tasks.length} />}
      {loading ? (
        <div className="flex min-h-[50vh] flex-1 items-center justify-center" role="status" aria-label="Chargement">
          <Spinner className="size-8" />
        </div>
      ) : failed ? (
        <div className="rounded-xl border bg-card p-8 text-center text-sm text-destructive" role="alert">
          Impossible de charger les tâches. Vérifiez la connexion au service puis rechargez la page.
        </div>
      ) : (
        <KanbanBoard columns={columns} sectionNames={sectionNames} awaitedCounts={awaitedCounts} onOpen={onOpen} onDrop={onDrop} />
      )}
      {dialogTask && <TaskDialog isOpen onClose={() => setDialogTaskId(null)} task={dialogTask} />}
    </div>
  );
}
