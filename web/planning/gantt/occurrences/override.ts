/**
 * The "Modifier l'occurrence" form: where its fields start and the override
 * it sends. Only what differs from the daily task travels, so a later change
 * of the daily task still reaches the fields the occurrence did not change.
 */
import type { DateKey, Id, RecurrenceException, RecurrenceExceptionInput, Task, TaskStatus } from '../../../records';
import { roundHalfUp } from '../../rounding';
import { isTaskStatus } from '../../vocabularies';

/** Duration shown for a daily task without an estimate. */
export const DEFAULT_OCCURRENCE_MINUTES = 60;

export interface OccurrenceForm {
  title: string;
  /** Clock text, "" for none. */
  startTime: string;
  /** Texts of the number inputs, read on saving. */
  estimatedMinutes: string;
  status: TaskStatus;
  progress: string;
}

type DailyTask = Pick<Task, 'title' | 'startTime' | 'estimatedMinutes' | 'status' | 'progress'>;

function taskMinutes(task: DailyTask): number {
  return typeof task.estimatedMinutes === 'number' && Number.isFinite(task.estimatedMinutes) ? task.estimatedMinutes : DEFAULT_OCCURRENCE_MINUTES;
}

function taskProgress(task: DailyTask): number {
  return typeof task.progress === 'number' && Number.isFinite(task.progress) ? task.progress : 0;
}

function taskStatus(task: DailyTask): TaskStatus {
  return isTaskStatus(task.status) ? task.status : 'todo';
}

/** Values from the existing override where it sets them, else from the daily task. */
export function occurrenceFormDefaults(task: DailyTask, exception?: RecurrenceException | null): OccurrenceForm {
  const override = exception?.type === 'override' ? exception : null;
  const status = override?.status != null && isTaskStatus(override.status) ? override.status : taskStatus(task);
  return {
    title: override?.title ?? task.title ?? '',
    startTime: override?.startTime ?? task.startTime ?? '',
    estimatedMinutes: String(override?.estimatedMinutes ?? taskMinutes(task)),
    status,
    progress: String(override?.progress ?? taskProgress(task)),
  };
}

/** "Durée (min)": a whole number of at least 1; anything else becomes 1. */
export function minutesFromInput(text: string): number {
  const value = text.trim() === '' ? NaN : Number(text);
  if (!Number.isFinite(value)) return 1;
  const minutes = roundHalfUp(value);
  return minutes >= 1 ? minutes : 1;
}

/** "Progression (%)": a whole number held within 0 … 100; anything else becomes 0. */
export function progressFromInput(text: string): number {
  const value = text.trim() === '' ? NaN : Number(text);
  if (!Number.isFinite(value)) return 0;
  return Math.min(100, Math.max(0, roundHalfUp(value)));
}

/** The override sent for one occurrence: the fields that differ from the daily task, nothing else. */
export function overrideBody(form: OccurrenceForm, task: DailyTask, taskId: Id, date: DateKey): RecurrenceExceptionInput {
  const body: RecurrenceExceptionInput = { taskId, date, type: 'override' };
  const title = form.title.trim();
  if (title !== (task.title ?? '')) body.title = title;
  const startTime = form.startTime.trim() === '' ? null : form.startTime.trim();
  if (startTime !== (task.startTime ?? null)) body.startTime = startTime;
  const minutes = minutesFromInput(form.estimatedMinutes);
  if (minutes !== taskMinutes(task)) body.estimatedMinutes = minutes;
  if (form.status !== taskStatus(task)) body.status = form.status;
  const progress = progressFromInput(form.progress);
  if (progress !== taskProgress(task)) body.progress = progress;
  return body;
}
