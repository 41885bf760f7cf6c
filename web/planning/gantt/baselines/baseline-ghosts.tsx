/**
 * Ghost bars of the chosen baseline, behind the bars of the tasks they match,
 * in the same tracks. Shapes are computed once per layout; scrolling only
 * picks those near the view.
 */
import { memo, useMemo } from 'react';
import type { Id } from '../../../records';
import { BAR_HEIGHT, BAR_OFFSET, DIAMOND_SIZE } from '../constants';
import { useChartView } from '../chart-view';
import type { GanttModel } from '../use-gantt-model';
import { itemRange, meetsSpan } from '../viewport';
import { ghostShape, type BaselineMatch, type GhostShape } from './compare';

interface PlacedGhost {
  taskId: Id;
  milestone: boolean;
  shape: GhostShape;
}

/** Ghosts per track, keyed "block:track". */
function placeGhosts(
  layouts: GanttModel['layouts'],
  scale: GanttModel['scale'],
  dayIndexMap: GanttModel['dayIndexMap'],
  match: BaselineMatch,
): Map<string, PlacedGhost[]> {
  const byTrack = new Map<string, PlacedGhost[]>();
  layouts.forEach((layout, block) => {
    layout.tracks.forEach((track, index) => {
      const ghosts: PlacedGhost[] = [];
      for (const bar of track.bars) {
        if (bar.task._isVirtualInstance) continue;
        const entry = match.byTaskId.get(bar.task.id);
        if (!entry) continue;
        const milestone = bar.task.isMilestone === true;
        const shape = ghostShape(entry, milestone, scale, dayIndexMap);
        if (shape) ghosts.push({ taskId: bar.task.id, milestone, shape });
      }
      if (ghosts.length > 0) byTrack.set(`${block}:${index}`, ghosts);
    });
  });
  return byTrack;
}

export const BaselineGhosts = memo(function BaselineGhosts({ model, match }: { model: GanttModel; match: BaselineMatch }) {
  const { spanX, spanY } = useChartView();
  const { layouts, scale, dayIndexMap } = model;
  const byTrack = useMemo(() => placeGhosts(layouts, scale, dayIndexMap, match), [layouts, scale, dayIndexMap, match]);
  const rows = model.vertical.rows;
  const { first, end } = itemRange(rows, spanY);
  const drawn = [];
  for (let i = first; i < end; i += 1) {
    const row = rows[i]!;
    if (row.kind !== 'track') continue;
    const ghosts = byTrack.get(`${row.block}:${row.track}`);
    if (!ghosts) continue;
    const top = row.top + BAR_OFFSET;
    for (const ghost of ghosts) {
      const { box, pieces } = ghost.shape;
      if (!meetsSpan(box.left, box.left + box.width, spanX)) continue;
      drawn.push(
        <div
          key={ghost.taskId}
          className="absolute"
          style={{ left: box.left, top, width: box.width, height: BAR_HEIGHT }}
          data-baseline-ghost={ghost.taskId}
          aria-hidden="true"
        >
          {ghost.milestone ? (
            <span
              className="absolute left-1/2 top-1/2 -translate-x-1/2 -translate-y-1/2 rotate-45 rounded-[3px] border-2 border-dashed border-amber-500 bg-amber-400/10"
              style={{ width: DIAMOND_SIZE, height: DIAMOND_SIZE }}
              data-ghost-diamond
            />
          ) : (
            pieces.map((piece, index) => (
              <span
                key={index}
                className="absolute inset-y-0 rounded-lg border-2 border-dashed border-slate-400/90 bg-slate-400/15"
                style={{ left: piece.offset, width: piece.width }}
                data-ghost-piece
              />
            ))
          )}
        </div>,
      );
    }
  }
  if (drawn.length === 0) return null;
  return (
    <div className="pointer-events-none absolute inset-0" data-layer="baseline-ghosts">
      {drawn}
    </div>
  );
});
