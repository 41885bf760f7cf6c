// Rules of the work timer with no I/O beyond the storage handed in: the local mirror of the
// running timer, the elapsed and duration texts, the stop result and the journal prefill.

import { format } from "date-fns";
import { toDateKey } from "../../planning/date-keys";
import { roundHalfUp } from "../../planning/rounding";
import type { WorkTimer } from "../../records";
import type { JournalPrefill } from "../journal-prefill";

/** Mirror of the service's timer: first paint, and the storage event between tabs. */
export const TIMER_STATE_KEY = "tpi-timer-state";

export type TimerView = "idle" | "picking" | "running" | "stopped";

export interface StopResult {
  /** Whole minutes, at least 1. */
  durationMinutes: number;
  /** Local calendar date of the start: a session across midnight is booked on its first day. */
  date: string;
  phase: string;
  /** Local clock time of the start, "HH:mm". */
  startTime: string;
}

/** A timer as the service or the mirror holds it, or null for anything else. */
export function asWorkTimer(value: unknown): WorkTimer | null {
  if (value === null || typeof value !== "object") return null;
  const v = value as Record<string, unknown>;
  if (typeof v.startedAt !== "number" || !Number.isFinite(v.startedAt) || typeof v.phase !== "string") return null;
  return { startedAt: v.startedAt, phase: v.phase };
}

/** The mirrored timer; broken or foreign content is removed and counts as none. */
export function readStoredTimer(storage: Storage = window.localStorage): WorkTimer | null {
  let raw: string | null;
  try {
    raw = storage.getItem(TIMER_STATE_KEY);
  } catch {
    return null;
  }
  if (raw === null) return null;
  let timer: WorkTimer | null = null;
  try {
    timer = asWorkTimer(JSON.parse(raw));
  } catch {
    timer = null;
  }
  if (!timer) {
    try {
      storage.removeItem(TIMER_STATE_KEY);
    } catch {
      // Nothing more to do when storage refuses.
    }
  }
  return timer;
}

/** Writes (or with null removes) the mirror; an unchanged value is not rewritten, so other tabs get no event. */
export function writeStoredTimer(timer: WorkTimer | null, storage: Storage = window.localStorage): void {
  try {
    if (timer === null) {
      if (storage.getItem(TIMER_STATE_KEY) !== null) storage.removeItem(TIMER_STATE_KEY);
      return;
    }
    const text = JSON.stringify({ startedAt: timer.startedAt, phase: timer.phase });
    if (storage.getItem(TIMER_STATE_KEY) !== text) storage.setItem(TIMER_STATE_KEY, text);
  } catch {
    // Private modes may refuse storage: the service still holds the timer.
  }
}

/** Milliseconds run so far; never negative, even when another device's clock is ahead. */
export function elapsedMs(startedAt: number, now: number): number {
  return Math.max(0, now - startedAt);
}

const two = (value: number) => String(value).padStart(2, "0");

/** "HH:MM:SS", each part at least two digits; hours grow beyond 99. */
export function elapsedText(ms: number): string {
  const seconds = Math.floor(Math.max(0, Number.isFinite(ms) ? ms : 0) / 1000);
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return `${two(hours)}:${two(minutes)}:${two(seconds % 60)}`;
}

/** What stopping a timer at `now` books: rounded whole minutes (at least 1) on the start's local day. */
export function stopResult(timer: WorkTimer, now: number): StopResult {
  const minutes = roundHalfUp(elapsedMs(timer.startedAt, now) / 60_000);
  const start = new Date(timer.startedAt);
  return {
    durationMinutes: Math.max(1, minutes),
    date: toDateKey(start),
    phase: timer.phase,
    startTime: format(start, "HH:mm"),
  };
}

/** Hours on two decimals; the journal's round(hours × 60) gives back the same minutes. */
export function prefillFromResult(result: StopResult): JournalPrefill {
  return {
    durationHours: roundHalfUp((result.durationMinutes / 60) * 100) / 100,
    date: result.date,
    phase: result.phase,
    startTime: result.startTime,
  };
}

/** "45 min", "2 h", "1 h 05 min". */
export function stoppedDurationText(minutes: number): string {
  if (minutes < 60) return `${minutes} min`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${hours} h` : `${hours} h ${two(rest)} min`;
}

/** The widget's state: a running timer always shows, then a result waiting for its entry. */
export function timerView(timer: WorkTimer | null, result: StopResult | null, picking: boolean): TimerView {
  if (timer) return "running";
  if (result) return "stopped";
  return picking ? "picking" : "idle";
}

// Light tint with dark text, or a translucent tint with light text in the dark theme.
// Class names are written out whole so the stylesheet scanner finds them.
const PHASE_BADGE_CLASSES: Readonly<Record<string, string>> = {
  initialisation: "bg-purple-100 text-purple-800 dark:bg-purple-500/20 dark:text-purple-200",
  conception: "bg-blue-100 text-blue-800 dark:bg-blue-500/20 dark:text-blue-200",
  realisation: "bg-emerald-100 text-emerald-800 dark:bg-emerald-500/20 dark:text-emerald-200",
  deploiement: "bg-amber-100 text-amber-800 dark:bg-amber-500/20 dark:text-amber-200",
  cloture: "bg-red-100 text-red-800 dark:bg-red-500/20 dark:text-red-200",
  informer: "bg-sky-100 text-sky-800 dark:bg-sky-500/20 dark:text-sky-200",
  planifier: "bg-violet-100 text-violet-800 dark:bg-violet-500/20 dark:text-violet-200",
  decider: "bg-rose-100 text-rose-800 dark:bg-rose-500/20 dark:text-rose-200",
  realiser: "bg-emerald-100 text-emerald-800 dark:bg-emerald-500/20 dark:text-emerald-200",
  controler: "bg-orange-100 text-orange-800 dark:bg-orange-500/20 dark:text-orange-200",
  evaluer: "bg-teal-100 text-teal-800 dark:bg-teal-500/20 dark:text-teal-200",
};
const UNKNOWN_PHASE_BADGE = "bg-muted text-muted-foreground";

export function phaseBadgeClasses(phase: string | null | undefined): string {
  return phase && Object.prototype.hasOwnProperty.call(PHASE_BADGE_CLASSES, phase)
    ? (PHASE_BADGE_CLASSES[phase] as string)
    : UNKNOWN_PHASE_BADGE;
}
