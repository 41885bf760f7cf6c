/**
 * The dependency arrows, in one vector layer above the grid and below the
 * bars. Only arrows near the drawn part of the chart are put in the DOM. Each
 * arrow has a wide invisible hit line that takes the focus; hovering or
 * focusing it turns the arrow red, and a click, Enter or Space asks to delete it.
 */
import { memo, useId, useMemo, useState, type KeyboardEvent } from 'react';
import type { TaskDependency } from '../../records';
import { arrowAccessibleName, arrowMeetsView, type Arrow } from './arrows';
import { useChartView } from './chart-view';

const ARROW_COLOUR = '#94a3b8';
const ACTIVE_COLOUR = '#ef4444';

/** Triangular head: a 10 × 8 shape drawn 8 × 6 px, its tip on the end of the line. */
export function ArrowHead({ id, colour }: { id: string; colour: string }) {
  return (
    <marker id={id} viewBox="0 0 10 8" markerWidth={8} markerHeight={6} refX={10} refY={4} orient="auto" markerUnits="userSpaceOnUse" preserveAspectRatio="none">
      <path d="M 0 0 L 10 4 L 0 8 Z" fill={colour} />
    </marker>
  );
}

interface DependencyArrowsProps {
  arrows: readonly Arrow[];
  width: number;
  height: number;
  onRequestDelete: (dependency: TaskDependency) => void;
}

export const DependencyArrows = memo(function DependencyArrows({ arrows, width, height, onRequestDelete }: DependencyArrowsProps) {
  const { spanX, spanY } = useChartView();
  const headId = useId();
  const visible = useMemo(
    () => arrows.filter((arrow) => arrowMeetsView(arrow, spanX, spanY)),
    [arrows, spanX, spanY],
  );
  if (arrows.length === 0) return null;
  return (
    <svg className="pointer-events-none absolute left-0 top-0 overflow-visible" width={width} height={height} data-layer="arrows" role="group" aria-label="Dépendances">
      <defs>
        <ArrowHead id={`${headId}-rest`} colour={ARROW_COLOUR} />
        <ArrowHead id={`${headId}-active`} colour={ACTIVE_COLOUR} />
      </defs>
      {visible.map((arrow) => (
        <ArrowShape key={arrow.dependency.id} arrow={arrow} headId={headId} onRequestDelete={onRequestDelete} />
      ))}
    </svg>
  );
});

const ArrowShape = memo(function ArrowShape({
  arrow,
  headId,
  onRequestDelete,
}: {
  arrow: Arrow;
  headId: string;
  onRequestDelete: (dependency: TaskDependency) => void;
}) {
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);
  const active = hovered || focused;
  const { dependency } = arrow;
  return (
    <g data-arrow={dependency.id} data-backward={arrow.backward || undefined}>
      <path
        d={arrow.path}
        fill="none"
        stroke={active ? ACTIVE_COLOUR : ARROW_COLOUR}
        strokeWidth={active ? 2.5 : 1.5}
        strokeOpacity={active ? 1 : 0.7}
        strokeLinejoin="round"
        strokeLinecap="round"
        markerEnd={`url(#${headId}-${active ? 'active' : 'rest'})`}
        style={{ transition: 'stroke 150ms, stroke-width 150ms, stroke-opacity 150ms' }}
      />
      <path
        d={arrow.path}
        fill="none"
        stroke="transparent"
        strokeWidth={14}
        pointerEvents="stroke"
        className="cursor-pointer outline-none"
        role="button"
        tabIndex={0}
        aria-label={arrowAccessibleName(dependency.dependsOnTaskId, dependency.taskId)}
        data-arrow-hit
        onPointerEnter={() => setHovered(true)}
        onPointerLeave={() => setHovered(false)}
        onFocus={() => setFocused(true)}
        onBlur={() => setFocused(false)}
        onClick={() => onRequestDelete(dependency)}
        onKeyDown={(event: KeyboardEvent<SVGPathElement>) => {
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            onRequestDelete(dependency);
          }
        }}
      />
    </g>
  );
});
