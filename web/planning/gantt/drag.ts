/**
 * Moving and stretching a bar with the pointer: the drag state, the distance
 * moved (scrolling during the drag counts), and what a move or a resize
 * writes back. Pure functions of the bar as drawn and the time scale.
 */
import type { DateKey, Id } from '../../records';
import { formatClock } from '../clock';
import { roundHalfUp } from '../rounding';
import { clampToWorkday } from '../workday';
import type { SnapStep } from './constants';
import { dateKeyOf, pointerToMoment, type TimeScale } from './geometry';
import type { GanttTask, PlacedBar } from './layout';

/** A press becomes a drag once the pointer has moved this far horizontally. */
export const DRAG_THRESHOLD_PX = 4;
/** Width of the resize handle at the right edge of a task bar. */
export const RESIZE_HANDLE_PX = 8;
/** No task, drawn or stretched, is shorter than this. */
export const MIN_TASK_MINUTES = 15;
/** A stretched bar stays at least this share of a day wide. */
export const MIN_RESIZE_DAY_SHARE = 1 / 20;

export type DragMode = 'move' | 'resize';

export interface DragState {
  taskId: Id;
  mode: DragMode;
  task: GanttTask;
  /** Pointer x (client pixels) at the press. */
  startMouseX: number;
  /** Horizontal scroll offset of the chart at the press. */
  startScrollLeft: number;
  /** The bar as drawn: its box for a task, its exact position (width 0) for a milestone. */
  barLeft: number;
  barWidth: number;
}

/** The fields a move or a resize sends. */
export interface ScheduleChange {
  startDate: DateKey;
  endDate: DateKey;
  startTime: string;
  estimatedMinutes: number;
}

/** The multiple of `step` nearest to `minute` (halves upward); `minute` itself when the step is 0. */
export function snapMinute(minute: number, step: SnapStep): number {
  if (step === 0) return minute;
  return roundHalfUp(minute / step) * step;
}

/** The drag state of a press on a placed bar. */
export function dragStateFor(bar: PlacedBar, mode: DragMode, pointerX: number, scrollLeft: number): DragState {
  const milestone = bar.task.isMilestone;
  return {
    taskId: bar.task.id,
    mode,
    task: bar.task,
    startMouseX: pointerX,
    startScrollLeft: scrollLeft,
    barLeft: milestone ? bar.geometry.left : bar.box.left,
    barWidth: milestone ? 0 : bar.box.width,
  };
}

/** Whether a bar may be moved or stretched: not in month zoom, never an occurrence, never a milestone's width. */
export function canDrag(task: GanttTask, mode: DragMode, zoom: 'day' | 'week' | 'month'): boolean {
  if (zoom === 'month' || task._isVirtualInstance) return false;
  return mode === 'move' || !task.isMilestone;
}

/** Distance moved: pointer plus scroll now, minus pointer plus scroll at the press. */
export function dragDistance(state: Pick<DragState, 'startMouseX' | 'startScrollLeft'>, pointerX: number, scrollLeft: number): number {
  return pointerX + scrollLeft - (state.startMouseX + state.startScrollLeft);
}

export function reachesThreshold(distance: number): boolean {
  return Math.abs(distance) >= DRAG_THRESHOLD_PX;
}

/** Width of a stretched bar: its width plus the distance, never under a twentieth of a day. */
export function resizedWidth(barWidth: number, distance: number, dayWidth: number): number {
  return Math.max(barWidth + distance, dayWidth * MIN_RESIZE_DAY_SHARE);
}

/**
 * Where a move puts a task. The bar's left plus the distance gives the start
 * (day limited to the project, minute snapped and kept in the working day);
 * the end day follows from the estimate counted in clock minutes, breaks not
 * deducted, and never passes the last working day. The estimate is unchanged.
 */
export function moveResult(
  state: Pick<DragState, 'barLeft' | 'task'>,
  distance: number,
  scale: TimeScale,
  workingDayKeys: readonly DateKey[],
  step: SnapStep,
): ScheduleChange | null {
  const last = workingDayKeys.length - 1;
  if (last < 0) return null;
  const { workday } = scale;
  const point = pointerToMoment(scale, state.barLeft + distance);
  const startMin = clampToWorkday(snapMinute(point.minute, step), workday);
  const startDay = Math.min(point.dayPosition, last);
  const estimate = Number.isFinite(state.task.estimatedMinutes) ? state.task.estimatedMinutes : 0;

  let endDay = startDay;
  if (!state.task.isMilestone) {
    let remaining = estimate;
    const firstDay = workday.dayEndMin - startMin;
    if (remaining > firstDay) {
      remaining -= firstDay;
      endDay += 1;
      while (workday.daySpanMin > 0 && remaining > workday.daySpanMin && endDay < last) {
        remaining -= workday.daySpanMin;
        endDay += 1;
      }
    }
    endDay = Math.min(endDay, last);
  }
  return {
    startDate: workingDayKeys[startDay]!,
    endDate: workingDayKeys[endDay]!,
    startTime: formatClock(startMin),
    estimatedMinutes: estimate,
  };
}

/**
 * What a resize stores. The start stays; the end is where the widened bar
 * ends (snapped, in the working day, never before the start day nor after
 * the end of the last working day); the
 * estimate is the clock time between them, breaks included, 15 minutes at
 * least, to the nearest whole minute.
 */
export function resizeResult(
  state: Pick<DragState, 'barLeft' | 'barWidth' | 'task'>,
  distance: number,
  scale: TimeScale,
  workingDayKeys: readonly DateKey[],
  step: SnapStep,
): ScheduleChange | null {
  const last = workingDayKeys.length - 1;
  if (last < 0) return null;
  const { workday } = scale;
  const width = resizedWidth(state.barWidth, distance, scale.dayWidth);
  const start = pointerToMoment(scale, state.barLeft);
  const end = pointerToMoment(scale, state.barLeft + width);
  const startDay = Math.min(start.dayPosition, last);
  const endDay = Math.min(Math.max(end.dayPosition, startDay), last);
  const startMin = clampToWorkday(start.minute, workday);
  // Stretched past the last working day, the bar ends with that day rather than at
  // whatever minute the pointer's position in a day that does not exist would give.
  const endMin = end.dayPosition > last ? workday.dayEndMin : clampToWorkday(snapMinute(end.minute, step), workday);

  let estimate: number;
  if (startDay === endDay) {
    estimate = endMin - startMin;
  } else {
    const daysBetween = endDay - startDay - 1;
    estimate = workday.dayEndMin - startMin + daysBetween * workday.daySpanMin + (endMin - workday.dayStartMin);
  }
  return {
    startDate: dateKeyOf(state.task.startDate),
    endDate: workingDayKeys[endDay]!,
    startTime: state.task.startTime ?? formatClock(workday.dayStartMin),
    estimatedMinutes: roundHalfUp(Math.max(MIN_TASK_MINUTES, estimate)),
  };
}

/** How the dragged bar is drawn now: shifted by the distance for a move, widened for a resize. */
export interface DraggedBox {
  left: number;
  width: number;
}

export function draggedBox(
  box: { left: number; width: number },
  mode: DragMode,
  distance: number,
  dayWidth: number,
): DraggedBox {
  if (mode === 'move') return { left: box.left + distance, width: box.width };
  return { left: box.left, width: resizedWidth(box.width, distance, dayWidth) };
}
