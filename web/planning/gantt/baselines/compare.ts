/**
 * Comparing the plan with a saved baseline: which baseline entries match a
 * current task, where their ghost bars fall, the tooltip lines of a matched
 * bar and of a deleted task.
 */
import type { BaselineTask, DateKey, Id, Task } from '../../../records';
import { formatDuration } from '../../clock';
import { calendarDaysBetween, DATE_FORMATS, formatDateFr, normalizeDateKey } from '../../date-keys';
import { roundHalfUp } from '../../rounding';
import { barGeometry, clampPercent, drawnBox, splitAtBreaks, type BarGeometry, type BarPiece, type DrawnBox, type TimeScale } from '../geometry';

export interface BaselineMatch {
  /** Baseline entries of tasks that still exist, by task id. */
  byTaskId: Map<Id, BaselineTask>;
  /** Entries whose task has been deleted since, in the baseline's order. */
  deleted: BaselineTask[];
}

export function matchBaseline(entries: readonly BaselineTask[]): BaselineMatch {
  const byTaskId = new Map<Id, BaselineTask>();
  const deleted: BaselineTask[] = [];
  for (const entry of entries) {
    if (entry.taskId == null) deleted.push(entry);
    else if (!byTaskId.has(entry.taskId)) byTaskId.set(entry.taskId, entry);
  }
  return { byTaskId, deleted };
}

export interface GhostShape {
  geometry: BarGeometry;
  box: DrawnBox;
  /** The box cut around the breaks, whatever the zoom level. */
  pieces: BarPiece[];
}

/** Where a baseline entry's ghost is drawn, or null when its dates are not working days of the project. */
export function ghostShape(
  entry: Pick<BaselineTask, 'startDate' | 'endDate' | 'startTime' | 'estimatedMinutes'>,
  isMilestone: boolean,
  scale: TimeScale,
  dayIndexMap: ReadonlyMap<DateKey, number>,
): GhostShape | null {
  const geometry = barGeometry({ ...entry, isMilestone }, scale, dayIndexMap);
  if (!geometry) return null;
  const box = drawnBox(geometry);
  const pieces = isMilestone ? [{ offset: 0, width: box.width, progressWidth: 0 }] : splitAtBreaks(box, geometry, scale, 0);
  return { geometry, box, pieces };
}

/** Whole days the current start lies after the baseline's (negative when earlier), or null when a date is unreadable. */
export function baselineDayShift(currentStart: string, baselineStart: string): number | null {
  const days = calendarDaysBetween(normalizeDateKey(baselineStart), normalizeDateKey(currentStart));
  return days === null ? null : roundHalfUp(days);
}

/** "(+2j)" when the task now starts two days later than in the baseline, "(-2j)" when two days earlier. */
export function dayShiftText(days: number): string {
  return `(${days > 0 ? '+' : ''}${days}j)`;
}

function datesText(startDate: string, endDate: string, pattern: string): string {
  const start = normalizeDateKey(startDate);
  const end = normalizeDateKey(endDate);
  const first = formatDateFr(start, pattern);
  return end !== start ? `${first} — ${formatDateFr(end, pattern)}` : first;
}

export interface BaselineTooltipLines {
  dates: string;
  /** Shift of the start, shown in amber; null when the start dates are equal. */
  shift: string | null;
  /** Progress then and now; null when equal. */
  progress: string | null;
}

/** Lines added to a matched bar's tooltip. */
export function baselineTooltipLines(
  entry: Pick<BaselineTask, 'startDate' | 'endDate' | 'progress'>,
  task: Pick<Task, 'startDate' | 'progress'>,
): BaselineTooltipLines {
  let shift: string | null = null;
  if (normalizeDateKey(entry.startDate) !== normalizeDateKey(task.startDate)) {
    const days = baselineDayShift(task.startDate, entry.startDate);
    if (days !== null) shift = dayShiftText(days);
  }
  const before = clampPercent(entry.progress);
  const now = clampPercent(task.progress);
  return {
    dates: datesText(entry.startDate, entry.endDate, 'd MMM'),
    shift,
    progress: before !== now ? `Progress : ${before}% → ${now}%` : null,
  };
}

export interface DeletedTaskTooltip {
  title: string;
  dates: string;
  duration: string;
  progress: string;
}

/** Title shown for a deleted task: "Sans titre" when it had none. */
export function deletedTitle(entry: Pick<BaselineTask, 'taskTitle'>): string {
  return entry.taskTitle && entry.taskTitle.trim() !== '' ? entry.taskTitle : 'Sans titre';
}

export function deletedTaskTooltip(entry: BaselineTask): DeletedTaskTooltip {
  const estimate = typeof entry.estimatedMinutes === 'number' && Number.isFinite(entry.estimatedMinutes) ? entry.estimatedMinutes : 0;
  return {
    title: deletedTitle(entry),
    dates: datesText(entry.startDate, entry.endDate, DATE_FORMATS.shortWeekdayDate),
    duration: `Durée : ${formatDuration(estimate)}`,
    progress: `Progression : ${clampPercent(entry.progress)}%`,
  };
}
