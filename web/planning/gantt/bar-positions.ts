/**
 * Where each drawn bar sits, for the arrows and the link drag. Task bars and
 * occurrence bars are kept in two maps: an occurrence id is a number built from
 * its daily task's id and its day, and can equal the id of an unrelated task,
 * so the two must never be looked up in one another.
 */
import type { Id } from '../../records';
import { BAR_HEIGHT, BAR_OFFSET, SECTION_HEADER_HEIGHT, TRACK_HEIGHT } from './constants';
import type { BlockLayout, VerticalLayout } from './layout';

export interface BarPosition {
  /** Drawn left and right edges, in grid pixels. */
  left: number;
  right: number;
  /** Vertical centre of the bar, in pixels below the header. */
  centerY: number;
}

export interface BarPositions {
  /** Bars of stored tasks by task id, in block and track order. */
  tasks: Map<Id, BarPosition>;
  /** Bars of daily occurrences by occurrence id. */
  occurrences: Map<number, BarPosition>;
}

/** Centre of track `track` of a block whose top is `blockTop` (below the header). */
export function trackCenterY(blockTop: number, track: number): number {
  return blockTop + SECTION_HEADER_HEIGHT + BAR_OFFSET + track * TRACK_HEIGHT + BAR_HEIGHT / 2;
}

/** Positions of every bar of the expanded blocks; collapsed blocks give none. */
export function buildBarPositions(
  layouts: readonly BlockLayout[],
  vertical: Pick<VerticalLayout, 'blockTops'>,
  collapsed: ReadonlySet<Id>,
): BarPositions {
  const tasks = new Map<Id, BarPosition>();
  const occurrences = new Map<number, BarPosition>();
  layouts.forEach((layout, block) => {
    if (collapsed.has(layout.block.section.id)) return;
    const blockTop = vertical.blockTops[block] ?? 0;
    layout.tracks.forEach((track, index) => {
      const centerY = trackCenterY(blockTop, index);
      for (const bar of track.bars) {
        const position = { left: bar.box.left, right: bar.box.left + bar.box.width, centerY };
        if (bar.task._isVirtualInstance) occurrences.set(bar.task.id, position);
        else tasks.set(bar.task.id, position);
      }
    });
  });
  return { tasks, occurrences };
}
