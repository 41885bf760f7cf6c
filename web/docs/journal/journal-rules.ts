// Rules of the work journal page on the project's calendar: day totals against the day's
// maximum, the over-limit warning, the start-time and timer prefills, the form's values and
// the body sent to the service, and the history's rows.

import { format } from "date-fns";
import type { JournalPrefill } from "../../app/journal-prefill";
import { formatClock, formatHours, parseClock } from "../../planning/clock";
import { toDateKey } from "../../planning/date-keys";
import { roundHalfUp } from "../../planning/rounding";
import { addWorkingMinutes, buildWorkdayBounds, type WorkdayBounds } from "../../planning/workday";
import { phaseLabel, type JournalEntry, type JournalEntryInput, type WorkingHours } from "../../records";

/** What the entry form holds, every value as typed. */
export interface JournalFormValues {
  date: string;
  startTime: string;
  durationH: number;
  durationM: number;
  /** A phase key, or "" for none. */
  phase: string;
  content: string;
  difficulties: string;
  problems: string;
  solutions: string;
  nextSteps: string;
  helpReceived: string;
  visaChecked: boolean;
  visaDate: string;
}

export interface DayStatus {
  total: number;
  max: number;
  isOver: boolean;
  overBy: number;
}

/** Minutes booked per date, in one pass over the journal. */
export function dayTotals(entries: readonly JournalEntry[]): Map<string, number> {
  const totals = new Map<string, number>();
  for (const entry of entries) totals.set(entry.date, (totals.get(entry.date) ?? 0) + entry.durationMinutes);
  return totals;
}

export function totalMinutes(entries: readonly JournalEntry[]): number {
  let sum = 0;
  for (const entry of entries) sum += entry.durationMinutes;
  return sum;
}

/** A day's total (plus `extraMinutes`) against `max`, the net working minutes of one day. */
export function dayStatus(totals: ReadonlyMap<string, number>, date: string, extraMinutes: number, max: number): DayStatus {
  const total = (totals.get(date) ?? 0) + extraMinutes;
  return { total, max, isOver: total > max, overBy: Math.max(0, total - max) };
}

/** "8 h / 8 h", or "9 h / 8 h (+1 h)" when over. */
export function dayBadgeText(status: DayStatus): string {
  const base = `${formatHours(status.total)} / ${formatHours(status.max)}`;
  return status.isOver ? `${base} (+${formatHours(status.overBy)})` : base;
}

/**
 * The status the form's values would give their day, when that day would be over its
 * maximum; null otherwise. The edited entry's own stored duration is not counted twice.
 */
export function formOverLimit(
  totals: ReadonlyMap<string, number>,
  max: number,
  values: Pick<JournalFormValues, "date" | "durationH" | "durationM">,
  editing: Pick<JournalEntry, "date" | "durationMinutes"> | null,
): DayStatus | null {
  if (!values.date) return null;
  const hours = Number.isFinite(values.durationH) ? values.durationH : 0;
  const minutes = Number.isFinite(values.durationM) ? values.durationM : 0;
  let extra = hours * 60 + minutes;
  if (editing && editing.date === values.date) extra -= editing.durationMinutes;
  const status = dayStatus(totals, values.date, extra, max);
  return status.isOver ? status : null;
}

/** A work block's start and end minutes within the working day, or null without a readable start. */
export function entryMinutes(entry: Pick<JournalEntry, "startTime" | "durationMinutes">, bounds: WorkdayBounds): { start: number; end: number } | null {
  const start = parseClock(entry.startTime);
  if (start === null) return null;
  const end = addWorkingMinutes(start, entry.durationMinutes, bounds.breaks, bounds.dayEndMin);
  return { start, end: Math.max(start, end) };
}

/** "08:00 – 11:20" for a card, or null without a readable start. */
export function entryClockRange(entry: Pick<JournalEntry, "startTime" | "durationMinutes">, bounds: WorkdayBounds): string | null {
  const range = entryMinutes(entry, bounds);
  return range ? `${formatClock(range.start)} – ${formatClock(range.end)}` : null;
}

/**
 * Start time offered for a new entry of today. `auto`: where today's work so far ends
 * (moved out of any break, never past the day's end), or the day's start; `current`: the
 * clock; anything else: nothing.
 */
export function startTimePrefill(
  mode: string | null | undefined,
  entries: readonly JournalEntry[],
  workingHours: WorkingHours | null | undefined,
  now: Date,
): string {
  if (mode === "current") return format(now, "HH:mm");
  if (mode !== undefined && mode !== null && mode !== "auto") return "";

  const bounds = buildWorkdayBounds(workingHours);
  const today = toDateKey(now);
  let latest: number | null = null;
  for (const entry of entries) {
    if (entry.date !== today || !entry.startTime) continue;
    const start = parseClock(entry.startTime) ?? 0;
    const end = addWorkingMinutes(start, entry.durationMinutes, bounds.breaks, bounds.dayEndMin);
    if (latest === null || end > latest) latest = end;
  }
  let minute = latest ?? bounds.dayStartMin;
  const breaks = [...bounds.breaks].sort((a, b) => a.startMin - b.startMin);
  for (let moved = true; moved; ) {
    moved = false;
    for (const pause of breaks) {
      if (minute >= pause.startMin && minute < pause.endMin) {
        minute = pause.endMin;
        moved = true;
      }
    }
  }
  if (minute >= bounds.dayEndMin) minute = bounds.dayEndMin;
  return formatClock(minute);
}

/** The form as a new entry opens it. */
export function newEntryValues(today: string, startTime: string): JournalFormValues {
  return {
    date: today,
    startTime,
    durationH: 1,
    durationM: 0,
    phase: "",
    content: "",
    difficulties: "",
    problems: "",
    solutions: "",
    nextSteps: "",
    helpReceived: "",
    visaChecked: false,
    visaDate: "",
  };
}

/** A stored entry loaded into the form: the duration split into hours and minutes, nulls as empty. */
export function entryToValues(entry: JournalEntry): JournalFormValues {
  const minutes = Math.max(0, Math.round(entry.durationMinutes));
  return {
    date: entry.date,
    startTime: entry.startTime ?? "",
    durationH: Math.floor(minutes / 60),
    durationM: minutes % 60,
    phase: entry.phase ?? "",
    content: entry.content,
    difficulties: entry.difficulties ?? "",
    problems: entry.problems ?? "",
    solutions: entry.solutions ?? "",
    nextSteps: entry.nextSteps ?? "",
    helpReceived: entry.helpReceived ?? "",
    visaChecked: entry.visaChecked === true,
    visaDate: entry.visaDate ?? "",
  };
}

/** A measured session from the timer as a new entry's form (its start time, or none). */
export function prefillToValues(prefill: JournalPrefill): JournalFormValues {
  const minutes = Math.max(0, roundHalfUp(prefill.durationHours * 60));
  return {
    ...newEntryValues(prefill.date, prefill.startTime ?? ""),
    durationH: Math.floor(minutes / 60),
    durationM: minutes % 60,
    // A key the service would refuse is dropped rather than sent unseen.
    phase: phaseLabel(prefill.phase) ? prefill.phase : "",
  };
}

const textOrNull = (value: string | null | undefined) => {
  const text = (value ?? "").trim();
  return text === "" ? null : text;
};

/** The body of a create or an update. */
export function valuesToBody(values: JournalFormValues): JournalEntryInput {
  return {
    date: values.date,
    content: values.content.trim(),
    durationMinutes: values.durationH * 60 + values.durationM,
    startTime: values.startTime || null,
    phase: values.phase || null,
    difficulties: textOrNull(values.difficulties),
    problems: textOrNull(values.problems),
    solutions: textOrNull(values.solutions),
    nextSteps: textOrNull(values.nextSteps),
    helpReceived: textOrNull(values.helpReceived),
    visaChecked: values.visaChecked === true,
    visaDate: values.visaDate || null,
  };
}

export type HistoryRow =
  | { kind: "day"; key: string; date: string; status: DayStatus }
  | { kind: "entry"; key: string; entry: JournalEntry };

/** The history in the order received, a day header before the first entry of each new date. */
export function historyRows(entries: readonly JournalEntry[], totals: ReadonlyMap<string, number>, max: number): HistoryRow[] {
  const rows: HistoryRow[] = [];
  let previous: string | null = null;
  for (const entry of entries) {
    if (entry.date !== previous) {
      rows.push({ kind: "day", key: `day-${rows.length}-${entry.date}`, date: entry.date, status: dayStatus(totals, entry.date, 0, max) });
      previous = entry.date;
    }
    rows.push({ kind: "entry", key: `entry-${entry.id}`, entry });
  }
  return rows;
}

export type ServerExportKind = "official" | "standard" | "json";

/** File names of the three server exports, dated by the local day. */
export function serverExportFileName(kind: ServerExportKind, now: Date): string {
  const day = format(now, "yyyy-MM-dd");
  if (kind === "official") return `TPI_Journal_${day}_horodaté.pdf`;
  return `TPI_Journal_${day}.${kind === "standard" ? "pdf" : "json"}`;
}
