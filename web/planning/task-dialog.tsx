import { zodResolver } from '@hookform/resolvers/zod';
import { useQueryClient } from '@tanstack/react-query';
import {
  CalendarCheck,
  CalendarDays,
  CircleDot,
  Clock,
  Flag,
  FolderTree,
  Gauge,
  Timer,
  Trash2,
  Type,
  User,
} from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Controller, useForm } from 'react-hook-form';
import { apiPaths, createTaskDependency, invalidatePaths, useTaskDependencies } from '../api';
import {
  Button,
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  FieldError,
  Input,
  SimpleSelect,
  toast,
} from '../components';
import {
  TASK_PRIORITY_OPTIONS,
  TASK_STATUS_OPTIONS,
  taskFormSchema,
  type Id,
  type Task,
  type TaskDependency,
  type TaskFormValues,
  type TaskPriority,
  type TaskStatus,
} from '../records';
import { TaskDependenciesField } from './task-dependencies-field';
import { awaitedTaskIds, dependencyFailuresToast, newTaskFormValues, planTaskSave, taskFormValues } from './task-dialog-logic';
import { useProjectSettingsView, useTasksManager } from './use-tasks-manager';

export interface TaskDialogProps {
  isOpen: boolean;
  onClose: () => void;
  /** The task to edit; without one the dialog creates a task. */
  task?: Task | null;
}

const EMPTY_LINKS: TaskDependency[] = [];

function FieldLabel({ htmlFor, icon, children }: { htmlFor?: string; icon: ReactNode; children: ReactNode }) {
  return (
    <label htmlFor={htmlFor} className="flex items-center gap-1.5 text-sm font-medium">
      <span className="text-muted-foreground [&_svg]:size-3.5" aria-hidden="true">
        {icon}
      </span>
      {children}
    </label>
  );
}

/** Creates or edits one task, with its dependencies. */
export function TaskDialog({ isOpen, onClose, task = null }: TaskDialogProps) {
  const manager = useTasksManager();
  const settings = useProjectSettingsView();
  const linksQuery = useTaskDependencies();
  const links = linksQuery.data ?? EMPTY_LINKS;
  const queryClient = useQueryClient();
  const [pending, setPending] = useState<Id[]>([]);
  const [linking, setLinking] = useState(false);
  const titleRef = useRef<HTMLInputElement | null>(null);

  const isEdit = task !== null;
  const form = useForm<TaskFormValues>({
    resolver: zodResolver(taskFormSchema),
    defaultValues: task ? taskFormValues(task) : newTaskFormValues(manager.sections, settings.candidateName, new Date()),
  });
  const { register, control, handleSubmit, reset, setValue, watch, getValues, formState } = form;
  const errors = formState.errors;

  // Reset on every opening and when another task is shown; a refetch of the same task keeps the edits.
  const taskId = task?.id ?? null;
  useEffect(() => {
    if (!isOpen) return;
    reset(task ? taskFormValues(task) : newTaskFormValues(manager.sections, settings.candidateName, new Date()));
    setPending([]);
  }, [isOpen, taskId]); // only opening or switching tasks resets the form

  // Sections or the candidate may arrive after a new task's dialog opened: fill what the user has not touched.
  const firstSectionId = manager.sections[0]?.id;
  useEffect(() => {
    if (!isOpen || isEdit) return;
    if (firstSectionId !== undefined && !formState.dirtyFields.sectionId && !manager.sections.some((s) => s.id === getValues('sectionId'))) {
      setValue('sectionId', firstSectionId);
    }
    if (settings.candidateName && !formState.dirtyFields.assignee && !getValues('assignee')) {
      setValue('assignee', settings.candidateName);
    }
  }, [isOpen, isEdit, firstSectionId, settings.candidateName]);

  const isMilestone = watch('isMilestone') ?? false;
  const isRecurring = watch('isRecurring') ?? false;
  const progress = watch('progress') ?? 0;
  const tasksById = useMemo(() => new Map(manager.tasks.map((t) => [t.id, t])), [manager.tasks]);

  function toggleMilestone(checked: boolean) {
    setValue('isMilestone', checked, { shouldDirty: true });
    if (checked) {
      setValue('isRecurring', false, { shouldDirty: true });
      setValue('estimatedHours', 0, { shouldDirty: true, shouldValidate: true });
      setValue('endDate', getValues('startDate'), { shouldDirty: true, shouldValidate: true });
    } else {
      setValue('estimatedHours', 1, { shouldDirty: true, shouldValidate: true });
    }
  }

  function toggleRecurring(checked: boolean) {
    setValue('isRecurring', checked, { shouldDirty: true });
    if (checked) setValue('isMilestone', false, { shouldDirty: true });
  }

  async function createPendingLinks(created: Task | null) {
    if (pending.length === 0) return;
    setLinking(true);
    try {
      const newId = created?.id;
      const results = await Promise.allSettled(
        pending.map((dependsOnTaskId) =>
          typeof newId === 'number'
            ? createTaskDependency({ data: { taskId: newId, dependsOnTaskId } })
            : Promise.reject(new Error('created task without id')),
        ),
      );
      const failures = results.filter((result) => result.status === 'rejected');
      for (const failure of failures) console.error('Échec ajout dépendance:', (failure as PromiseRejectedResult).reason);
      await invalidatePaths(queryClient, [apiPaths.taskDependencies]);
      const report = dependencyFailuresToast(failures.length);
      if (report) toast(report);
    } finally {
      setLinking(false);
    }
  }

  const onSubmit = handleSubmit((values) => {
    const plan = planTaskSave(values, {
      existing: task,
      awaitedIds: task ? awaitedTaskIds(task.id, links) : pending,
      tasksById,
      workingHours: settings.workingHours,
    });
    if (plan.kind === 'stop') {
      toast(plan.toast);
      return;
    }
    // The overtime warning is shown once the save went through, so the success toast does not hide it.
    const warn = () => {
      if (plan.warning) toast(plan.warning);
    };
    if (task) {
      manager.updateTask(task.id, plan.body, {
        onSuccess: () => {
          warn();
          onClose();
        },
      });
    } else {
      manager.createTask(plan.body, {
        onSuccess: async (created) => {
          warn();
          await createPendingLinks(created);
          onClose();
        },
      });
    }
  });

  function onDelete() {
    if (!task) return;
    if (!window.confirm('Êtes-vous sûr de vouloir supprimer cette tâche ?')) return;
    manager.deleteTask(task.id, { onSuccess: onClose });
  }

  const saving = manager.isCreating || manager.isUpdating || linking;
  const sectionOptions = manager.sections.map((section) => ({ value: String(section.id), label: section.name }));

  return (
    <Dialog open={isOpen} onOpenChange={(open) => !open && onClose()}>
      <DialogContent
        className="max-w-2xl"
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          titleRef.current?.focus();
        }}
      >
        <DialogHeader>
          <DialogTitle>{isEdit ? 'Modifier la Tâche' : 'Nouvelle Tâche'}</DialogTitle>
          <DialogDescription className="sr-only">
            {isEdit ? 'Modifier les informations de la tâche.' : 'Créer une tâche dans le planning.'}
          </DialogDescription>
        </DialogHeader>

        <form id="task-dialog-form" onSubmit={onSubmit} noValidate className="grid gap-4">
          <div className="grid gap-1.5">
            <FieldLabel htmlFor="task-title" icon={<Type />}>Titre</FieldLabel>
            {(() => {
              const { ref, ...field } = register('title');
              return (
                <Input
                  id="task-title"
                  placeholder="Nom de la tâche..."
                  aria-invalid={errors.title ? true : undefined}
                  {...field}
                  ref={(element) => {
                    ref(element);
                    titleRef.current = element;
                  }}
                />
              );
            })()}
            <FieldError message={errors.title?.message} />
          </div>

          <div className="grid gap-4 sm:grid-cols-3">
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-section" icon={<FolderTree />}>Section</FieldLabel>
              <Controller
                control={control}
                name="sectionId"
                render={({ field }) => (
                  <SimpleSelect
                    id="task-section"
                    value={manager.sections.some((s) => s.id === field.value) ? String(field.value) : ''}
                    onValueChange={(value) => field.onChange(Number(value))}
                    options={sectionOptions}
                    placeholder="Choisir une section"
                    aria-invalid={errors.sectionId ? true : undefined}
                  />
                )}
              />
              <FieldError message={errors.sectionId?.message} />
            </div>
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-status" icon={<CircleDot />}>Statut</FieldLabel>
              <Controller
                control={control}
                name="status"
                render={({ field }) => (
                  <SimpleSelect
                    id="task-status"
                    value={field.value}
                    onValueChange={(value) => field.onChange(value as TaskStatus)}
                    options={TASK_STATUS_OPTIONS}
                  />
                )}
              />
            </div>
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-priority" icon={<Flag />}>Priorité</FieldLabel>
              <Controller
                control={control}
                name="priority"
                render={({ field }) => (
                  <SimpleSelect
                    id="task-priority"
                    value={field.value}
                    onValueChange={(value) => field.onChange(value as TaskPriority)}
                    options={TASK_PRIORITY_OPTIONS}
                  />
                )}
              />
            </div>
          </div>

          <div className="flex flex-wrap items-center gap-6">
            <label className={cn('flex items-center gap-2 text-sm', isRecurring && 'opacity-50')}>
              <input
                type="checkbox"
                className="size-4 accent-primary"
                checked={isMilestone}
                disabled={isRecurring}
                onChange={(event) => toggleMilestone(event.target.checked)}
              />
              Jalon
            </label>
            <label className={cn('flex items-center gap-2 text-sm', isMilestone && 'opacity-50')}>
              <input
                type="checkbox"
                className="size-4 accent-primary"
                checked={isRecurring}
                disabled={isMilestone}
                onChange={(event) => toggleRecurring(event.target.checked)}
              />
              Quotidien
            </label>
            {isRecurring && <span className="text-xs text-muted-foreground">Chaque jour ouvré</span>}
          </div>

          <div className="grid gap-4 sm:grid-cols-2">
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-progress" icon={<Gauge />}>Avancement</FieldLabel>
              <div className="flex items-center gap-3">
                <input
                  id="task-progress"
                  type="range"
                  min={0}
                  max={100}
                  step={5}
                  className="w-full accent-primary"
                  {...register('progress', { valueAsNumber: true })}
                />
                <span className="w-12 text-right text-sm tabular-nums" data-testid="task-progress-value">
                  {progress}%
                </span>
              </div>
            </div>
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-assignee" icon={<User />}>Responsable</FieldLabel>
              <Input id="task-assignee" placeholder="Ex: Alice" {...register('assignee')} />
            </div>
          </div>

          <div className="grid gap-4 sm:grid-cols-4">
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-start-date" icon={<CalendarDays />}>Début</FieldLabel>
              <Input
                id="task-start-date"
                type="date"
                aria-invalid={errors.startDate ? true : undefined}
                {...register('startDate', {
                  // A milestone has one date: its end follows its start.
                  onChange: (event: { target: { value: string } }) => {
                    if (getValues('isMilestone')) setValue('endDate', event.target.value, { shouldValidate: true });
                  },
                })}
              />
              <FieldError message={errors.startDate?.message} />
            </div>
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-end-date" icon={<CalendarCheck />}>Fin</FieldLabel>
              <Input
                id="task-end-date"
                type="date"
                disabled={isMilestone}
                className={cn(isMilestone && 'bg-muted')}
                aria-invalid={errors.endDate ? true : undefined}
                {...register('endDate')}
              />
              {isMilestone && <span className="text-xs text-muted-foreground">Jalon = une seule date</span>}
              <FieldError message={errors.endDate?.message} />
            </div>
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-start-time" icon={<Clock />}>Heure</FieldLabel>
              <Input id="task-start-time" type="time" {...register('startTime')} />
            </div>
            <div className="grid gap-1.5">
              <FieldLabel htmlFor="task-hours" icon={<Timer />}>Durée (h)</FieldLabel>
              <Input
                id="task-hours"
                type="number"
                step={0.25}
                min={0}
                placeholder={isMilestone ? '0' : 'Ex: 2.5'}
                disabled={isMilestone}
                className={cn(isMilestone && 'bg-muted')}
                aria-invalid={errors.estimatedHours ? true : undefined}
                {...register('estimatedHours', { valueAsNumber: true })}
              />
              {isMilestone && <span className="text-xs text-muted-foreground">Pas de durée pour un jalon</span>}
              <FieldError message={errors.estimatedHours?.message} />
            </div>
          </div>

          <TaskDependenciesField
            taskId={task?.id ?? null}
            tasks={manager.tasks}
            dependencies={links}
            pending={pending}
            onPendingChange={setPending}
          />
        </form>

        <DialogFooter className="sm:justify-between">
          <div>
            {isEdit && (
              <Button
                variant="destructive"
                onClick={onDelete}
                loading={manager.isDeleting}
                disabled={manager.isUpdating}
              >
                <Trash2 aria-hidden="true" />
                Supprimer
              </Button>
            )}
          </div>
          <div className="flex flex-col-reverse gap-2 sm:flex-row">
            <Button variant="outline" onClick={onClose}>
              Annuler
            </Button>
            <Button type="submit" form="task-dialog-form" loading={saving}>
              {isEdit ? 'Enregistrer' : 'Créer'}
            </Button>
          </div>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
