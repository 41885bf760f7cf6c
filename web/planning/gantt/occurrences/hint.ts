/**
 * The hint at the end of occurrence tooltips ("Clic droit pour modifier ou
 * passer cette occurrence"). It goes for good once the pointer has left an
 * occurrence bar: remembered in local storage and announced to every bar on
 * the page by a window event.
 */
import { useEffect, useState } from 'react';

export const RECURRENCE_HINT_KEY = 'tpi-hint-recurrence-ctx';
export const RECURRENCE_HINT_EVENT = 'recurrence-hint-seen';
export const RECURRENCE_HINT_TEXT = 'Clic droit pour modifier ou passer cette occurrence';

function readSeen(): boolean {
  try {
    return typeof localStorage !== 'undefined' && localStorage.getItem(RECURRENCE_HINT_KEY) === '1';
  } catch {
    return false;
  }
}

// Read once, when the planning module loads.
let seen = readSeen();

export function recurrenceHintSeen(): boolean {
  return seen;
}

/** The pointer has left an occurrence bar: drop the hint everywhere, now and on later visits. */
export function markRecurrenceHintSeen(): void {
  if (seen) return;
  seen = true;
  try {
    localStorage.setItem(RECURRENCE_HINT_KEY, '1');
  } catch {
    // Storage may be full or blocked; the hint still goes for this visit.
  }
  window.dispatchEvent(new Event(RECURRENCE_HINT_EVENT));
}

/** Whether the hint is still shown, following the window event. */
export function useRecurrenceHintShown(): boolean {
  const [shown, setShown] = useState(() => !seen);
  useEffect(() => {
    const drop = () => setShown(false);
    if (seen) drop();
    window.addEventListener(RECURRENCE_HINT_EVENT, drop);
    return () => window.removeEventListener(RECURRENCE_HINT_EVENT, drop);
  }, []);
  return shown;
}

/** Tests only: start again as if the module had just loaded. */
export function resetRecurrenceHintForTests(): void {
  seen = readSeen();
}
