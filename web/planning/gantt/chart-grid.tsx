/**
 * Background layers of the chart body, back to front: day columns and hour
 * lines, section bands with their summary lines, break bands, sick days,
 * non-working hours, milestone lines and the today line. Only the days and
 * rows inside the drawn window are rendered.
 */
import { memo } from 'react';
import { toDateKey } from '../date-keys';
import { SECTION_HEADER_HEIGHT, SUMMARY_LINE_THICKNESS, SUMMARY_LINE_TOP, type ZoomLevel } from './constants';
import { momentX, rawMomentX } from './geometry';
import type { RowSlot } from './layout';
import { hourStrip } from './timescale';
import type { GanttModel } from './use-gantt-model';
import { useNow } from './use-now';
import { meetsSpan, type Span } from './viewport';

export const SICK_HATCH = 'repeating-linear-gradient(135deg, rgb(148 163 184 / 0.28) 0 4px, transparent 4px 9px)';

interface GridProps {
  model: GanttModel;
  zoom: ZoomLevel;
  firstDay: number;
  lastDay: number;
  spanX: Span;
  spanY: Span;
  sectionRows: readonly Extract<RowSlot, { kind: 'section' }>[];
  showNonWorkingHours: boolean;
}

function dayList(first: number, last: number): number[] {
  const days: number[] = [];
  for (let d = first; d <= last; d += 1) days.push(d);
  return days;
}

export const ChartGrid = memo(function ChartGrid({
  model,
  zoom,
  firstDay,
  lastDay,
  spanX,
  spanY,
  sectionRows,
  showNonWorkingHours,
}: GridProps) {
  const { scale, workingDays, workday } = model;
  const { dayWidth } = scale;
  const days = lastDay >= firstDay ? dayList(firstDay, lastDay) : [];
  const ticks = zoom === 'day' ? hourStrip(scale.display).ticks : [];
  const visibleLeft = Math.max(0, spanX.from);
  const visibleWidth = Math.max(0, Math.min(model.gridWidth, spanX.to) - visibleLeft);

  return (
    <div className="pointer-events-none absolute inset-0" aria-hidden="true" data-layer="grid">
      {days.map((d) => (
        <div
          key={`col-${d}`}
          className={
            'absolute inset-y-0 border-r-2 border-border/70' + (workingDays[d]?.getDay() === 1 ? ' border-l border-l-primary/25' : '')
          }
          style={{ left: d * dayWidth, width: dayWidth }}
        >
          {ticks.map((tick) => (
            <div
              key={tick.minute}
              className="absolute inset-y-0 bg-border/50"
              style={{ left: tick.at * dayWidth, width: tick.strong ? 2 : 1 }}
            />
          ))}
        </div>
      ))}

      {sectionRows.map((row) => {
        const layout = model.layouts[row.block]!;
        const accent = layout.block.palette.accent;
        const summary = layout.summary;
        return (
          <div key={`sec-${layout.block.section.id}`}>
            <div
              className="absolute"
              style={{ top: row.top, left: visibleLeft, width: visibleWidth, height: SECTION_HEADER_HEIGHT, background: `${accent}08` }}
            />
            {summary && meetsSpan(summary.left, summary.right, spanX) && (
              <div
                className="absolute rounded-full"
                data-summary-line
                style={{
                  top: row.top + SUMMARY_LINE_TOP,
                  left: summary.left,
                  width: summary.right - summary.left,
                  height: SUMMARY_LINE_THICKNESS,
                  background: accent,
                  opacity: 0.7,
                }}
              />
            )}
          </div>
        );
      })}

      {model.vertical.blockTops.map((top, block) => {
        const bottom = top + model.vertical.blockHeights[block]!;
        if (bottom < spanY.from || bottom > spanY.to) return null;
        return <div key={`sep-${block}`} className="absolute h-px bg-border" style={{ top: bottom, left: visibleLeft, width: visibleWidth }} />;
      })}

      {zoom === 'day' &&
        days.flatMap((d) =>
          workday.breaks.map((pause, i) => {
            const left = momentX(scale, d, pause.startMin);
            const width = momentX(scale, d, pause.endMin) - left;
            if (width <= 0) return null;
            return (
              <div
                key={`break-${d}-${i}`}
                className="absolute inset-y-0 overflow-hidden bg-red-500/[0.07] dark:bg-red-400/[0.09]"
                style={{ left, width }}
                data-break-band
              >
                <span className="block truncate px-0.5 pt-0.5 text-center text-[9px] font-medium text-red-500/80">{pause.label}</span>
              </div>
            );
          }),
        )}

      {days.map((d) =>
        model.sickDayIndexes.has(d) ? (
          <div
            key={`sick-${d}`}
            className="absolute inset-y-0"
            style={{ left: d * dayWidth, width: dayWidth, backgroundImage: SICK_HATCH }}
            data-sick-day
          />
        ) : null,
      )}

      {zoom === 'day' &&
        showNonWorkingHours &&
        days.flatMap((d) => {
          const dayStart = rawMomentX(scale, d, workday.dayStartMin);
          const dayEnd = rawMomentX(scale, d, workday.dayEndMin);
          return [
            <div key={`nw-a-${d}`} className="absolute inset-y-0 bg-slate-500/10" style={{ left: d * dayWidth, width: dayStart - d * dayWidth }} />,
            <div key={`nw-b-${d}`} className="absolute inset-y-0 bg-slate-500/10" style={{ left: dayEnd, width: (d + 1) * dayWidth - dayEnd }} />,
          ];
        })}

      {model.milestoneMarks.map((mark) =>
        meetsSpan(mark.x - 100, mark.x + 100, spanX) ? (
          <div key={`ms-${mark.milestone.id}`} className="absolute inset-y-0" style={{ left: mark.x }} data-milestone-line>
            <div className="absolute inset-y-0 -translate-x-1/2 border-l-2 border-dashed" style={{ borderColor: mark.milestone.color }} />
            <span
              className="absolute top-1 max-w-40 -translate-x-1/2 truncate rounded-full px-2 py-0.5 text-[10px] font-semibold text-white shadow-sm"
              style={{ background: mark.milestone.color }}
            >
              {mark.milestone.name}
            </span>
          </div>
        ) : null,
      )}

      <TodayLine model={model} />
    </div>
  );
});

/** Position of the current moment, or null when today is not a working day or the time is outside the shown day. */
export function todayX(model: GanttModel, now: Date): number | null {
  const dayIndex = model.dayIndexMap.get(toDateKey(now));
  if (dayIndex === undefined) return null;
  const minute = now.getHours() * 60 + now.getMinutes() + now.getSeconds() / 60;
  const { display } = model.scale;
  if (minute < display.dayStartMin || minute > display.dayEndMin) return null;
  return rawMomentX(model.scale, dayIndex, minute);
}

function TodayLine({ model }: { model: GanttModel }) {
  const x = todayX(model, useNow());
  if (x === null) return null;
  return (
    <div
      className="absolute inset-y-0 w-0.5 -translate-x-1/2 bg-red-500 shadow-[0_0_8px_2px_rgb(239_68_68/0.45)]"
      style={{ left: x }}
      data-today-line
    />
  );
}

/** The red dot at the bottom of the header, at the current moment. */
export function TodayDot({ model }: { model: GanttModel }) {
  const x = todayX(model, useNow());
  if (x === null) return null;
  return <div className="absolute bottom-0 size-2.5 -translate-x-1/2 translate-y-1/2 rounded-full bg-red-500 shadow" style={{ left: x }} />;
}
