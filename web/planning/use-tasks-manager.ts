import { useCallback } from 'react';
import {
  useCreateTask,
  useDeleteTask,
  useProjectSettings,
  useSections,
  useTasks,
  useUpdateTask,
} from '../api';
import { toast } from '../components';
import type { Id, ProjectSettings, Section, Task, TaskInput, TaskUpdate, WorkingHours } from '../records';
import { parseDateKey } from './date-keys';
import { DEFAULT_EXCLUDED_DAYS } from './working-days';

/** The project settings as every planning screen reads them. */
export interface ProjectSettingsView {
  settings: ProjectSettings | null;
  isLoading: boolean;
  isError: boolean;
  /** The read has finished and a record exists. */
  isConfigured: boolean;
  projectName: string;
  candidateName: string;
  companyName: string;
  /** Start of the TPI at 00:00:00 local time. */
  startDate: Date | null;
  /** End of the TPI at 23:59:59 local time. */
  endDate: Date | null;
  workingHours: WorkingHours | null;
  excludedDays: number[];
}

export function buildProjectSettingsView(
  settings: ProjectSettings | null | undefined,
  state: { isLoading: boolean; isError: boolean },
): ProjectSettingsView {
  const record = settings ?? null;
  const start = parseDateKey(record?.startDate);
  const endDay = parseDateKey(record?.endDate);
  const end = endDay ? new Date(endDay.getFullYear(), endDay.getMonth(), endDay.getDate(), 23, 59, 59) : null;
  return {
    settings: record,
    isLoading: state.isLoading,
    isError: state.isError,
    isConfigured: !state.isLoading && record !== null,
    projectName: record?.projectName ?? '',
    candidateName: record?.candidateName ?? '',
    companyName: record?.companyName ?? '',
    startDate: start,
    endDate: end,
    workingHours: record?.workingHours ?? null,
    excludedDays: Array.isArray(record?.excludedDays) ? [...record.excludedDays] : [...DEFAULT_EXCLUDED_DAYS],
  };
}

export function useProjectSettingsView(): ProjectSettingsView {
  const query = useProjectSettings();
  return buildProjectSettingsView(query.data, { isLoading: query.isLoading, isError: query.isError });
}

/**
 * Per-call actions: after a write succeeds (the task dialog closes itself with it), after it
 * fails, besides the manager's own toast (the board puts a moved card back), and once it has
 * ended either way.
 */
export interface WriteCallbacks<T> {
  onSuccess?: (result: T) => void;
  onError?: (error: Error) => void;
  onSettled?: () => void;
}

export interface TasksManager {
  tasks: Task[];
  sections: Section[];
  isLoading: boolean;
  createTask: (data: TaskInput, callbacks?: WriteCallbacks<Task>) => void;
  updateTask: (id: Id, data: TaskUpdate, callbacks?: WriteCallbacks<unknown>) => void;
  deleteTask: (id: Id, callbacks?: WriteCallbacks<unknown>) => void;
  isCreating: boolean;
  isUpdating: boolean;
  isDeleting: boolean;
}

const EMPTY_TASKS: Task[] = [];
const EMPTY_SECTIONS: Section[] = [];

function failure(description: string) {
  return (error: Error) => {
    console.error('[tasks]', description, error);
    toast({ title: 'Erreur', description, variant: 'destructive' });
  };
}

/**
 * Tasks and sections with the three task writes shared by the Gantt chart,
 * the Kanban board, the dashboard and the task dialog. Every write marks the
 * task list stale; failures end in a destructive toast.
 */
export function useTasksManager(): TasksManager {
  const tasksQuery = useTasks();
  const sectionsQuery = useSections();

  const create = useCreateTask({
    onSuccess: () => toast({ title: 'Tâche créée', description: 'La nouvelle tâche a été ajoutée avec succès.' }),
    onError: failure('Impossible de créer la tâche.'),
  });
  const update = useUpdateTask({ onError: failure('Impossible de mettre à jour la tâche.') });
  const remove = useDeleteTask({
    onSuccess: () => toast({ title: 'Tâche supprimée', description: 'La tâche a été retirée du planning.' }),
    onError: failure('Impossible de supprimer la tâche.'),
  });

  const { mutate: createMutate } = create;
  const { mutateAsync: updateAsync } = update;
  const { mutate: removeMutate } = remove;

  const createTask = useCallback(
    (data: TaskInput, callbacks?: WriteCallbacks<Task>) =>
      createMutate({ data }, { onSuccess: (task) => callbacks?.onSuccess?.(task) }),
    [createMutate],
  );
  const updateTask = useCallback(
    // Each call settles on its own: the board may move several cards before the first answer,
    // and callbacks given to `mutate` would only run for the last of them.
    (id: Id, data: TaskUpdate, callbacks?: WriteCallbacks<unknown>) => {
      updateAsync({ id, data })
        .then(
          (result) => callbacks?.onSuccess?.(result),
          (error: Error) => callbacks?.onError?.(error),
        )
        .finally(() => callbacks?.onSettled?.());
    },
    [updateAsync],
  );
  const deleteTask = useCallback(
    (id: Id, callbacks?: WriteCallbacks<unknown>) =>
      removeMutate({ id }, { onSuccess: (result) => callbacks?.onSuccess?.(result) }),
    [removeMutate],
  );

  return {
    tasks: tasksQuery.data ?? EMPTY_TASKS,
    sections: sectionsQuery.data ?? EMPTY_SECTIONS,
    isLoading: tasksQuery.isLoading || sectionsQuery.isLoading,
    createTask,
    updateTask,
    deleteTask,
    isCreating: create.isPending,
    isUpdating: update.isPending,
    isDeleting: remove.isPending,
  };
}
