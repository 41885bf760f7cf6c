import { differenceInCalendarDays, format, getISOWeek, isValid, parseISO } from 'date-fns';
import { fr } from 'date-fns/locale';
import type { DateKey } from '../records';

// Date keys ("yyyy-MM-dd") compare correctly as plain text; the planning relies on that.

const DATE_KEY = /^(\d{4})-(\d{2})-(\d{2})$/;

function pad(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

/** Local year, month and day of a date, zero-padded. */
export function toDateKey(date: Date): DateKey {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
}

/**
 * Reads a "yyyy-MM-dd" text as local midnight of that day.
 * Returns null when the text is not a real calendar date ("2026-02-30").
 */
export function parseDateKey(key: string | null | undefined): Date | null {
  if (typeof key !== 'string') return null;
  const match = DATE_KEY.exec(key);
  if (!match) return null;
  const year = Number(match[1]);
  const month = Number(match[2]) - 1;
  const day = Number(match[3]);
  const date = new Date(year, month, day);
  // Years below 100 would be read as 19xx by the Date constructor.
  date.setFullYear(year);
  if (date.getFullYear() !== year || date.getMonth() !== month || date.getDate() !== day) return null;
  return date;
}

/**
 * Brings a date value to its local calendar date text. A plain date text stays
 * that day; a text with a time part is read by the ISO 8601 rules (an offset or
 * "Z" is honoured) and reduced to the local day; a Date gives its local day.
 * An unreadable value gives the empty text.
 */
export function normalizeDateKey(value: string | Date | null | undefined): DateKey {
  if (value instanceof Date) return isValid(value) ? toDateKey(value) : '';
  if (typeof value !== 'string') return '';
  const text = value.trim();
  if (text === '') return '';
  if (DATE_KEY.test(text)) return parseDateKey(text) ? text : '';
  const parsed = parseISO(text);
  return isValid(parsed) ? toDateKey(parsed) : '';
}

/** Accepts a date text or a Date and gives local midnight of that day, or null. */
export function toLocalDay(value: string | Date | null | undefined): Date | null {
  const key = normalizeDateKey(value ?? null);
  return key === '' ? null : parseDateKey(key);
}

/** Patterns of the planning screens (date-field notation, French locale). */
export const DATE_FORMATS = {
  dateKey: 'yyyy-MM-dd',
  clock: 'HH:mm',
  /** Start of the project window in the Gantt subtitle. */
  dayMonth: 'd MMMM',
  /** End of the project window in the Gantt subtitle. */
  dayMonthYear: 'd MMMM yyyy',
  /** Bar tooltips. */
  shortWeekdayDate: 'EEE d MMM',
  /** Day header of the day zoom. */
  dayHeader: 'EEEE, MMM d',
  shortWeekday: 'EEE',
  shortMonth: 'MMM',
  longDate: 'EEEE d MMMM yyyy',
  numericDate: 'dd.MM.yyyy',
} as const;

/** Formats a date (or date text) in French with weeks starting on Monday; "" when unreadable. */
export function formatDateFr(value: string | Date | null | undefined, pattern: string): string {
  const date = value instanceof Date ? value : toLocalDay(value);
  if (!date || !isValid(date)) return '';
  return format(date, pattern, { locale: fr, weekStartsOn: 1 });
}

/** ISO 8601 week label shown on Mondays, "S" + the week number. */
export function isoWeekLabel(value: string | Date): string {
  const date = value instanceof Date ? value : toLocalDay(value);
  return date ? `S${getISOWeek(date)}` : '';
}

/**
 * Whole calendar days from `from` to `to`, counted on local calendar days so a
 * change to or from summer time never shifts the count. Null when either is unreadable.
 */
export function calendarDaysBetween(from: string | Date, to: string | Date): number | null {
  const start = from instanceof Date ? from : toLocalDay(from);
  const end = to instanceof Date ? to : toLocalDay(to);
  if (!start || !end || !isValid(start) || !isValid(end)) return null;
  return differenceInCalendarDays(end, start);
}
