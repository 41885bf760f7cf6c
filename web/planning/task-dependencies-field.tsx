import { Link2, X } from 'lucide-react';
import { useMemo } from 'react';
import { useCreateTaskDependency, useDeleteTaskDependency } from '../api';
import { SimpleSelect } from '../components';
import type { Id, Task, TaskDependency } from '../records';
import { awaitedTaskTitle } from './task-dialog-logic';

export interface TaskDependenciesFieldProps {
  /** The stored task in edit mode; null while creating. */
  taskId: Id | null;
  tasks: readonly Task[];
  dependencies: readonly TaskDependency[];
  /** Awaited task ids chosen before the task exists (create mode). */
  pending: readonly Id[];
  onPendingChange: (next: Id[]) => void;
}

interface Line {
  key: string;
  awaitedId: Id;
  /** The stored link, in edit mode. */
  linkId: Id | null;
}

/**
 * What the task waits for. In edit mode every change is sent at once (the
 * list is read again from the service); in create mode choices stay pending
 * until the task has been created.
 */
export function TaskDependenciesField({ taskId, tasks, dependencies, pending, onPendingChange }: TaskDependenciesFieldProps) {
  // Failures are not announced here: the link simply does not appear once the list is read again.
  const createLink = useCreateTaskDependency({ onError: (error) => console.error('Échec ajout dépendance:', error) });
  const deleteLink = useDeleteTaskDependency({ onError: (error) => console.error('Échec suppression dépendance:', error) });
  const tasksById = useMemo(() => new Map(tasks.map((task) => [task.id, task])), [tasks]);

  const lines: Line[] =
    taskId === null
      ? pending.map((awaitedId) => ({ key: `pending-${awaitedId}`, awaitedId, linkId: null }))
      : dependencies
          .filter((link) => link.taskId === taskId)
          .map((link) => ({ key: `link-${link.id}`, awaitedId: link.dependsOnTaskId, linkId: link.id }));

  const awaited = new Set(lines.map((line) => line.awaitedId));
  const candidates = tasks.filter((task) => task.id !== taskId && !awaited.has(task.id));

  function add(value: string) {
    const awaitedId = Number(value);
    if (!Number.isInteger(awaitedId) || awaitedId <= 0) return;
    if (taskId === null) onPendingChange([...pending, awaitedId]);
    else createLink.mutate({ data: { taskId, dependsOnTaskId: awaitedId } });
  }

  function remove(line: Line) {
    if (line.linkId === null) onPendingChange(pending.filter((id) => id !== line.awaitedId));
    else deleteLink.mutate({ id: line.linkId });
  }

  return (
    <div className="flex flex-col gap-2" data-testid="task-dependencies">
      <span className="flex items-center gap-1.5 text-sm font-medium" id="task-dependencies-label">
        <Link2 className="size-3.5 text-muted-foreground" aria-hidden="true" />
        Dépendances
      </span>
      {lines.length > 0 && (
        <ul className="flex flex-col gap-1" aria-labelledby="task-dependencies-label">
          {lines.map((line) => {
            const done = tasksById.get(line.awaitedId)?.status === 'done';
            const title = awaitedTaskTitle(line.awaitedId, tasksById);
            return (
              <li key={line.key} className="flex items-center gap-2 rounded-md border bg-muted/40 px-2 py-1 text-sm">
                <span
                  className={done ? 'size-2 shrink-0 rounded-full bg-emerald-500' : 'size-2 shrink-0 rounded-full bg-amber-500'}
                  aria-hidden="true"
                />
                <span className="min-w-0 flex-1 truncate">{title}</span>
                <button
                  type="button"
                  onClick={() => remove(line)}
                  className="rounded p-0.5 text-muted-foreground hover:bg-muted hover:text-foreground"
                  aria-label={`Retirer la dépendance ${title}`}
                >
                  <X className="size-3.5" aria-hidden="true" />
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {candidates.length > 0 ? (
        <SimpleSelect
          // Always empty: a choice is an action, and the placeholder shows again afterwards.
          value=""
          onValueChange={add}
          placeholder="Ajouter une dépendance..."
          aria-label="Ajouter une dépendance"
          options={candidates.map((task) => ({ value: String(task.id), label: task.title }))}
        />
      ) : (
        lines.length === 0 && <p className="text-xs text-muted-foreground">Aucune dépendance possible.</p>
      )}
    </div>
  );
}
