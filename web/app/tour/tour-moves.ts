// Moving through the tour: which step comes next or before, and the page change that goes first.

import type { PageChange, TourStep } from "./tour-steps";
import { waitForAnchor, type FrameClock } from "./wait-for-anchor";

export type TourMove = "next" | "previous";

export type PlannedMove =
  | { kind: "finish" }
  | { kind: "stay" }
  | { kind: "go"; index: number; change?: PageChange };

export function planMove(index: number, move: TourMove, steps: readonly TourStep[]): PlannedMove {
  const step = steps[index];
  if (!step) return { kind: "stay" };
  if (move === "next") {
    if (index >= steps.length - 1) return { kind: "finish" };
    return { kind: "go", index: index + 1, change: step.next };
  }
  if (index <= 0) return { kind: "stay" };
  return { kind: "go", index: index - 1, change: step.previous };
}

export interface TourNavigator {
  currentPath(): string;
  navigate(path: string): void;
  /** Whether the anchor is in the page now. */
  anchorExists(selector: string): boolean;
  clock?: FrameClock;
}

export interface RunningMove {
  /** The step to show, "finish" when the last step was passed, null when cancelled or nothing moves. */
  done: Promise<number | "finish" | null>;
  cancel(): void;
}

/**
 * Performs a move: a cross-page one navigates (unless already there), waits for its anchor, then
 * goes to the step whether the anchor came or the time ran out.
 */
export function runMove(index: number, move: TourMove, steps: readonly TourStep[], navigator: TourNavigator): RunningMove {
  const plan = planMove(index, move, steps);
  if (plan.kind === "stay") return { done: Promise.resolve(null), cancel() {} };
  if (plan.kind === "finish") return { done: Promise.resolve("finish"), cancel() {} };
  const change = plan.change;
  if (!change) return { done: Promise.resolve(plan.index), cancel() {} };

  if (navigator.currentPath() !== change.path) navigator.navigate(change.path);
  let cancelled = false;
  const wait = waitForAnchor(() => navigator.anchorExists(change.anchor), navigator.clock);
  return {
    done: wait.done.then(() => (cancelled ? null : plan.index)),
    cancel() {
      cancelled = true;
      wait.cancel();
    },
  };
}
