/**
 * The lane of the tasks deleted since the chosen baseline, after the last
 * section: a header row, one row per deleted task in the sidebar, and its
 * ghost bar in the chart with a tooltip of what it was.
 */
import { memo, useEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { Trash2 } from 'lucide-react';
import type { BaselineTask } from '../../../records';
import { BAR_HEIGHT, BAR_OFFSET, SECTION_HEADER_HEIGHT, SECTION_SEPARATOR, TRACK_HEIGHT } from '../constants';
import { useChartView } from '../chart-view';
import type { GanttModel } from '../use-gantt-model';
import { meetsSpan } from '../viewport';
import { deletedTaskTooltip, deletedTitle, ghostShape, type GhostShape } from './compare';

/** Hover delay of a deleted task's ghost. */
const DELETED_TOOLTIP_DELAY_MS = 200;

/** Height of the lane with its separator, 0 when there is no deleted task. */
export function deletedLaneHeight(count: number): number {
  return count === 0 ? 0 : SECTION_HEADER_HEIGHT + TRACK_HEIGHT * count + SECTION_SEPARATOR;
}

/** Indexes of the lane's rows that meet the drawn span; `laneTop` is the lane's top below the header. */
function rowsInView(count: number, laneTop: number, spanFrom: number, spanTo: number): [number, number] {
  const firstTop = laneTop + SECTION_HEADER_HEIGHT;
  const first = Math.max(0, Math.floor((spanFrom - firstTop) / TRACK_HEIGHT));
  const end = Math.min(count, Math.ceil((spanTo - firstTop) / TRACK_HEIGHT) + 1);
  return [first, Math.max(first, end)];
}

export const DeletedLaneSidebar = memo(function DeletedLaneSidebar({
  deleted,
  laneTop,
  sidebarCollapsed,
}: {
  deleted: readonly BaselineTask[];
  laneTop: number;
  sidebarCollapsed: boolean;
}) {
  const { spanY } = useChartView();
  const [first, end] = rowsInView(deleted.length, laneTop, spanY.from, spanY.to);
  const label = `Tâches supprimées (${deleted.length})`;
  return (
    <div className="relative h-full border-t border-red-500/30" data-deleted-lane>
      <div className="flex h-9 items-center gap-2 border-l-4 border-red-500 bg-red-500/5 px-2 text-sm font-bold text-red-600 dark:text-red-400" title={sidebarCollapsed ? label : undefined}>
        <Trash2 className="size-4 shrink-0" aria-hidden="true" />
        {!sidebarCollapsed && <span className="truncate">{label}</span>}
      </div>
      {deleted.slice(first, end).map((entry, offset) => (
        <div
          key={entry.id}
          className="absolute inset-x-0 flex h-14 items-center border-b border-border/40 px-2 pl-9 text-sm text-red-600 dark:text-red-400"
          style={{ top: SECTION_HEADER_HEIGHT + (first + offset) * TRACK_HEIGHT }}
          data-deleted-task-row={entry.id}
        >
          {!sidebarCollapsed && <span className="min-w-0 truncate line-through">{deletedTitle(entry)}</span>}
        </div>
      ))}
    </div>
  );
});

interface HoveredGhost {
  entry: BaselineTask;
  rect: DOMRect;
}

export const DeletedLaneChart = memo(function DeletedLaneChart({
  deleted,
  laneTop,
  model,
}: {
  deleted: readonly BaselineTask[];
  laneTop: number;
  model: GanttModel;
}) {
  const { spanX, spanY } = useChartView();
  const shapes = useMemo(
    () => deleted.map((entry) => ghostShape(entry, false, model.scale, model.dayIndexMap)),
    [deleted, model.scale, model.dayIndexMap],
  );
  const [hovered, setHovered] = useState<HoveredGhost | null>(null);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const [first, end] = rowsInView(deleted.length, laneTop, spanY.from, spanY.to);

  const ghosts = [];
  for (let index = first; index < end; index += 1) {
    const entry = deleted[index]!;
    const shape: GhostShape | null = shapes[index] ?? null;
    if (!shape || !meetsSpan(shape.box.left, shape.box.left + shape.box.width, spanX)) continue;
    const { box } = shape;
    const title = deletedTitle(entry);
    ghosts.push(
      <div
        key={entry.id}
        className="pointer-events-auto absolute"
        style={{ left: box.left, top: SECTION_HEADER_HEIGHT + index * TRACK_HEIGHT + BAR_OFFSET, width: box.width, height: BAR_HEIGHT }}
        data-baseline-ghost="deleted"
        data-deleted-task={entry.id}
        onPointerEnter={(event) => {
          const element = event.currentTarget;
          window.clearTimeout(timer.current);
          timer.current = window.setTimeout(() => setHovered({ entry, rect: element.getBoundingClientRect() }), DELETED_TOOLTIP_DELAY_MS);
        }}
        onPointerLeave={() => {
          window.clearTimeout(timer.current);
          setHovered(null);
        }}
      >
        {shape.pieces.map((piece, pieceIndex) => (
          <span
            key={pieceIndex}
            className="absolute inset-y-0 rounded-lg border-2 border-dashed border-red-400/80 bg-red-500/10"
            style={{ left: piece.offset, width: piece.width }}
          />
        ))}
        {box.width > 40 && (
          <span className="absolute inset-x-2 top-1/2 -translate-y-1/2 truncate text-xs font-medium text-red-600 line-through dark:text-red-400">{title}</span>
        )}
      </div>,
    );
  }

  return (
    <div className="pointer-events-none relative h-full border-t border-red-500/30" data-layer="deleted-lane">
      <div className="h-9 bg-red-500/5" />
      {ghosts}
      {hovered && <DeletedTaskTooltip hovered={hovered} />}
    </div>
  );
});

const TOOLTIP_WIDTH = 240;

function DeletedTaskTooltip({ hovered }: { hovered: HoveredGhost }) {
  const text = deletedTaskTooltip(hovered.entry);
  const { rect } = hovered;
  const left = Math.min(Math.max(8, rect.left + rect.width / 2 - TOOLTIP_WIDTH / 2), window.innerWidth - TOOLTIP_WIDTH - 8);
  const above = rect.top > 150;
  return createPortal(
    <div
      role="tooltip"
      data-deleted-task-tooltip
      className="pointer-events-none fixed z-50 rounded-lg border bg-popover px-3 py-2 text-xs text-popover-foreground shadow-lg"
      style={{ left, width: TOOLTIP_WIDTH, top: above ? rect.top - 8 : rect.bottom + 8, transform: above ? 'translateY(-100%)' : undefined }}
    >
      <p className="text-sm font-semibold text-red-600 line-through dark:text-red-400">{text.title}</p>
      <p className="mt-0.5 font-medium text-red-600 dark:text-red-400">Tâche supprimée</p>
      <p className="mt-1 text-muted-foreground">{text.dates}</p>
      <p className="mt-1">{text.duration}</p>
      <p className="mt-1">{text.progress}</p>
    </div>,
    document.body,
  );
}
