import type { DateKey } from '../records';
import { toDateKey, toLocalDay } from './date-keys';

export const DEFAULT_EXCLUDED_DAYS: readonly number[] = [0, 6];

/**
 * A TPI lasts weeks; a window longer than this comes from broken settings and
 * would only freeze the screen, so the walk stops there.
 */
export const MAX_CALENDAR_DAYS = 100_000;

export interface WorkingDays {
  /** Local midnight of each working day, in calendar order. */
  workingDays: Date[];
  /** The same days as "yyyy-MM-dd" texts. */
  workingDayKeys: DateKey[];
  /** Date text → position (0-based) in the list; the unit of the chart's horizontal scale. */
  dayIndexMap: Map<DateKey, number>;
}

/**
 * Every calendar day from start to end (both included) whose weekday
 * (0 = Sunday … 6 = Saturday) is not excluded. Days are stepped on the local
 * calendar, never by adding 24 hours, so summer-time changes neither skip nor
 * repeat a day.
 */
export function listWorkingDays(
  start: Date | string | null | undefined,
  end: Date | string | null | undefined,
  excludedDays: readonly number[] | null | undefined = DEFAULT_EXCLUDED_DAYS,
): WorkingDays {
  const result: WorkingDays = { workingDays: [], workingDayKeys: [], dayIndexMap: new Map() };
  const first = toLocalDay(start);
  const last = toLocalDay(end);
  if (!first || !last) return result;
  const excluded = new Set(excludedDays ?? DEFAULT_EXCLUDED_DAYS);
  const lastKey = toDateKey(last);
  for (let offset = 0; offset < MAX_CALENDAR_DAYS; offset += 1) {
    const day = new Date(first.getFullYear(), first.getMonth(), first.getDate() + offset);
    const key = toDateKey(day);
    if (key > lastKey) break;
    if (excluded.has(day.getDay())) continue;
    result.dayIndexMap.set(key, result.workingDays.length);
    result.workingDays.push(day);
    result.workingDayKeys.push(key);
  }
  return result;
}
