/**
 * Dependency arrows: which links are drawn and the outline each follows, from
 * the right end of the awaited task's bar to the left end of the dependent
 * one. Coordinates are grid pixels, y below the header.
 */
import type { Id, TaskDependency } from '../../records';
import type { BarPositions } from './bar-positions';
import type { Span } from './viewport';

/** Radius of the rounded corners. */
export const ARROW_CORNER = 6;
/** Room kept beside each bar when the arrow has to go round. */
export const ARROW_CLEARANCE = 16;
/** Gap between the awaited bar's right end and the arrow's start. */
export const ARROW_START_GAP = 2;

export interface Arrow {
  dependency: TaskDependency;
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  backward: boolean;
  path: string;
  /** The straight stretches of the outline as boxes (corners included), for leaving out arrows far from the view. */
  stretches: Stretch[];
}

export interface Stretch {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

function stretch(xa: number, ya: number, xb: number, yb: number): Stretch {
  return { left: Math.min(xa, xb), right: Math.max(xa, xb), top: Math.min(ya, yb), bottom: Math.max(ya, yb) };
}

function isForward(x1: number, x2: number): boolean {
  return x1 <= x2 && x1 + ARROW_CLEARANCE < x2;
}

/** The stretches an arrow's outline runs along: three when it goes forward, five when it goes round. */
export function arrowStretches(x1: number, y1: number, x2: number, y2: number): Stretch[] {
  if (isForward(x1, x2)) {
    const m = x1 + (x2 - x1) / 2;
    return [stretch(x1, y1, m, y1), stretch(m, y1, m, y2), stretch(m, y2, x2, y2)];
  }
  const c = ARROW_CLEARANCE;
  const row = y1 + (y2 - y1) / 2;
  return [
    stretch(x1, y1, x1 + c, y1),
    stretch(x1 + c, y1, x1 + c, row),
    stretch(x1 + c, row, x2 - c, row),
    stretch(x2 - c, row, x2 - c, y2),
    stretch(x2 - c, y2, x2, y2),
  ];
}

/** Whether any stretch of the arrow passes through the drawn part of the chart. */
export function arrowMeetsView(arrow: Pick<Arrow, 'stretches'>, spanX: Span, spanY: Span): boolean {
  return arrow.stretches.some((s) => s.right >= spanX.from && s.left <= spanX.to && s.bottom >= spanY.from && s.top <= spanY.to);
}

function point(x: number, y: number): string {
  return `${x} ${y}`;
}

/**
 * The outline of an arrow: straight lines joined by quarter curves. When the
 * dependent bar starts clear to the right, the arrow turns down in the middle
 * column; otherwise it leaves 16 px right of the first bar, crosses in the
 * middle row and comes back 16 px left of the second.
 */
export function arrowPath(x1: number, y1: number, x2: number, y2: number): string {
  const r = ARROW_CORNER;
  const c = ARROW_CLEARANCE;
  if (isForward(x1, x2)) {
    const m = x1 + (x2 - x1) / 2;
    const s = y2 > y1 ? 1 : -1;
    return [
      `M ${point(x1, y1)}`,
      `L ${point(m - r, y1)}`,
      `Q ${point(m, y1)} ${point(m, y1 + r * s)}`,
      `L ${point(m, y2 - r * s)}`,
      `Q ${point(m, y2)} ${point(m + r, y2)}`,
      `L ${point(x2, y2)}`,
    ].join(' ');
  }
  const row = y1 + (y2 - y1) / 2;
  const s = y2 < y1 ? -1 : 1;
  return [
    `M ${point(x1, y1)}`,
    `L ${point(x1 + c - r, y1)}`,
    `Q ${point(x1 + c, y1)} ${point(x1 + c, y1 + r * s)}`,
    `L ${point(x1 + c, row - r * s)}`,
    `Q ${point(x1 + c, row)} ${point(x1 + c - r, row)}`,
    `L ${point(x2 - c + r, row)}`,
    `Q ${point(x2 - c, row)} ${point(x2 - c, row + r * s)}`,
    `L ${point(x2 - c, y2 - r * s)}`,
    `Q ${point(x2 - c, y2)} ${point(x2 - c + r, y2)}`,
    `L ${point(x2, y2)}`,
  ].join(' ');
}

/**
 * The arrows to draw: those whose two tasks both have a bar in the shown,
 * expanded blocks. Only task bars are looked at, never occurrences.
 */
export function arrowsToDraw(dependencies: readonly TaskDependency[], positions: BarPositions): Arrow[] {
  const arrows: Arrow[] = [];
  for (const dependency of dependencies) {
    const from = positions.tasks.get(dependency.dependsOnTaskId);
    const to = positions.tasks.get(dependency.taskId);
    if (!from || !to) continue;
    const x1 = from.right + ARROW_START_GAP;
    const y1 = from.centerY;
    const x2 = to.left;
    const y2 = to.centerY;
    arrows.push({
      dependency,
      x1,
      y1,
      x2,
      y2,
      backward: x1 > x2,
      path: arrowPath(x1, y1, x2, y2),
      stretches: arrowStretches(x1, y1, x2, y2),
    });
  }
  return arrows;
}

/** Name read for an arrow's hit line. */
export function arrowAccessibleName(awaitedTaskId: Id, dependentTaskId: Id): string {
  return `Dépendance de la tâche ${awaitedTaskId} vers la tâche ${dependentTaskId}. Appuyez pour supprimer.`;
}
