// Decisions of the task dialog, kept free of React so each rule is tested directly.
import type { ToastOptions } from '../components';
import { taskFormToInput, type Id, type Section, type Task, type TaskDependency, type TaskFormValues, type TaskInput, type WorkingHours } from '../records';
import { formatDuration } from './clock';
import { normalizeDateKey, toDateKey } from './date-keys';
import { checkOvertime } from './task-overflow';

/** Values of a new task: first section, today, one hour, the candidate as assignee. */
export function newTaskFormValues(sections: readonly Section[], candidateName: string, today: Date): TaskFormValues {
  const day = toDateKey(today);
  return {
    title: '',
    sectionId: sections[0]?.id ?? 1,
    status: 'todo',
    priority: 'medium',
    isMilestone: false,
    isRecurring: false,
    progress: 0,
    assignee: candidateName,
    startDate: day,
    endDate: day,
    startTime: '',
    estimatedHours: 1,
  };
}

/** Values of a stored task; missing optional fields show as empty, 0 or off. */
export function taskFormValues(task: Task): TaskFormValues {
  return {
    title: task.title ?? '',
    sectionId: task.sectionId,
    status: task.status,
    priority: task.priority,
    isMilestone: task.isMilestone ?? false,
    isRecurring: task.isRecurring ?? false,
    progress: task.progress ?? 0,
    assignee: task.assignee ?? '',
    startDate: normalizeDateKey(task.startDate),
    endDate: normalizeDateKey(task.endDate),
    startTime: task.startTime ?? '',
    estimatedHours: (task.estimatedMinutes ?? 0) / 60,
  };
}

/** Ids of the tasks a stored task waits for. */
export function awaitedTaskIds(taskId: Id, dependencies: readonly TaskDependency[]): Id[] {
  return dependencies.filter((link) => link.taskId === taskId).map((link) => link.dependsOnTaskId);
}

/** Title of an awaited task, or "Tâche #id" while it is not loaded. */
export function awaitedTaskTitle(id: Id, tasksById: ReadonlyMap<Id, Task>): string {
  return tasksById.get(id)?.title ?? `Tâche #${id}`;
}

export type SavePlan =
  | { kind: 'stop'; toast: ToastOptions }
  | { kind: 'save'; body: TaskInput; warning: ToastOptions | null };

export interface SaveContext {
  /** The stored task in edit mode, null in create mode. */
  existing: Task | null;
  /** Awaited task ids: existing dependencies in edit mode, pending choices in create mode. */
  awaitedIds: readonly Id[];
  tasksById: ReadonlyMap<Id, Task>;
  workingHours: WorkingHours | null | undefined;
}

/**
 * What saving the validated form leads to: refused by the completion guard,
 * refused for a daily task that cannot fit its day, or saved (with a warning
 * when a one-day task runs into overtime).
 */
export function planTaskSave(values: TaskFormValues, context: SaveContext): SavePlan {
  const progress = values.progress ?? 0;
  const alreadyComplete = context.existing !== null && context.existing.progress >= 100 && context.existing.status === 'done';
  if (progress >= 100 && !alreadyComplete) {
    // An awaited task that is not loaded cannot be judged; the service still holds the link.
    const unfinished = context.awaitedIds
      .map((id) => context.tasksById.get(id))
      .filter((task): task is Task => task !== undefined && task.status !== 'done');
    if (unfinished.length > 0) {
      return {
        kind: 'stop',
        toast: {
          title: 'Complétion bloquée',
          description: `Impossible de passer cette tâche à 100% car elle dépend encore de : ${unfinished.map((task) => task.title).join(', ')}.`,
          variant: 'destructive',
        },
      };
    }
  }

  const body = taskFormToInput(values);
  const minutes = body.estimatedMinutes;
  let warning: ToastOptions | null = null;
  if (!body.isMilestone && minutes > 0) {
    const check = checkOvertime(body.startTime, minutes, context.workingHours);
    if (check.hasOvertime && body.isRecurring) {
      return {
        kind: 'stop',
        toast: {
          title: 'Durée trop longue pour une tâche récurrente',
          description:
            `Une occurrence de ${formatDuration(minutes)} dépasse la capacité restante du jour (${formatDuration(check.firstDayCapacity)}) ` +
            "depuis l'heure de début choisie. Réduisez les heures, avancez l'heure de début, ou désactivez la récurrence.",
          variant: 'destructive',
        },
      };
    }
    if (check.hasOvertime && body.startDate === body.endDate) {
      warning = {
        title: 'Heures supplémentaires détectées',
        description:
          `Cette tâche de ${formatDuration(minutes)} dépasse la capacité journalière (${formatDuration(check.firstDayCapacity)}) ` +
          `de ${formatDuration(check.overtimeMinutes)}. L'apprenti fera des heures supplémentaires ce jour-là.`,
        variant: 'warning',
      };
    }
  }
  return { kind: 'save', body, warning };
}

/** Toast after creating a task whose pending links were not all accepted. */
export function dependencyFailuresToast(failures: number): ToastOptions | null {
  if (failures <= 0) return null;
  return { title: 'Erreur', description: `${failures} dépendance(s) n'ont pas pu être créées.`, variant: 'destructive' };
}
