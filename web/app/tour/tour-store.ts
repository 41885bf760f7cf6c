// Whether a guided tour runs. The welcome dialog and the settings page start it; the overlay in
// the protected layout shows it. Each start gets a new run number, so starting again begins at
// the first step.

type Listener = () => void;

let run = 0;
let active = false;
const listeners = new Set<Listener>();

function emit(): void {
  for (const listener of [...listeners]) listener();
}

export function startTour(): void {
  run += 1;
  active = true;
  emit();
}

export function stopTour(): void {
  if (!active) return;
  active = false;
  emit();
}

/** The running tour's number, or 0 when none runs. */
export function currentTourRun(): number {
  return active ? run : 0;
}

export function subscribeTour(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
