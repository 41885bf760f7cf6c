/**
 * Everything the chart draws, derived from the cached lists and the view
 * state. Each step is memoised on its own inputs, so scrolling, hovering or
 * a tooltip never recompute the layout, and a zoom change recomputes only the
 * geometry.
 */
import { useMemo } from 'react';
import type { DateKey, Id, Milestone, RecurrenceException, Section, SickDay, Task, TaskDependency } from '../../records';
import { normalizeDateKey } from '../date-keys';
import { expandRecurringTasks } from '../recurrence';
import type { ProjectSettingsView } from '../use-tasks-manager';
import { buildWorkdayBounds, clampToWorkday, type WorkdayBounds } from '../workday';
import { listWorkingDays } from '../working-days';
import { parseClock } from '../clock';
import { HEADER_HEIGHT, SIDEBAR_COLLAPSED_WIDTH, SIDEBAR_WIDTH, type ZoomLevel } from './constants';
import type { GanttFilters } from './filters';
import { baseDayWidth, computeDisplayBounds, momentX, zoomedDayWidth, type TimeScale } from './geometry';
import { buildSectionBlocks, layoutBlock, verticalLayout, type BlockLayout, type GanttTask, type VerticalLayout } from './layout';

export interface GanttData {
  tasks: readonly Task[];
  sections: readonly Section[];
  exceptions: readonly RecurrenceException[];
  sickDays: readonly SickDay[];
  milestones: readonly Milestone[];
  dependencies: readonly TaskDependency[];
  settings: ProjectSettingsView;
}

export interface GanttViewOptions {
  zoom: ZoomLevel;
  zoomFactor: number;
  showNonWorkingHours: boolean;
  filters: GanttFilters;
  collapsedSections: ReadonlySet<Id>;
  sidebarCollapsed: boolean;
}

export interface ViewportSize {
  width: number;
  height: number;
}

export interface MilestoneMark {
  milestone: Milestone;
  dayIndex: number;
  x: number;
}

export interface GanttModel {
  workingDays: Date[];
  workingDayKeys: DateKey[];
  dayIndexMap: Map<DateKey, number>;
  workday: WorkdayBounds;
  scale: TimeScale;
  shownTasks: GanttTask[];
  layouts: BlockLayout[];
  vertical: VerticalLayout;
  sidebarWidth: number;
  gridWidth: number;
  /** Chart width, sidebar included, at least the visible width. */
  totalWidth: number;
  sickDayIndexes: Map<number, SickDay>;
  milestoneMarks: MilestoneMark[];
  titlesById: Map<number, string>;
}

/** Working days of the project window; memoised on the dates and weekdays, not on the view object. */
export function useWorkingDays(settings: ProjectSettingsView) {
  const start = settings.settings?.startDate ?? null;
  const end = settings.settings?.endDate ?? null;
  const excluded = settings.excludedDays.join(',');
  return useMemo(
    () => listWorkingDays(start, end, excluded === '' ? [] : excluded.split(',').map(Number)),
    [start, end, excluded],
  );
}

export function useGanttModel(data: GanttData, options: GanttViewOptions, viewport: ViewportSize): GanttModel {
  const { tasks, sections, exceptions, sickDays, milestones } = data;
  const { workingDays, workingDayKeys, dayIndexMap } = useWorkingDays(data.settings);
  const workingHours = data.settings.workingHours;
  const workday = useMemo(() => buildWorkdayBounds(workingHours), [workingHours]);

  const shownTasks = useMemo(
    () => expandRecurringTasks(tasks, workingDayKeys, exceptions) as GanttTask[],
    [tasks, workingDayKeys, exceptions],
  );
  const display = useMemo(
    () => computeDisplayBounds(tasks, workday, options.showNonWorkingHours),
    [tasks, workday, options.showNonWorkingHours],
  );

  const sidebarWidth = options.sidebarCollapsed ? SIDEBAR_COLLAPSED_WIDTH : SIDEBAR_WIDTH;
  // Only month zoom depends on the visible width; other levels ignore it so resizing costs nothing.
  const widthForMonth = options.zoom === 'month' ? viewport.width : 0;
  const base = useMemo(
    () => baseDayWidth({ zoom: options.zoom, tasks, dayIndexMap, display, visibleWidth: widthForMonth, sidebarWidth }),
    [options.zoom, tasks, dayIndexMap, display, widthForMonth, sidebarWidth],
  );
  const dayWidth = zoomedDayWidth(base, options.zoomFactor);
  const scale = useMemo<TimeScale>(() => ({ dayWidth, workday, display }), [dayWidth, workday, display]);

  const blocks = useMemo(
    () => buildSectionBlocks(sections, shownTasks, options.filters),
    [sections, shownTasks, options.filters],
  );
  const layouts = useMemo(() => blocks.map((block) => layoutBlock(block, scale, dayIndexMap)), [blocks, scale, dayIndexMap]);
  const availableHeight = Math.max(0, viewport.height - HEADER_HEIGHT);
  const vertical = useMemo(
    () => verticalLayout(layouts, options.collapsedSections, availableHeight),
    [layouts, options.collapsedSections, availableHeight],
  );

  const sickDayIndexes = useMemo(() => {
    const map = new Map<number, SickDay>();
    for (const sickDay of sickDays) {
      const index = dayIndexMap.get(normalizeDateKey(sickDay.date));
      if (index !== undefined) map.set(index, sickDay);
    }
    return map;
  }, [sickDays, dayIndexMap]);

  const milestoneMarks = useMemo(() => {
    const startByMilestone = new Map<string, string | null>();
    for (const task of tasks) {
      if (task.milestoneId != null && !startByMilestone.has(task.milestoneId)) startByMilestone.set(task.milestoneId, task.startTime);
    }
    const marks: MilestoneMark[] = [];
    for (const milestone of milestones) {
      const dayIndex = dayIndexMap.get(normalizeDateKey(milestone.date));
      if (dayIndex === undefined) continue;
      const minute = clampToWorkday(parseClock(startByMilestone.get(String(milestone.id))) ?? workday.dayStartMin, workday);
      marks.push({ milestone, dayIndex, x: momentX(scale, dayIndex, minute) });
    }
    return marks;
  }, [milestones, tasks, dayIndexMap, workday, scale]);

  // Stored tasks only: an occurrence id may equal another task's id.
  const titlesById = useMemo(() => new Map(tasks.map((task) => [task.id, task.title])), [tasks]);

  const gridWidth = dayWidth * workingDays.length;
  const totalWidth = Math.max(sidebarWidth + gridWidth, viewport.width);
  // One object per change of its parts, so the memoised layers of the chart skip unrelated renders.
  return useMemo(
    () => ({
      workingDays,
      workingDayKeys,
      dayIndexMap,
      workday,
      scale,
      shownTasks,
      layouts,
      vertical,
      sidebarWidth,
      gridWidth,
      totalWidth,
      sickDayIndexes,
      milestoneMarks,
      titlesById,
    }),
    [workingDays, workingDayKeys, dayIndexMap, workday, scale, shownTasks, layouts, vertical, sidebarWidth, gridWidth, totalWidth, sickDayIndexes, milestoneMarks, titlesById],
  );
}
