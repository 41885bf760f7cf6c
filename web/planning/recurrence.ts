import type { DateKey, RecurrenceException, Task } from '../records';
import { normalizeDateKey } from './date-keys';
import { isTaskStatus } from './vocabularies';

/** The task fields the expansion reads and may override. */
export type ExpandableTask = Pick<Task, 'id' | 'startDate' | 'endDate' | 'isRecurring' | 'recurrenceRule'> &
  Partial<Pick<Task, 'title' | 'startTime' | 'estimatedMinutes' | 'status' | 'progress'>>;

/** Marks carried by an on-screen occurrence of a daily task (never stored). */
export interface OccurrenceMarks {
  _parentTaskId: number;
  _isVirtualInstance: true;
  _occurrenceDate: DateKey;
  _isSkipped?: boolean;
  _exceptionId?: number;
}

export type ShownTask<T extends ExpandableTask> = T & Partial<OccurrenceMarks>;

/** Occurrence ids are task id × this + working-day position. */
export const OCCURRENCE_ID_FACTOR = 100_000;

export function isDailyTask(task: { isRecurring?: boolean | null; recurrenceRule?: string | null }): boolean {
  return task.isRecurring === true && task.recurrenceRule === 'daily';
}

export function isOccurrence<T extends ExpandableTask>(task: ShownTask<T>): task is T & OccurrenceMarks {
  return task._isVirtualInstance === true;
}

/**
 * Replaces every daily task by one occurrence per working day between its
 * start and end dates (both included); other tasks pass through in place.
 * A "skip" exception flags its occurrence, an "override" replaces the fields it sets.
 */
export function expandRecurringTasks<T extends ExpandableTask>(
  tasks: readonly T[],
  workingDayKeys: readonly DateKey[],
  exceptions: readonly RecurrenceException[] = [],
): ShownTask<T>[] {
  const byTaskAndDate = new Map<string, RecurrenceException>();
  for (const exception of exceptions) {
    const date = normalizeDateKey(exception.date);
    if (date !== '') byTaskAndDate.set(`${exception.taskId}|${date}`, exception);
  }

  const shown: ShownTask<T>[] = [];
  for (const task of tasks) {
    if (!isDailyTask(task)) {
      shown.push(task);
      continue;
    }
    const first = normalizeDateKey(task.startDate);
    const last = normalizeDateKey(task.endDate);
    if (first === '' || last === '') continue;
    workingDayKeys.forEach((day, position) => {
      if (day < first || day > last) return;
      const occurrence: ShownTask<T> = {
        ...task,
        id: task.id * OCCURRENCE_ID_FACTOR + position,
        startDate: day,
        endDate: day,
        _parentTaskId: task.id,
        _isVirtualInstance: true,
        _occurrenceDate: day,
      };
      const exception = byTaskAndDate.get(`${task.id}|${day}`);
      const kind: string | undefined = exception?.type;
      if (exception && kind === 'skip') {
        occurrence._isSkipped = true;
        occurrence._exceptionId = exception.id;
      } else if (exception && kind === 'override') {
        occurrence._exceptionId = exception.id;
        applyOverride(occurrence, exception);
      }
      shown.push(occurrence);
    });
  }
  return shown;
}

function applyOverride(occurrence: ExpandableTask, exception: RecurrenceException): void {
  if (exception.title != null) occurrence.title = exception.title;
  if (exception.startTime != null) occurrence.startTime = exception.startTime;
  if (exception.estimatedMinutes != null) occurrence.estimatedMinutes = exception.estimatedMinutes;
  if (exception.status != null && isTaskStatus(exception.status)) occurrence.status = exception.status;
  if (exception.progress != null) occurrence.progress = exception.progress;
}
