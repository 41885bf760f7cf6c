/** Drawing a link by dragging from a bar's knob: the drag state and the bar under the pointer. */
import type { Id } from '../../records';
import type { BarPositions } from './bar-positions';

/** How far above or below a bar's centre the pointer still counts as over it. */
export const DROP_HALF_HEIGHT = 20;

/** Coordinates are grid pixels (y below the header). */
export interface DepDragState {
  sourceTaskId: Id;
  /** The source bar's right end + 2 and its centre. */
  sourceX: number;
  sourceY: number;
  currentX: number;
  currentY: number;
  hoveredTaskId: Id | null;
}

/**
 * The first task bar (other than the source) whose box holds the pointer:
 * between its left and right ends, within 20 px of its centre. Occurrences are
 * never targets: their ids are not task ids.
 */
export function hoveredBarAt(positions: BarPositions, x: number, y: number, sourceTaskId: Id): Id | null {
  for (const [id, position] of positions.tasks) {
    if (id === sourceTaskId) continue;
    if (x >= position.left && x <= position.right && Math.abs(y - position.centerY) <= DROP_HALF_HEIGHT) return id;
  }
  return null;
}
