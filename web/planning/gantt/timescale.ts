/** Texts of the header's day cells and the hour strip. */
import { formatClock } from '../clock';
import { DATE_FORMATS, formatDateFr, isoWeekLabel } from '../date-keys';
import type { DisplayBounds } from '../workday';
import type { ZoomLevel } from './constants';

export interface DayHeaderText {
  /** Main line: the date in day zoom, the weekday letter in week zoom, week or month in month zoom. */
  primary: string;
  /** Day of the month (week zoom). */
  secondary: string;
  /** "S" + ISO week on Mondays (week zoom). */
  week: string;
}

export function dayHeaderText(date: Date, zoom: ZoomLevel): DayHeaderText {
  const monday = date.getDay() === 1;
  if (zoom === 'day') return { primary: formatDateFr(date, DATE_FORMATS.dayHeader), secondary: '', week: '' };
  if (zoom === 'week') {
    const weekday = formatDateFr(date, DATE_FORMATS.shortWeekday);
    return {
      primary: weekday.charAt(0).toLocaleUpperCase('fr'),
      secondary: String(date.getDate()),
      week: monday ? isoWeekLabel(date) : '',
    };
  }
  if (monday) return { primary: isoWeekLabel(date), secondary: '', week: '' };
  if (date.getDate() === 1) return { primary: formatDateFr(date, DATE_FORMATS.shortMonth), secondary: '', week: '' };
  return { primary: '', secondary: '', week: '' };
}

/** Clock text of a tick; the end of the day reads 24:00 rather than 00:00. */
export function tickText(minute: number): string {
  return minute >= 1440 ? '24:00' : formatClock(minute);
}

export interface HourLabel {
  /** Minute of the tick the label names. */
  minute: number;
  text: string;
  /** Centre of its interval, as a fraction of the day. */
  centre: number;
}

export interface HourTick {
  minute: number;
  /** Position as a fraction of the day. */
  at: number;
  /** 2 px at noon, 1 px elsewhere. */
  strong: boolean;
}

export interface HourStrip {
  labels: HourLabel[];
  /** Inner ticks (neither the display start nor its end). */
  ticks: HourTick[];
}

/**
 * Ticks of a day: the display start, every whole hour after it and before the
 * display end, and the display end. Each interval is labelled with its
 * earlier tick, centred.
 */
export function hourStrip(display: DisplayBounds): HourStrip {
  const { dayStartMin: start, dayEndMin: end, daySpanMin: span } = display;
  if (!(span > 0)) return { labels: [], ticks: [] };
  const minutes = [start];
  for (let m = Math.floor(start / 60) * 60 + 60; m < end; m += 60) minutes.push(m);
  minutes.push(end);
  const fraction = (m: number) => (m - start) / span;
  const labels: HourLabel[] = [];
  for (let i = 0; i + 1 < minutes.length; i += 1) {
    const m = minutes[i]!;
    labels.push({ minute: m, text: tickText(m), centre: (fraction(m) + fraction(minutes[i + 1]!)) / 2 });
  }
  const ticks = minutes.slice(1, -1).map((m) => ({ minute: m, at: fraction(m), strong: m === 720 }));
  return { labels, ticks };
}
