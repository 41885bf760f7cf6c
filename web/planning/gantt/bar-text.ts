/** What a bar says: its colour, its accessible name and the lines of its tooltip. */
import { labelOf, TASK_STATUS_LABELS, type Task, type TaskDependency } from '../../records';
import { formatClock, formatDuration, parseClock } from '../clock';
import { DATE_FORMATS, formatDateFr, normalizeDateKey } from '../date-keys';
import { addWorkingMinutes, type WorkdayBounds } from '../workday';
import {
  isTaskStatus,
  phaseGradient,
  STATUS_STYLES,
  UNKNOWN_STATUS_ACCENT,
  type Gradient,
  type SectionPaletteEntry,
} from '../vocabularies';
import type { ColorMode } from './constants';
import { clampPercent } from './geometry';
import type { GanttTask } from './layout';

/** Status gradient (status mode) or phase gradient (phase mode), else the section's palette entry. */
export function barGradient(
  task: Pick<Task, 'status' | 'phase'>,
  mode: ColorMode,
  palette: SectionPaletteEntry,
): Gradient {
  if (mode === 'status') return isTaskStatus(task.status) ? STATUS_STYLES[task.status].gradient : palette.gradient;
  return phaseGradient(task.phase) ?? palette.gradient;
}

export function statusLabel(status: string | null | undefined): string {
  return labelOf(TASK_STATUS_LABELS, status);
}

export function statusAccent(status: string | null | undefined): string {
  return isTaskStatus(status) ? STATUS_STYLES[status].accent : UNKNOWN_STATUS_ACCENT;
}

export function progressText(progress: number | null | undefined): string {
  return `${Math.round(clampPercent(progress))}%`;
}

/** Name read by assistive technology for a bar. */
export function barAccessibleName(task: GanttTask): string {
  if (task.isMilestone) return `${task.title} — Jalon`;
  if (task._isSkipped) return `${task.title} — occurrence passée`;
  return `${task.title} — ${statusLabel(task.status)}, ${progressText(task.progress)}`;
}

export interface TooltipText {
  title: string;
  dates: string;
  duration: string;
  progress: number;
  statusLabel: string;
  statusAccent: string;
  assignee: string | null;
  dependsOn: string | null;
}

/**
 * The tooltip of a bar. The dates read "EEE d MMM", with the end when it
 * differs; with a start time, the start and the end of the work on the first
 * day (the end held at the workday end).
 */
export function tooltipText(
  task: GanttTask,
  workday: WorkdayBounds,
  dependencies: readonly TaskDependency[],
  titlesById: ReadonlyMap<number, string>,
): TooltipText {
  const start = normalizeDateKey(task.startDate);
  const end = normalizeDateKey(task.endDate);
  let dates = formatDateFr(start, DATE_FORMATS.shortWeekdayDate);
  if (end !== start) dates += ` — ${formatDateFr(end, DATE_FORMATS.shortWeekdayDate)}`;
  if (task.startTime) {
    const startMin = parseClock(task.startTime);
    const endText =
      startMin === null
        ? '??'
        : formatClock(addWorkingMinutes(startMin, task.estimatedMinutes ?? 0, workday.breaks, workday.dayEndMin));
    dates += ` · ${task.startTime} - ${endText}`;
  }
  // An occurrence's id is not a task id (it may equal an unrelated task's): it waits for nothing here.
  const awaited = (task._isVirtualInstance ? [] : dependencies)
    .filter((dependency) => dependency.taskId === task.id)
    .map((dependency) => titlesById.get(dependency.dependsOnTaskId))
    .filter((title): title is string => typeof title === 'string');
  return {
    title: task.title,
    dates,
    duration: task.isMilestone ? 'Jalon ponctuel' : `Durée : ${formatDuration(task.estimatedMinutes ?? 0)}`,
    progress: clampPercent(task.progress),
    statusLabel: statusLabel(task.status),
    statusAccent: statusAccent(task.status),
    assignee: task.assignee ? `Assigné : ${task.assignee}` : null,
    dependsOn: awaited.length > 0 ? `Dépend de : ${awaited.join(', ')}` : null,
  };
}
