import type { WorkingHours } from '../records';
import { parseClock } from './clock';

export interface WorkdayBreak {
  startMin: number;
  endMin: number;
  label: string;
}

/** The working day in minutes after midnight; `dayEndMin` is exclusive. */
export interface WorkdayBounds {
  dayStartMin: number;
  dayEndMin: number;
  daySpanMin: number;
  breaks: WorkdayBreak[];
}

/** The stretch of each day a time scale shows (no breaks). */
export interface DisplayBounds {
  dayStartMin: number;
  dayEndMin: number;
  daySpanMin: number;
}

export const DEFAULT_DAY_START_MIN = 420; // 07:00
export const DEFAULT_DAY_END_MIN = 1020; // 17:00

/** Used whenever the settings carry no working hours: 07:00–17:00 with a 30-minute pause. */
export function defaultWorkdayBounds(): WorkdayBounds {
  return {
    dayStartMin: DEFAULT_DAY_START_MIN,
    dayEndMin: DEFAULT_DAY_END_MIN,
    daySpanMin: DEFAULT_DAY_END_MIN - DEFAULT_DAY_START_MIN,
    breaks: [{ startMin: 690, endMin: 720, label: 'Pause' }],
  };
}

export const FULL_DAY_DISPLAY: DisplayBounds = { dayStartMin: 0, dayEndMin: 1440, daySpanMin: 1440 };

export function buildWorkdayBounds(workingHours: WorkingHours | null | undefined): WorkdayBounds {
  if (!workingHours) return defaultWorkdayBounds();
  // Stored settings may be partial or hand-edited: every field is read defensively.
  const dayStartMin = parseClock(workingHours.morning?.start) ?? DEFAULT_DAY_START_MIN;
  const dayEndMin = parseClock(workingHours.afternoon?.end) ?? DEFAULT_DAY_END_MIN;
  const breaks: WorkdayBreak[] = [];

  const morningEnd = parseClock(workingHours.morning?.end);
  const afternoonStart = parseClock(workingHours.afternoon?.start);
  if (morningEnd !== null && afternoonStart !== null && afternoonStart > morningEnd) {
    breaks.push({ startMin: morningEnd, endMin: afternoonStart, label: 'Pause midi' });
  }

  for (const entry of workingHours.breaks ?? []) {
    const startMin = parseClock(entry?.start);
    if (startMin === null) continue;
    // A missing, negative or non-numeric duration makes an empty break rather than NaN arithmetic.
    const duration = typeof entry.duration === 'number' && Number.isFinite(entry.duration) ? Math.max(0, entry.duration) : 0;
    const label = typeof entry.label === 'string' && entry.label.trim() !== '' ? entry.label : 'Pause';
    breaks.push({ startMin, endMin: startMin + duration, label });
  }

  breaks.sort((a, b) => a.startMin - b.startMin);
  return { dayStartMin, dayEndMin, daySpanMin: dayEndMin - dayStartMin, breaks };
}

/** Length of the union of the breaks once clipped to [from, to]; overlapping breaks count once. */
export function breakMinutesWithin(breaks: readonly WorkdayBreak[], from: number, to: number): number {
  const clipped = breaks
    .map((b) => ({ start: Math.max(b.startMin, from), end: Math.min(b.endMin, to) }))
    .filter((b) => b.end > b.start)
    .sort((a, b) => a.start - b.start);
  let total = 0;
  let coveredUntil = -Infinity;
  for (const b of clipped) {
    const start = Math.max(b.start, coveredUntil);
    if (b.end > start) total += b.end - start;
    coveredUntil = Math.max(coveredUntil, b.end);
  }
  return total;
}

/** Minutes of work in one day of the given bounds. */
export function netCapacityOfBounds(bounds: WorkdayBounds): number {
  const pauses = breakMinutesWithin(bounds.breaks, bounds.dayStartMin, bounds.dayEndMin);
  return Math.max(0, bounds.daySpanMin - pauses);
}

/** Minutes of work in one day of the project's working hours (default day when none). */
export function netDayCapacity(workingHours: WorkingHours | null | undefined): number {
  return netCapacityOfBounds(buildWorkdayBounds(workingHours));
}

/** Working minutes between two minutes of a day, breaks left out. */
export function workingMinutesBetween(fromMin: number, toMin: number, breaks: readonly WorkdayBreak[]): number {
  if (!(toMin > fromMin)) return 0;
  return Math.max(0, toMin - fromMin - breakMinutesWithin(breaks, fromMin, toMin));
}

/**
 * The minute at which `minutes` of work started at `startMin` end, skipping
 * breaks. A start inside a break moves to the break's end. The result never
 * exceeds `cap` (the workday end, or no limit where overtime is shown).
 */
export function addWorkingMinutes(
  startMin: number,
  minutes: number,
  breaks: readonly WorkdayBreak[],
  cap: number = Infinity,
): number {
  const ahead = breaks.filter((b) => b.endMin > startMin).sort((a, b) => a.startMin - b.startMin);
  let cursor = startMin;
  let remaining = minutes;
  for (const pause of ahead) {
    if (remaining <= 0) break;
    if (pause.startMin >= cursor + remaining) break;
    const gap = Math.max(0, pause.startMin - cursor);
    remaining -= gap;
    // Overlapping breaks may end before the cursor already reached: never walk backwards.
    cursor = Math.max(cursor, pause.endMin);
    if (remaining <= 0) break;
  }
  return Math.min(cursor + Math.max(0, remaining), cap);
}

export function clampToWorkday(minute: number, bounds: Pick<WorkdayBounds, 'dayStartMin' | 'dayEndMin'>): number {
  if (minute < bounds.dayStartMin) return bounds.dayStartMin;
  if (minute > bounds.dayEndMin) return bounds.dayEndMin;
  return minute;
}
