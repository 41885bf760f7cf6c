/**
 * Drawing a new task on the grid in create mode: which section's tracks a
 * press lands on, the snapped points, the ghost between them, and the task
 * proposed on release (breaks deducted from its estimate). Pure functions.
 */
import type { DateKey, Id, TaskInput } from '../../records';
import { formatClock } from '../clock';
import { roundHalfUp } from '../rounding';
import { clampToWorkday, netCapacityOfBounds, workingMinutesBetween, type WorkdayBounds } from '../workday';
import { SECTION_HEADER_HEIGHT, type SnapStep, type ZoomLevel } from './constants';
import { DRAG_THRESHOLD_PX, MIN_TASK_MINUTES, snapMinute } from './drag';
import { momentX, pointerToMoment, type TimeScale } from './geometry';
import type { BlockLayout, VerticalLayout } from './layout';

export const GHOST_HEIGHT = 34;
/** The ghost sits this far below the top of the track area. */
export const GHOST_TRACK_OFFSET = 8;
/** The ghost shows its clock texts from this width on, in day zoom. */
export const GHOST_LABEL_MIN_WIDTH = 80;
export const CARD_WIDTH = 240;
/** The card keeps this much room from the grid's edges. */
export const CARD_MARGIN = 8;
/** The card's top lies this far below the ghost's top. */
export const CARD_OFFSET = 42;
/** A click (no drag) proposes this much time. */
export const CLICK_MINUTES = 60;
export const DEFAULT_DRAWN_TITLE = 'Nouvelle tâche';

export interface DrawPoint {
  /** Working-day position. */
  day: number;
  /** Minute after midnight, snapped and within the working day. */
  minute: number;
}

/** The section block a drawing starts in. */
export interface DrawTarget {
  sectionId: Id;
  sectionName: string;
  /** Top of the block below the header, in grid pixels. */
  blockTop: number;
}

/**
 * The expanded section block whose track area (below its 36-pixel header row,
 * down to its bottom) contains grid height `y`, or null.
 */
export function drawTargetAt(
  layouts: readonly BlockLayout[],
  vertical: Pick<VerticalLayout, 'blockTops' | 'blockHeights'>,
  collapsed: ReadonlySet<Id>,
  y: number,
): DrawTarget | null {
  for (let i = 0; i < layouts.length; i += 1) {
    const section = layouts[i]!.block.section;
    if (collapsed.has(section.id)) continue;
    const top = vertical.blockTops[i]!;
    if (y >= top + SECTION_HEADER_HEIGHT && y < top + vertical.blockHeights[i]!) {
      return { sectionId: section.id, sectionName: section.name, blockTop: top };
    }
  }
  return null;
}

/** A point of the drawing: grid x (never left of the grid) to a day of the project and a snapped minute. */
export function drawPoint(scale: TimeScale, x: number, step: SnapStep, dayCount: number): DrawPoint {
  const moment = pointerToMoment(scale, Math.max(0, x));
  return {
    day: Math.min(moment.dayPosition, Math.max(0, dayCount - 1)),
    minute: clampToWorkday(snapMinute(moment.minute, step), scale.workday),
  };
}

function isBefore(a: DrawPoint, b: DrawPoint): boolean {
  return a.day < b.day || (a.day === b.day && a.minute < b.minute);
}

/** The earlier point (by day, then minute) first. */
export function orderPoints(a: DrawPoint, b: DrawPoint): [DrawPoint, DrawPoint] {
  return isBefore(b, a) ? [b, a] : [a, b];
}

export interface Ghost {
  ghostLeft: number;
  ghostWidth: number;
  ghostTop: number;
  /** "08:00 → 10:00" when wide enough in day zoom, else null. */
  label: string | null;
}

export function ghostFor(scale: TimeScale, zoom: ZoomLevel, a: DrawPoint, b: DrawPoint, blockTop: number): Ghost {
  const [start, end] = orderPoints(a, b);
  const ghostLeft = momentX(scale, start.day, start.minute);
  const ghostWidth = momentX(scale, end.day, end.minute) - ghostLeft;
  const label =
    zoom === 'day' && ghostWidth >= GHOST_LABEL_MIN_WIDTH ? `${formatClock(start.minute)} → ${formatClock(end.minute)}` : null;
  return { ghostLeft, ghostWidth, ghostTop: blockTop + SECTION_HEADER_HEIGHT + GHOST_TRACK_OFFSET, label };
}

/** A ghost narrower than the drag threshold is not drawn. */
export function ghostVisible(ghost: Pick<Ghost, 'ghostWidth'>): boolean {
  return ghost.ghostWidth >= DRAG_THRESHOLD_PX;
}

export interface DrawnProposal {
  start: DrawPoint;
  end: DrawPoint;
  startDate: DateKey;
  endDate: DateKey;
  startTime: string;
  estimatedMinutes: number;
}

/**
 * Working minutes between two points, breaks deducted: the rest of the first
 * day, full days between, and the start of the last day; 15 at least, to the
 * nearest whole minute.
 */
export function drawnEstimate(start: DrawPoint, end: DrawPoint, workday: WorkdayBounds): number {
  let minutes: number;
  if (start.day === end.day) {
    minutes = workingMinutesBetween(start.minute, end.minute, workday.breaks);
  } else {
    const daysBetween = Math.max(0, end.day - start.day - 1);
    minutes =
      workingMinutesBetween(start.minute, workday.dayEndMin, workday.breaks) +
      daysBetween * netCapacityOfBounds(workday) +
      workingMinutesBetween(workday.dayStartMin, end.minute, workday.breaks);
  }
  return roundHalfUp(Math.max(MIN_TASK_MINUTES, minutes));
}

/**
 * The task a drawing proposes on release. A click (`moved` false) takes the
 * hour after the pressed point, or the last hour of the day when less than 15
 * minutes would remain; a drag spans the two points in order, stretched to
 * 15 minutes on one day. Nothing without working days.
 */
export function finishDrawing(
  pressed: DrawPoint,
  released: DrawPoint,
  moved: boolean,
  workday: WorkdayBounds,
  workingDayKeys: readonly DateKey[],
): DrawnProposal | null {
  if (workingDayKeys.length === 0) return null;
  let start: DrawPoint;
  let end: DrawPoint;
  if (!moved) {
    start = pressed;
    end = { day: pressed.day, minute: Math.min(pressed.minute + CLICK_MINUTES, workday.dayEndMin) };
    if (end.minute - start.minute < MIN_TASK_MINUTES) {
      start = { day: pressed.day, minute: Math.max(workday.dayStartMin, workday.dayEndMin - CLICK_MINUTES) };
      end = { day: pressed.day, minute: workday.dayEndMin };
    }
  } else {
    [start, end] = orderPoints(pressed, released);
    if (start.day === end.day && end.minute - start.minute < MIN_TASK_MINUTES) {
      end = { day: end.day, minute: Math.min(start.minute + MIN_TASK_MINUTES, workday.dayEndMin) };
    }
  }
  return {
    start,
    end,
    startDate: workingDayKeys[start.day]!,
    endDate: workingDayKeys[end.day]!,
    startTime: formatClock(start.minute),
    estimatedMinutes: drawnEstimate(start, end, workday),
  };
}

/** The card's top-left in grid pixels: aligned with the ghost, kept inside the grid. */
export function cardPosition(ghost: Pick<Ghost, 'ghostLeft' | 'ghostTop'>, gridWidth: number): { left: number; top: number } {
  const left = Math.max(CARD_MARGIN, Math.min(ghost.ghostLeft, gridWidth - CARD_WIDTH - CARD_MARGIN));
  return { left, top: ghost.ghostTop + CARD_OFFSET };
}

/** A clock text that reads 24:00 at the end of the day rather than wrapping to 00:00. */
function clockUpTo24(minute: number): string {
  return minute >= 1440 ? '24:00' : formatClock(minute);
}

/** "08:00 → 10:00", with " (start — end)" when the dates differ; the end is plain clock arithmetic. */
export function cardTimeText(proposal: Pick<DrawnProposal, 'start' | 'startDate' | 'endDate' | 'estimatedMinutes'>): string {
  const startMinute = proposal.start.minute;
  const endMinute = Math.min(startMinute + proposal.estimatedMinutes, 1440);
  const times = `${formatClock(startMinute)} → ${clockUpTo24(endMinute)}`;
  return proposal.startDate === proposal.endDate ? times : `${times} (${proposal.startDate} — ${proposal.endDate})`;
}

/** The fields a drawn task is created with; the service fills in the rest. */
export type DrawnTaskBody = Pick<TaskInput, 'title' | 'sectionId' | 'status' | 'startDate' | 'endDate' | 'startTime' | 'estimatedMinutes'>;

export function drawnTaskBody(proposal: DrawnProposal, sectionId: Id, title: string): DrawnTaskBody {
  const trimmed = title.trim();
  return {
    title: trimmed === '' ? DEFAULT_DRAWN_TITLE : trimmed,
    sectionId,
    status: 'todo',
    startDate: proposal.startDate,
    endDate: proposal.endDate,
    startTime: proposal.startTime,
    estimatedMinutes: proposal.estimatedMinutes,
  };
}
