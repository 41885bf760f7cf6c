// Alert ids hidden with "Masquer", kept in local storage and shared by every window.

import { parseDismissedIds } from "./alert-rules";

export const DISMISSED_ALERTS_KEY = "tpi-dismissed-notifications";
const CHANGED_EVENT = "tpi:dismissed-notifications-changed";

function readRaw(): string | null {
  try {
    return window.localStorage.getItem(DISMISSED_ALERTS_KEY);
  } catch {
    return null;
  }
}

let cachedRaw: string | null | undefined;
let cachedIds: ReadonlySet<string> = new Set();

/** The hidden ids; the same set object while the stored text is unchanged. */
export function readDismissedAlerts(): ReadonlySet<string> {
  const raw = readRaw();
  if (raw !== cachedRaw) {
    cachedRaw = raw;
    cachedIds = new Set(parseDismissedIds(raw));
  }
  return cachedIds;
}

export function dismissAlert(id: string): void {
  const ids = readDismissedAlerts();
  if (ids.has(id)) return;
  try {
    window.localStorage.setItem(DISMISSED_ALERTS_KEY, JSON.stringify([...ids, id]));
  } catch {
    // Storage refused: the alert stays shown.
  }
  window.dispatchEvent(new Event(CHANGED_EVENT));
}

/** Changes from this window come as our own event, those from another window as `storage`. */
export function subscribeDismissedAlerts(listener: () => void): () => void {
  const onStorage = (event: StorageEvent) => {
    if (event.key === null || event.key === DISMISSED_ALERTS_KEY) listener();
  };
  window.addEventListener(CHANGED_EVENT, listener);
  window.addEventListener("storage", onStorage);
  return () => {
    window.removeEventListener(CHANGED_EVENT, listener);
    window.removeEventListener("storage", onStorage);
  };
}
