/** Day cells of the sticky header, with the hour strip in day zoom. */
import { memo, type KeyboardEvent, type MouseEvent } from 'react';
import { cn } from '../../components';
import { HEADER_HEIGHT, HOUR_STRIP_HEIGHT, type ZoomLevel } from './constants';
import { SICK_HATCH, TodayDot } from './chart-grid';
import { dayHeaderText, hourStrip, tickText } from './timescale';
import type { GanttModel } from './use-gantt-model';

/** Where a day's menu opens: below the cell, centred (click, Enter, Space), or at the pointer (context menu). */
export interface DayMenuAnchor {
  x: number;
  y: number;
  centred: boolean;
  /** The header cell, which gets the focus back when the menu closes. */
  cell: HTMLElement;
}

interface HeaderProps {
  model: GanttModel;
  zoom: ZoomLevel;
  firstDay: number;
  lastDay: number;
  showNonWorkingHours: boolean;
  /** Opens the day's menu (sick days). */
  onDayMenu?: (dayIndex: number, anchor: DayMenuAnchor) => void;
}

export const ChartHeader = memo(function ChartHeader({ model, zoom, firstDay, lastDay, showNonWorkingHours, onDayMenu }: HeaderProps) {
  const { dayWidth, display } = model.scale;
  const strip = zoom === 'day' ? hourStrip(display) : null;
  const cells = [];
  for (let d = firstDay; d <= lastDay; d += 1) {
    const date = model.workingDays[d]!;
    const key = model.workingDayKeys[d]!;
    const sick = model.sickDayIndexes.has(d);
    const text = dayHeaderText(date, zoom);
    const monday = date.getDay() === 1;
    const struck = sick ? 'line-through decoration-slate-400' : undefined;
    const openBelow = (cell: HTMLElement) => {
      // A day may be wider than the view: centre on the part of the cell that shows.
      const rect = cell.getBoundingClientRect();
      const frame = cell.closest('[data-gantt-frame]')?.getBoundingClientRect();
      const left = Math.max(rect.left, (frame?.left ?? rect.left) + model.sidebarWidth);
      const right = Math.min(rect.right, frame?.right ?? rect.right);
      onDayMenu?.(d, { x: right > left ? (left + right) / 2 : rect.left + rect.width / 2, y: rect.bottom, centred: true, cell });
    };
    const onClick = (event: MouseEvent<HTMLDivElement>) => openBelow(event.currentTarget);
    const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      openBelow(event.currentTarget);
    };
    cells.push(
      <div
        key={key}
        role="button"
        tabIndex={0}
        aria-label={`Jour ${key}${sick ? ' — marqué comme malade' : ''}`}
        data-day={key}
        onClick={onClick}
        onKeyDown={onKeyDown}
        onContextMenu={(event) => {
          event.preventDefault();
          onDayMenu?.(d, { x: event.clientX, y: event.clientY, centred: false, cell: event.currentTarget });
        }}
        className={cn(
          'absolute top-0 flex flex-col overflow-clip border-r-2 border-border/70 outline-none focus-visible:bg-primary/10',
          monday && zoom !== 'month' && 'border-l-2 border-l-primary',
        )}
        style={{ left: d * dayWidth, width: dayWidth, height: HEADER_HEIGHT, backgroundImage: sick ? SICK_HATCH : undefined }}
      >
        <div className="flex min-h-0 flex-1 flex-col items-center justify-center gap-0.5 px-1 text-center leading-tight">
          {zoom === 'day' && (
            // Sticky within its cell, so the date of a day wider than the view stays readable.
            <span className="sticky truncate text-sm font-semibold" style={{ left: model.sidebarWidth + 8, right: 8 }}>
              <span className={struck}>{text.primary}</span>
              {sick && <span className="ml-2 text-xs font-bold uppercase text-red-500">Maladie</span>}
            </span>
          )}
          {zoom === 'week' && (
            <>
              <span className={cn('text-[11px] font-medium text-muted-foreground', struck)}>{text.primary}</span>
              <span className={cn('text-sm font-semibold', struck)}>{text.secondary}</span>
              {text.week && <span className="text-[10px] font-semibold text-primary">{text.week}</span>}
            </>
          )}
          {zoom === 'month' && text.primary && (
            <span className="truncate text-[10px] font-semibold text-muted-foreground">{text.primary}</span>
          )}
        </div>
        {strip && (
          <div className="relative shrink-0 border-t border-border/70" style={{ height: HOUR_STRIP_HEIGHT }}>
            {strip.labels.map((label) => (
              <span
                key={label.minute}
                className="absolute top-0.5 -translate-x-1/2 text-[10px] tabular-nums text-muted-foreground"
                style={{ left: label.centre * dayWidth }}
              >
                {label.text}
              </span>
            ))}
            {strip.ticks.map((tick) => (
              <span
                key={tick.minute}
                className="absolute bottom-0 h-1.5 bg-border"
                style={{ left: tick.at * dayWidth, width: tick.strong ? 2 : 1 }}
              />
            ))}
            {!showNonWorkingHours && (
              <span className="absolute right-0.5 top-0.5 text-[9px] tabular-nums text-muted-foreground/80">{tickText(display.dayEndMin)}</span>
            )}
          </div>
        )}
      </div>,
    );
  }
  return (
    <div className="relative h-full" style={{ width: model.gridWidth }}>
      {cells}
      <TodayDot model={model} />
    </div>
  );
});
