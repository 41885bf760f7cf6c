/**
 * The chart's scroll frame: sticky header on top, sticky sidebar on the left,
 * and the body's layers (grid, arrows, bars, editing overlays). Only the rows
 * and days inside the viewport plus a margin are rendered; the window moves
 * in steps so scrolling re-renders rarely. Prints and pictures need every
 * row and day: `renderAll` draws them all.
 */
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type HTMLAttributes, type MouseEvent, type ReactNode } from 'react';
import type { Id, TaskDependency } from '../../records';
import { toDateKey } from '../date-keys';
import { BarTooltip, type HoveredBar } from './bar-tooltip';
import { ChartBars, type BarDecorations } from './chart-bars';
import { ChartViewContext, type ChartView } from './chart-view';
import { ChartGrid } from './chart-grid';
import { ChartHeader, type DayMenuAnchor } from './chart-header';
import { SidebarHeaderCell, SidebarRows } from './chart-sidebar';
import { HEADER_HEIGHT, TOOLTIP_DELAY_MS, type ColorMode, type ZoomLevel } from './constants';
import { wheelZoomFactor } from './geometry';
import type { GanttTask, PlacedBar, RowSlot } from './layout';
import type { GanttModel, ViewportSize } from './use-gantt-model';
import { dayRange, itemRange, windowAround, type Span } from './viewport';

export interface GanttChartProps {
  model: GanttModel;
  /** The scroll frame element, set by `frameRef`. */
  frame: HTMLDivElement | null;
  frameRef: (element: HTMLDivElement | null) => void;
  viewport: ViewportSize;
  zoom: ZoomLevel;
  colorMode: ColorMode;
  showNonWorkingHours: boolean;
  collapsedSections: ReadonlySet<Id>;
  sidebarCollapsed: boolean;
  selectedTaskId: Id | null;
  dependencies: readonly TaskDependency[];
  onToggleSection: (sectionId: Id) => void;
  onToggleSidebar: () => void;
  onSelectTask: (task: GanttTask) => void;
  onZoomFactor: (update: (factor: number) => number) => void;
  /** Dependency arrows, drawn above the grid and below the bars. */
  arrowLayer?: ReactNode;
  /** Editing overlays (ghosts, cards), drawn above the bars. */
  overlayLayer?: ReactNode;
  /** What the dependency, critical-path and occurrence features add to the bars. */
  barDecorations?: BarDecorations;
  /** The link being drawn, above the bars. */
  linkLayer?: ReactNode;
  /** Lines added at the end of a bar's tooltip (baseline comparison, occurrence hint). */
  tooltipExtra?: (bar: PlacedBar) => ReactNode;
  /** A lane below the last section (tasks deleted since the chosen baseline). */
  lane?: { height: number; sidebar: ReactNode; chart: ReactNode } | null;
  onDayMenu?: (dayIndex: number, anchor: DayMenuAnchor) => void;
  onTaskRowMenu?: (task: GanttTask, event: MouseEvent) => void;
  /** Pointer handlers and cursor of the scroll frame: the editing gestures (drag, draw, pan). */
  frameGestures?: Pick<
    HTMLAttributes<HTMLDivElement>,
    'onPointerDown' | 'onPointerMove' | 'onPointerUp' | 'onPointerCancel' | 'onPointerLeave' | 'onClickCapture' | 'style'
  >;
  /** No bar tooltip while a gesture runs. */
  tooltipSuppressed?: boolean;
  /** Draws every row and day, not only those in view (prints and pictures). */
  renderAll?: boolean;
}

/** Scroll offset that brings today a third of the way into the view, or null when today is not a working day. */
export function todayScrollLeft(model: GanttModel, visibleWidth: number, now: Date = new Date()): number | null {
  const index = model.dayIndexMap.get(toDateKey(now));
  if (index === undefined) return null;
  return Math.max(0, index * model.scale.dayWidth - visibleWidth / 3);
}

function sameSpan(a: Span, b: Span): boolean {
  return a.from === b.from && a.to === b.to;
}

export function GanttChart(props: GanttChartProps) {
  const { model, frame, viewport, zoom } = props;
  const gridViewWidth = Math.max(0, viewport.width - model.sidebarWidth);
  const bodyViewHeight = Math.max(0, viewport.height - HEADER_HEIGHT);
  const marginX = Math.max(300, Math.round(gridViewWidth / 2));
  const marginY = Math.max(200, Math.round(bodyViewHeight / 2));

  const [viewSpanX, setSpanX] = useState<Span>({ from: 0, to: 0 });
  const [viewSpanY, setSpanY] = useState<Span>({ from: 0, to: 0 });
  const renderAll = props.renderAll ?? false;
  const spanX = useMemo(() => (renderAll ? { from: 0, to: model.gridWidth + 1 } : viewSpanX), [renderAll, model.gridWidth, viewSpanX]);
  const spanY = useMemo(
    () => (renderAll ? { from: 0, to: model.vertical.bodyHeight + 1 } : viewSpanY),
    [renderAll, model.vertical.bodyHeight, viewSpanY],
  );
  const [hovered, setHovered] = useState<HoveredBar | null>(null);
  const hoverTimer = useRef<number | undefined>(undefined);

  const syncWindow = useCallback(() => {
    if (!frame) return;
    const nextX = windowAround(frame.scrollLeft, gridViewWidth, marginX);
    const nextY = windowAround(frame.scrollTop, bodyViewHeight, marginY);
    setSpanX((previous) => (sameSpan(previous, nextX) ? previous : nextX));
    setSpanY((previous) => (sameSpan(previous, nextY) ? previous : nextY));
  }, [frame, gridViewWidth, bodyViewHeight, marginX, marginY]);

  // A new day width keeps the moment at the left edge of the view where it was.
  const previousDayWidth = useRef(model.scale.dayWidth);
  useLayoutEffect(() => {
    const previous = previousDayWidth.current;
    previousDayWidth.current = model.scale.dayWidth;
    if (frame && previous !== model.scale.dayWidth && previous > 0) {
      frame.scrollLeft = (frame.scrollLeft / previous) * model.scale.dayWidth;
    }
  }, [frame, model.scale.dayWidth]);

  useLayoutEffect(syncWindow, [syncWindow, model.scale.dayWidth, model.vertical.bodyHeight]);

  // Once, when the chart first has days and a size: bring today into view.
  const scrolledToToday = useRef(false);
  useLayoutEffect(() => {
    if (scrolledToToday.current || !frame || viewport.width === 0 || model.workingDays.length === 0) return;
    scrolledToToday.current = true;
    const left = todayScrollLeft(model, frame.clientWidth);
    if (left !== null) frame.scrollLeft = left;
  }, [frame, viewport.width, model]);

  const { onZoomFactor } = props;
  useEffect(() => {
    if (!frame) return;
    // Ctrl (or Cmd) + wheel zooms instead of scrolling; React's wheel listener is passive, so attach our own.
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      onZoomFactor((factor) => wheelZoomFactor(factor, event.deltaY));
    };
    frame.addEventListener('wheel', onWheel, { passive: false });
    return () => frame.removeEventListener('wheel', onWheel);
  }, [frame, onZoomFactor]);

  useEffect(() => () => window.clearTimeout(hoverTimer.current), []);

  // A gesture hides the tooltip for good: it must not come back where the bar was.
  useEffect(() => {
    if (!props.tooltipSuppressed) return;
    window.clearTimeout(hoverTimer.current);
    setHovered(null);
  }, [props.tooltipSuppressed]);

  const onHover = useCallback((bar: PlacedBar | null, element: HTMLElement | null) => {
    window.clearTimeout(hoverTimer.current);
    if (!bar || !element) {
      setHovered(null);
      return;
    }
    hoverTimer.current = window.setTimeout(() => {
      const rect = element.getBoundingClientRect();
      setHovered({ bar, rect: { left: rect.left, top: rect.top, width: rect.width, bottom: rect.bottom } });
    }, TOOLTIP_DELAY_MS);
  }, []);

  const onScroll = useCallback(() => {
    syncWindow();
    window.clearTimeout(hoverTimer.current);
    setHovered(null);
  }, [syncWindow]);

  const days = dayRange(spanX, model.scale.dayWidth, model.workingDays.length);
  const visibleRows = useMemo(() => {
    const { first, end } = itemRange(model.vertical.rows, spanY);
    return model.vertical.rows.slice(first, end);
  }, [model.vertical.rows, spanY]);
  const sectionRows = useMemo(
    () => visibleRows.filter((row): row is Extract<RowSlot, { kind: 'section' }> => row.kind === 'section'),
    [visibleRows],
  );
  const trackRows = useMemo(
    () => visibleRows.filter((row): row is Extract<RowSlot, { kind: 'track' }> => row.kind === 'track'),
    [visibleRows],
  );

  const { sidebarWidth, gridWidth, totalWidth } = model;
  const blocksHeight = model.vertical.bodyHeight;
  const lane = props.lane ?? null;
  const bodyHeight = blocksHeight + (lane?.height ?? 0);
  const chartView = useMemo<ChartView>(() => ({ spanX, spanY }), [spanX, spanY]);

  return (
    <div
      {...props.frameGestures}
      ref={props.frameRef}
      onScroll={onScroll}
      onContextMenu={(event) => event.preventDefault()}
      className="relative h-full w-full overflow-auto overscroll-contain rounded-xl border bg-card [overflow-anchor:none]"
      data-gantt-frame
      data-zoom={zoom}
      data-day-width={model.scale.dayWidth}
    >
      <div className="relative" style={{ width: totalWidth, height: HEADER_HEIGHT + bodyHeight }}>
        <div className="sticky top-0 z-30 flex border-b-2 bg-card" style={{ width: totalWidth, height: HEADER_HEIGHT }}>
          <div className="sticky left-0 z-10 shrink-0 border-r-2 bg-card" style={{ width: sidebarWidth }}>
            <SidebarHeaderCell collapsed={props.sidebarCollapsed} onToggle={props.onToggleSidebar} />
          </div>
          {days && (
            <ChartHeader
              model={model}
              zoom={zoom}
              firstDay={days.first}
              lastDay={days.last}
              showNonWorkingHours={props.showNonWorkingHours}
              onDayMenu={props.onDayMenu}
            />
          )}
        </div>

        <ChartViewContext.Provider value={chartView}>
        <div className="flex" style={{ height: bodyHeight }}>
          <div className="sticky left-0 z-20 shrink-0 border-r-2 bg-card" style={{ width: sidebarWidth, height: bodyHeight }} data-gantt-sidebar>
            <SidebarRows
              model={model}
              rows={visibleRows}
              collapsedSections={props.collapsedSections}
              sidebarCollapsed={props.sidebarCollapsed}
              selectedTaskId={props.selectedTaskId}
              onToggleSection={props.onToggleSection}
              onSelectTask={props.onSelectTask}
              onTaskRowMenu={props.onTaskRowMenu}
            />
            {lane && (
              <div className="absolute inset-x-0" style={{ top: blocksHeight, height: lane.height }}>
                {lane.sidebar}
              </div>
            )}
          </div>
          <div className="relative shrink-0" style={{ width: gridWidth, height: bodyHeight }} data-gantt-grid>
            {days && (
              <ChartGrid
                model={model}
                zoom={zoom}
                firstDay={days.first}
                lastDay={days.last}
                spanX={spanX}
                spanY={spanY}
                sectionRows={sectionRows}
                showNonWorkingHours={props.showNonWorkingHours}
              />
            )}
            {props.arrowLayer}
            <ChartBars
              model={model}
              zoom={zoom}
              colorMode={props.colorMode}
              trackRows={trackRows}
              spanX={spanX}
              onSelect={props.onSelectTask}
              onHover={onHover}
              decorations={props.barDecorations}
            />
            {lane && (
              <div className="absolute inset-x-0" style={{ top: blocksHeight, height: lane.height }}>
                {lane.chart}
              </div>
            )}
            {props.linkLayer}
            {props.overlayLayer}
          </div>
        </div>
        </ChartViewContext.Provider>
      </div>
      {hovered && !renderAll && !props.tooltipSuppressed && (
        <BarTooltip
          hovered={hovered}
          workday={model.workday}
          dependencies={props.dependencies}
          titlesById={model.titlesById}
          extra={props.tooltipExtra?.(hovered.bar)}
        />
      )}
    </div>
  );
}
