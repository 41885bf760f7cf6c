// Hand-over of a measured work session from the timer to the journal: the timer leaves the
// prefill in local storage, opens the journal and fires the event; the journal takes it once.

export const JOURNAL_PREFILL_KEY = "tpi-journal-prefill";
export const JOURNAL_PREFILL_EVENT = "tpi:journal-prefill";

export interface JournalPrefill {
  /** Hours with two decimals; the journal reads them back as round(hours × 60) minutes. */
  durationHours: number;
  date: string;
  phase: string;
  startTime?: string;
}

export function writeJournalPrefill(prefill: JournalPrefill, storage: Storage = window.localStorage): void {
  storage.setItem(JOURNAL_PREFILL_KEY, JSON.stringify(prefill));
}

function isPrefill(value: unknown): value is JournalPrefill {
  if (value === null || typeof value !== "object") return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.durationHours === "number" &&
    Number.isFinite(v.durationHours) &&
    v.durationHours >= 0 &&
    typeof v.date === "string" &&
    typeof v.phase === "string" &&
    (v.startTime === undefined || v.startTime === null || typeof v.startTime === "string")
  );
}

/**
 * Reads and removes the prefill. Missing, unreadable or foreign content gives null; a broken
 * value is logged and removed so it cannot come back on every visit.
 */
export function takeJournalPrefill(storage: Storage = window.localStorage): JournalPrefill | null {
  let raw: string | null;
  try {
    raw = storage.getItem(JOURNAL_PREFILL_KEY);
    if (raw === null) return null;
    storage.removeItem(JOURNAL_PREFILL_KEY);
    const value: unknown = JSON.parse(raw);
    return isPrefill(value) ? value : null;
  } catch (error) {
    console.warn("Failed to consume journal prefill:", error);
    try {
      storage.removeItem(JOURNAL_PREFILL_KEY);
    } catch {
      // Storage refused entirely: nothing left to clean.
    }
    return null;
  }
}
