/**
 * Where things sit on the chart's time scale: the displayed stretch of each
 * day, the width of a day, the position of a moment, and the box of a task's
 * bar. Pure functions of their inputs, so the page can memoise them.
 */
import type { DateKey, Task } from '../../records';
import { parseClock } from '../clock';
import { normalizeDateKey } from '../date-keys';
import { roundHalfUp } from '../rounding';
import {
  addWorkingMinutes,
  clampToWorkday,
  FULL_DAY_DISPLAY,
  netCapacityOfBounds,
  workingMinutesBetween,
  type DisplayBounds,
  type WorkdayBounds,
} from '../workday';
import {
  BAR_INSET,
  DAY_WIDTH_WEEK_ZOOM,
  MILESTONE_BOX_WIDTH,
  MIN_DAY_WIDTH_DAY_ZOOM,
  MIN_DAY_WIDTH_MONTH_ZOOM,
  MIN_TASK_BAR_WIDTH,
  ZOOM_BUTTON_STEP,
  ZOOM_FACTOR_MAX,
  ZOOM_FACTOR_MIN,
  ZOOM_WHEEL_STEP,
  type ZoomLevel,
} from './constants';

/** The task fields the geometry reads. */
export type PlacedTask = Pick<Task, 'startDate' | 'endDate' | 'startTime' | 'estimatedMinutes' | 'isMilestone'>;

export interface TimeScale {
  dayWidth: number;
  workday: WorkdayBounds;
  display: DisplayBounds;
}

/**
 * The date text of a task date for lookups and comparisons. Stored dates are
 * already "yyyy-MM-dd", so they are used as they are; anything else goes
 * through the full normalisation. A malformed text simply finds no working day.
 */
export function dateKeyOf(value: string | null | undefined): string {
  if (typeof value === 'string' && value.length === 10 && value.charCodeAt(4) === 45 && value.charCodeAt(7) === 45) return value;
  return normalizeDateKey(value);
}

const capacityCache = new WeakMap<WorkdayBounds, number>();

/** Net capacity of a day, computed once per set of workday bounds. */
function dayCapacity(workday: WorkdayBounds): number {
  let capacity = capacityCache.get(workday);
  if (capacity === undefined) {
    capacity = netCapacityOfBounds(workday);
    capacityCache.set(workday, capacity);
  }
  return capacity;
}

function estimateOf(task: { estimatedMinutes?: number | null }): number {
  const value = task.estimatedMinutes;
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

// A planning holds few distinct start times; reading each once keeps layouts of large plans cheap.
const clockCache = new Map<string, number | null>();

/** `parseClock`, remembered per text. */
export function clockMinute(text: string | null | undefined): number | null {
  if (typeof text !== 'string') return null;
  let minute = clockCache.get(text);
  if (minute === undefined) {
    minute = parseClock(text);
    if (clockCache.size < 10_000) clockCache.set(text, minute);
  }
  return minute;
}

/** Start minute of a task on its first day: its start time, or the workday start, within the working day. */
export function taskStartMinute(task: Pick<Task, 'startTime'>, workday: WorkdayBounds): number {
  return clampToWorkday(clockMinute(task.startTime) ?? workday.dayStartMin, workday);
}

/**
 * The stretch of each day the chart shows. With non-working hours shown, the
 * whole day. Otherwise from the workday start to the workday end, widened to
 * the next whole hour when a one-day task runs into overtime, so that its bar
 * stays visible. Computed from stored tasks, never from occurrences.
 */
export function computeDisplayBounds(
  tasks: readonly PlacedTask[],
  workday: WorkdayBounds,
  showNonWorkingHours: boolean,
): DisplayBounds {
  if (showNonWorkingHours) return { ...FULL_DAY_DISPLAY };
  let latestEnd = workday.dayEndMin;
  for (const task of tasks) {
    if (task.isMilestone) continue;
    const start = dateKeyOf(task.startDate);
    if (start === '' || start !== dateKeyOf(task.endDate)) continue;
    const estimate = estimateOf(task);
    if (estimate <= 0) continue;
    const startMin = taskStartMinute(task, workday);
    if (estimate <= workingMinutesBetween(startMin, workday.dayEndMin, workday.breaks)) continue;
    latestEnd = Math.max(latestEnd, addWorkingMinutes(startMin, estimate, workday.breaks));
  }
  let end = workday.dayEndMin;
  if (latestEnd > workday.dayEndMin) end = Math.ceil(latestEnd / 60) * 60;
  end = Math.min(end, 1440);
  return { dayStartMin: workday.dayStartMin, dayEndMin: end, daySpanMin: end - workday.dayStartMin };
}

export interface DayWidthInput {
  zoom: ZoomLevel;
  /** Stored tasks (the title rule of day zoom reads them). */
  tasks: readonly (PlacedTask & Pick<Task, 'title'>)[];
  dayIndexMap: ReadonlyMap<DateKey, number>;
  display: DisplayBounds;
  /** Visible width of the chart frame, sidebar included. */
  visibleWidth: number;
  sidebarWidth: number;
}

/** Pixels a title needs in day zoom: about 7.5 px per 0.58 of a character, plus padding. */
export function titleWidthNeed(title: string): number {
  return Math.ceil(title.length * 0.58) * 7.5 + 24;
}

/**
 * Width of one working day before the zoom factor. Day zoom widens the day
 * until the title of every task fits in the share of the day its estimate
 * covers (an hour at least).
 */
export function baseDayWidth(input: DayWidthInput): number {
  const dayCount = input.dayIndexMap.size;
  if (input.zoom === 'week') return DAY_WIDTH_WEEK_ZOOM;
  if (input.zoom === 'month') {
    if (dayCount === 0) return MIN_DAY_WIDTH_MONTH_ZOOM;
    return Math.max(MIN_DAY_WIDTH_MONTH_ZOOM, (input.visibleWidth - input.sidebarWidth) / dayCount);
  }
  let width = MIN_DAY_WIDTH_DAY_ZOOM;
  for (const task of input.tasks) {
    if (task.isMilestone) continue;
    if (!input.dayIndexMap.has(dateKeyOf(task.startDate))) continue;
    if (!input.dayIndexMap.has(dateKeyOf(task.endDate))) continue;
    const need = (titleWidthNeed(task.title ?? '') / Math.max(60, estimateOf(task))) * input.display.daySpanMin;
    if (need > width) width = need;
  }
  return Math.ceil(width);
}

/** The day width actually drawn: base × zoom factor, to the nearest whole pixel. */
export function zoomedDayWidth(base: number, factor: number): number {
  return Math.max(1, roundHalfUp(base * factor));
}

/** Horizontal position (grid pixels) of minute `minute` of working day `dayPosition`. */
export function momentX(scale: TimeScale, dayPosition: number, minute: number): number {
  const { display, workday, dayWidth } = scale;
  const limited = Math.min(Math.max(minute, workday.dayStartMin), display.dayEndMin);
  return dayPosition * dayWidth + ((limited - display.dayStartMin) / display.daySpanMin) * dayWidth;
}

/** Like `momentX` but without limiting the minute (the today line may stand before the workday start). */
export function rawMomentX(scale: TimeScale, dayPosition: number, minute: number): number {
  const { display, dayWidth } = scale;
  return dayPosition * dayWidth + ((minute - display.dayStartMin) / display.daySpanMin) * dayWidth;
}

/** Maps a grid x back to a day position and a minute within the working day. */
export function pointerToMoment(scale: TimeScale, x: number): { dayPosition: number; minute: number } {
  const { dayWidth, display, workday } = scale;
  const days = Math.max(0, x) / dayWidth;
  const dayPosition = Math.floor(days);
  const fraction = days - dayPosition;
  const minute = clampToWorkday(display.dayStartMin + fraction * display.daySpanMin, workday);
  return { dayPosition, minute };
}

/** Pixels of one hour of the displayed day. */
export function hourWidth(scale: TimeScale): number {
  return scale.dayWidth / (scale.display.daySpanMin / 60);
}

export interface BarGeometry {
  startDay: number;
  endDay: number;
  startMin: number;
  /** Minute at which the bar ends on `endDay` (equals `startMin` for a milestone). */
  endMin: number;
  /** Exact position and width in grid pixels, before the drawing adjustments. */
  left: number;
  width: number;
  isMilestone: boolean;
}

/**
 * The exact box of a task on the time scale, or null when one of its dates is
 * not a working day of the project. One-day tasks run to the end of their
 * work (past the workday end when they are in overtime); tasks over several
 * days end where the rest of their estimate falls on their last day.
 */
export function barGeometry(
  task: PlacedTask,
  scale: TimeScale,
  dayIndexMap: ReadonlyMap<DateKey, number>,
): BarGeometry | null {
  const startDay = dayIndexMap.get(dateKeyOf(task.startDate));
  const endDay = dayIndexMap.get(dateKeyOf(task.endDate));
  if (startDay === undefined || endDay === undefined) return null;
  const { workday } = scale;
  const startMin = taskStartMinute(task, workday);
  const left = momentX(scale, startDay, startMin);
  if (task.isMilestone) {
    return { startDay, endDay: startDay, startMin, endMin: startMin, left, width: 0, isMilestone: true };
  }
  const estimate = estimateOf(task);
  const halfHour = hourWidth(scale) / 2;
  let endMin: number;
  if (startDay === endDay) {
    const available = workingMinutesBetween(startMin, workday.dayEndMin, workday.breaks);
    const cap = estimate > available ? Infinity : workday.dayEndMin;
    endMin = addWorkingMinutes(startMin, estimate, workday.breaks, cap);
  } else {
    const firstDay = workingMinutesBetween(startMin, workday.dayEndMin, workday.breaks);
    const daysBetween = Math.max(0, endDay - startDay - 1);
    const remaining = Math.max(0, estimate - firstDay - daysBetween * dayCapacity(workday));
    endMin = addWorkingMinutes(workday.dayStartMin, remaining, workday.breaks, workday.dayEndMin);
  }
  const width = Math.max(momentX(scale, endDay, endMin) - left, halfHour);
  return { startDay, endDay, startMin, endMin, left, width, isMilestone: false };
}

export interface DrawnBox {
  left: number;
  width: number;
}

/** The box actually drawn: task bars inset by 4 px each side (40 px at least), milestones a 28 px box centred. */
export function drawnBox(geometry: Pick<BarGeometry, 'left' | 'width' | 'isMilestone'>): DrawnBox {
  if (geometry.isMilestone) return { left: geometry.left - MILESTONE_BOX_WIDTH / 2, width: MILESTONE_BOX_WIDTH };
  return { left: geometry.left + BAR_INSET, width: Math.max(MIN_TASK_BAR_WIDTH, geometry.width - 2 * BAR_INSET) };
}

/** Characters of a bar title that fit on one line of a bar (or piece) this wide. */
export function charsPerLine(width: number): number {
  return Math.floor((width - 20) / 6.8);
}

/** A title is shown only when it fits whole on at most two lines, with room for 4 characters at least. */
export function titleFits(title: string, width: number): boolean {
  const perLine = charsPerLine(width);
  return perLine >= 4 && title.length <= 2 * perLine;
}

export interface BarPiece {
  /** Relative to the drawn box's left. */
  offset: number;
  width: number;
  /** Width of the progress overlay inside this piece. */
  progressWidth: number;
}

/**
 * Cuts the breaks of every day a bar covers out of its drawn box (day zoom).
 * A cut counts when it overlaps the box by more than 1 px; the pieces left
 * between cuts are kept when at least 2 px wide, each with its share of the
 * progress overlay (which runs from the box's left).
 */
export function splitAtBreaks(
  box: DrawnBox,
  geometry: Pick<BarGeometry, 'startDay' | 'endDay'>,
  scale: TimeScale,
  progress: number,
): BarPiece[] {
  const boxRight = box.left + box.width;
  const cuts: { from: number; to: number }[] = [];
  for (let day = geometry.startDay; day <= geometry.endDay; day += 1) {
    for (const pause of scale.workday.breaks) {
      const from = Math.max(momentX(scale, day, pause.startMin), box.left);
      const to = Math.min(momentX(scale, day, pause.endMin), boxRight);
      if (to - from > 1) cuts.push({ from, to });
    }
  }
  const progressRight = box.left + (box.width * clampPercent(progress)) / 100;
  const piece = (from: number, to: number): BarPiece => ({
    offset: from - box.left,
    width: to - from,
    progressWidth: Math.max(0, Math.min(to, progressRight) - from),
  });
  if (cuts.length === 0) return [piece(box.left, boxRight)];
  cuts.sort((a, b) => a.from - b.from);
  const pieces: BarPiece[] = [];
  let cursor = box.left;
  for (const cut of cuts) {
    if (cut.from - cursor >= 2) pieces.push(piece(cursor, cut.from));
    cursor = Math.max(cursor, cut.to);
  }
  if (boxRight - cursor >= 2) pieces.push(piece(cursor, boxRight));
  return pieces;
}

export function clampPercent(value: number | null | undefined): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return 0;
  return Math.min(100, Math.max(0, value));
}

// ---- Zoom factor

function limitFactor(value: number): number {
  return Math.min(ZOOM_FACTOR_MAX, Math.max(ZOOM_FACTOR_MIN, Math.round(value * 100) / 100));
}

/** "Zoomer" (+1) and "Dézoomer" (−1): steps of 0.25 within 25 % to 300 %. */
export function stepZoomFactor(factor: number, direction: 1 | -1): number {
  return limitFactor(factor + direction * ZOOM_BUTTON_STEP);
}

/** Ctrl/Cmd + wheel: 0.1 per notch, wheel down zooms out; kept to two decimals. */
export function wheelZoomFactor(factor: number, deltaY: number): number {
  if (deltaY === 0) return factor;
  return limitFactor(factor + (deltaY > 0 ? -ZOOM_WHEEL_STEP : ZOOM_WHEEL_STEP));
}

export function formatZoomFactor(factor: number): string {
  return factor === 1 ? '100%' : `${roundHalfUp(factor * 100)}%`;
}
