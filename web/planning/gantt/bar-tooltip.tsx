/** The one tooltip of the chart, shown above the hovered bar. */
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import type { TaskDependency } from '../../records';
import type { WorkdayBounds } from '../workday';
import { tooltipText } from './bar-text';
import type { PlacedBar } from './layout';

export interface HoveredBar {
  bar: PlacedBar;
  /** The bar's box on screen when the tooltip opened. */
  rect: { left: number; top: number; width: number; bottom: number };
}

interface BarTooltipProps {
  hovered: HoveredBar;
  workday: WorkdayBounds;
  dependencies: readonly TaskDependency[];
  titlesById: ReadonlyMap<number, string>;
  /** Lines after the task's own (baseline comparison, occurrence hint). */
  extra?: ReactNode;
}

const TOOLTIP_WIDTH = 260;

export function BarTooltip({ hovered, workday, dependencies, titlesById, extra }: BarTooltipProps) {
  const text = tooltipText(hovered.bar.task, workday, dependencies, titlesById);
  const { rect } = hovered;
  const centre = rect.left + rect.width / 2;
  const left = Math.min(Math.max(8, centre - TOOLTIP_WIDTH / 2), window.innerWidth - TOOLTIP_WIDTH - 8);
  // Above the bar; below it only when the bar is too close to the top of the window.
  const above = rect.top > 170;
  return createPortal(
    <div
      role="tooltip"
      data-bar-tooltip
      className="pointer-events-none fixed z-50 rounded-lg border bg-popover px-3 py-2 text-xs text-popover-foreground shadow-lg"
      style={{
        left,
        width: TOOLTIP_WIDTH,
        top: above ? rect.top - 8 : rect.bottom + 8,
        transform: above ? 'translateY(-100%)' : undefined,
      }}
    >
      <p className="text-sm font-semibold leading-snug">{text.title}</p>
      <p className="mt-0.5 text-muted-foreground">{text.dates}</p>
      <p className="mt-1">{text.duration}</p>
      <div className="mt-1.5 flex items-center gap-2">
        <div className="h-1.5 flex-1 overflow-hidden rounded-full bg-muted">
          <div className="h-full rounded-full bg-primary" style={{ width: `${text.progress}%` }} />
        </div>
        <span className="tabular-nums">{Math.round(text.progress)}%</span>
      </div>
      <p className="mt-1.5 flex items-center gap-1.5">
        <span className="size-2 rounded-full" style={{ background: text.statusAccent }} />
        {text.statusLabel}
      </p>
      {text.assignee && <p className="mt-1">{text.assignee}</p>}
      {text.dependsOn && <p className="mt-1 text-muted-foreground">{text.dependsOn}</p>}
      {extra}
    </div>,
    document.body,
  );
}
