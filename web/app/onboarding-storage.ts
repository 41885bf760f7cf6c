// The startup checklist, the welcome dialog and the guided tour keep their state in local
// storage. Every page that reads or changes it (the setup wizard, the settings page, the checklist
// widget, the tour) goes through this module, so the keys and their meaning live in one place.

export const ONBOARDING_KEYS = {
  dismissed: "tpi-onboarding-dismissed",
  minimized: "tpi-onboarding-minimized",
  visitedPages: "tpi-onboarding-visited-pages",
  showWelcome: "tpi-onboarding-show-welcome",
  tourCompleted: "tpi-onboarding-tour-completed",
} as const;

/** Sent on the window after this page changed a key (other windows get the storage event). */
export const ONBOARDING_CHANGED_EVENT = "tpi:onboarding-changed";

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string | null): void {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch {
    // Storage refused (private mode, quota): the checklist simply keeps its default state.
  }
}

function changed(): void {
  window.dispatchEvent(new Event(ONBOARDING_CHANGED_EVENT));
}

export interface OnboardingFlags {
  isDismissed: boolean;
  isMinimized: boolean;
  showWelcome: boolean;
  isTourCompleted: boolean;
}

export function readOnboardingFlags(): OnboardingFlags {
  return {
    isDismissed: read(ONBOARDING_KEYS.dismissed) === "true",
    isMinimized: read(ONBOARDING_KEYS.minimized) === "true",
    showWelcome: read(ONBOARDING_KEYS.showWelcome) === "true",
    isTourCompleted: read(ONBOARDING_KEYS.tourCompleted) === "true",
  };
}

/** How the checklist shows: closed, reduced to a button, or open. */
export type ChecklistDisplay = "closed" | "minimized" | "open";

export function checklistDisplay(flags: OnboardingFlags = readOnboardingFlags()): ChecklistDisplay {
  if (flags.isDismissed) return "closed";
  if (flags.isMinimized) return "minimized";
  return "open";
}

/** The welcome dialog is due (written by the setup wizard just before it leaves). */
export function markWelcomeDue(): void {
  write(ONBOARDING_KEYS.showWelcome, "true");
  changed();
}

export function dismissWelcome(): void {
  write(ONBOARDING_KEYS.showWelcome, null);
  changed();
}

export function dismissChecklist(): void {
  write(ONBOARDING_KEYS.dismissed, "true");
  changed();
}

export function setChecklistMinimized(minimized: boolean): void {
  write(ONBOARDING_KEYS.minimized, minimized ? "true" : "false");
  changed();
}

/**
 * Forgets a stored close without touching the reduced state: a brand-new project (no settings,
 * no tasks) always shows its checklist.
 */
export function clearStoredClose(): void {
  write(ONBOARDING_KEYS.dismissed, null);
  changed();
}

/** Brings a closed or reduced checklist back: clears both flags and their keys. */
export function resetChecklist(): void {
  write(ONBOARDING_KEYS.dismissed, null);
  write(ONBOARDING_KEYS.minimized, null);
  changed();
}

export function markTourCompleted(): void {
  write(ONBOARDING_KEYS.tourCompleted, "true");
  changed();
}

/** Visited page paths; a value that does not parse counts as none. */
export function readVisitedPages(): string[] {
  const raw = read(ONBOARDING_KEYS.visitedPages);
  if (!raw) return [];
  try {
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter((p): p is string => typeof p === "string") : [];
  } catch {
    return [];
  }
}

export function markPageVisited(path: string): void {
  const pages = readVisitedPages();
  if (pages.includes(path)) return;
  write(ONBOARDING_KEYS.visitedPages, JSON.stringify([...pages, path]));
  changed();
}

const KEY_VALUES = Object.values(ONBOARDING_KEYS) as string[];

/** Calls `listener` on a change made by this window (our event) or another one (`storage`). */
export function subscribeOnboarding(listener: () => void): () => void {
  const onStorage = (event: StorageEvent) => {
    // A null key means the whole storage was cleared.
    if (event.key === null || KEY_VALUES.includes(event.key)) listener();
  };
  window.addEventListener(ONBOARDING_CHANGED_EVENT, listener);
  window.addEventListener("storage", onStorage);
  return () => {
    window.removeEventListener(ONBOARDING_CHANGED_EVENT, listener);
    window.removeEventListener("storage", onStorage);
  };
}

export interface OnboardingSnapshot extends OnboardingFlags {
  visitedPages: readonly string[];
}

let snapshotRaw: string | undefined;
let snapshot: OnboardingSnapshot | undefined;

/** The stored state as one object, the same object while no key changed (for external-store hooks). */
export function readOnboardingSnapshot(): OnboardingSnapshot {
  const raw = JSON.stringify(KEY_VALUES.map(read));
  if (raw !== snapshotRaw || !snapshot) {
    snapshotRaw = raw;
    snapshot = { ...readOnboardingFlags(), visitedPages: readVisitedPages() };
  }
  return snapshot;
}
