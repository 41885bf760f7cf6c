// Lays the planning out as a half-hour grid: which text, fill and total goes in
// which cell. No spreadsheet library here, so every rule is tested directly;
// xlsx-workbook.ts only writes this description.

import type { DateKey, Section, Task } from '../../records';
import { parseClock } from '../clock';
import { normalizeDateKey } from '../date-keys';
import { roundHalfUp } from '../rounding';
import { expandRecurringTasks, type ShownTask } from '../recurrence';
import { checkOvertime } from '../task-overflow';
import { buildWorkdayBounds, netCapacityOfBounds } from '../workday';
import { DEFAULT_EXCLUDED_DAYS, listWorkingDays } from '../working-days';
import type { PlanningExportData } from './export-data';
import { defaultSectionColour, sectionColour, WORKBOOK_COLOURS, type SectionColourChoices } from './xlsx-colours';

export const SLOT_MINUTES = 30;
/** Column C: the first cell of the first day and of the legend. */
export const FIRST_GRID_COLUMN = 3;
export const FIRST_TASK_ROW = 4;
/** The widest sheet the file format allows (column XFD). */
export const MAX_SHEET_COLUMNS = 16_384;
/** The note in row 1 is merged over A1:I1. */
export const NOTE_LAST_COLUMN = 9;
const SHEET_NAME_MAX_LENGTH = 31;
const FALLBACK_SHEET_NAME = 'Projet';

const WEEKDAY_NAMES = ['Dimanche', 'Lundi', 'Mardi', 'Mercredi', 'Jeudi', 'Vendredi', 'Samedi'] as const;

export interface XlsxExportOptions {
  colours: SectionColourChoices;
  daySeparators: boolean;
}

export interface XlsxLegendChip {
  name: string;
  colour: string;
  /** First of the chip's two merged columns. */
  column: number;
}

export interface XlsxDay {
  date: DateKey;
  header: string;
  sick: boolean;
  firstColumn: number;
  lastColumn: number;
  /** Minutes of work laid on the day (overtime of one-day tasks included). */
  load: number;
  /** What the total row shows under the day. */
  total: { text: string; style: 'sick' | 'load' | 'overload' | 'capacity' };
}

export interface XlsxGridCell {
  column: number;
  colour: string;
  /** The milestone mark "❖" instead of a plain task cell. */
  milestone: boolean;
}

export interface XlsxRow {
  row: number;
  kind: 'task' | 'milestone';
  /** Column A. */
  title: string;
  /** Column B. */
  time: string;
  /** A one-day task longer than what its day has left from its start. */
  overtime: boolean;
  cells: XlsxGridCell[];
}

export interface XlsxLayout {
  sheetName: string;
  slotsPerDay: number;
  /** Minutes after midnight at which each day's first cell starts. */
  firstSlotMinute: number;
  dayCapacity: number;
  note: string;
  legend: XlsxLegendChip[];
  days: XlsxDay[];
  rows: XlsxRow[];
  /** Sum of the task estimates (milestones left out). */
  totalMinutes: number;
  /** Column B of the total row. */
  totalText: string;
  /** Row of the totals; null when no task remains and only the three head rows are written. */
  totalRow: number | null;
  daySeparators: boolean;
  /** Right-most column written: the sheet's width. */
  lastColumn: number;
}

/** A grid the file format cannot hold; refused rather than saved cut short. */
export class WorkbookTooWideError extends Error {
  constructor(readonly columns: number) {
    super(`Le planning demande ${columns} colonnes ; une feuille en compte au plus ${MAX_SHEET_COLUMNS}.`);
    this.name = 'WorkbookTooWideError';
  }
}

/**
 * The workbook's duration form: "45min", "2h", "9h30". Minutes are whole in
 * the records; anything else is brought to the nearest minute first.
 */
export function formatWorkbookDuration(minutes: number): string {
  const total = Number.isFinite(minutes) ? Math.max(0, roundHalfUp(minutes)) : 0;
  if (total < 60) return `${total}min`;
  const hours = Math.floor(total / 60);
  const rest = total % 60;
  return rest === 0 ? `${hours}h` : `${hours}h${String(rest).padStart(2, '0')}`;
}

/**
 * The project name as a sheet name: the characters a sheet name may not hold
 * removed, no apostrophe at either end, at most 31 characters, and "Projet"
 * instead of an empty or reserved name.
 */
export function xlsxSheetName(projectName: string | null | undefined): string {
  let name = (projectName ?? '')
    // eslint-disable-next-line no-control-regex -- control characters cannot be written in the file's XML
    .replace(/[[\]*?\\:/\u0000-\u001f\u007f]/g, '')
    .trim();
  name = trimApostrophes(name);
  if (name.length > SHEET_NAME_MAX_LENGTH) {
    let cut = name.slice(0, SHEET_NAME_MAX_LENGTH);
    // Never keep half of a surrogate pair.
    if (/[\ud800-\udbff]$/.test(cut)) cut = cut.slice(0, -1);
    name = trimApostrophes(cut);
  }
  // "History" is reserved by spreadsheet programs, whatever its case.
  if (name === '' || name.toLowerCase() === 'history') return FALLBACK_SHEET_NAME;
  return name;
}

function trimApostrophes(name: string): string {
  return name.replace(/^['\s]+|['\s]+$/g, '');
}

function dayHeader(position: number, date: DateKey, weekday: number, sick: boolean): string {
  const [year, month, day] = date.split('-');
  const text = `Jour ${position + 1} ${day}.${month}.${year} ${WEEKDAY_NAMES[weekday]}`;
  return sick ? `${text} (Maladie)` : text;
}

function estimateOf(task: Pick<Task, 'estimatedMinutes'>): number {
  const value = task.estimatedMinutes;
  return typeof value === 'number' && Number.isFinite(value) ? Math.max(0, value) : 0;
}

type ExportTask = ShownTask<Task>;

/** Sections by `order`; tasks by `order`, then start date, within their section. */
function orderedRows(tasks: readonly ExportTask[], sections: readonly Section[]): ExportTask[] {
  const bySection = new Map<number, ExportTask[]>();
  const orphans: ExportTask[] = [];
  const known = new Set(sections.map((section) => section.id));
  for (const task of tasks) {
    const sectionId = task.sectionId as number | null | undefined;
    if (sectionId == null || !known.has(sectionId)) {
      orphans.push(task);
      continue;
    }
    const list = bySection.get(sectionId) ?? [];
    list.push(task);
    bySection.set(sectionId, list);
  }
  const byOrder = (a: ExportTask, b: ExportTask) =>
    (a.order ?? 0) - (b.order ?? 0) ||
    compareText(normalizeDateKey(a.startDate), normalizeDateKey(b.startDate)) ||
    a.id - b.id;
  const rows: ExportTask[] = [];
  for (const section of sortSections(sections)) rows.push(...(bySection.get(section.id) ?? []).sort(byOrder));
  // A task whose section is gone still belongs in the planning: it comes last rather than vanishing.
  rows.push(...orphans.sort(byOrder));
  return rows;
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

function sortSections(sections: readonly Section[]): Section[] {
  return [...sections].sort((a, b) => (a.order ?? 0) - (b.order ?? 0) || a.id - b.id);
}

interface DayListing {
  dates: DateKey[];
  weekdays: number[];
}

/**
 * Every date from `first` to `last` whose weekday is not excluded. Stops as
 * soon as the grid would outgrow the sheet, so absurd dates cost nothing.
 */
function listExportDays(first: DateKey, last: DateKey, excluded: ReadonlySet<number>, slotsPerDay: number): DayListing {
  const listing: DayListing = { dates: [], weekdays: [] };
  const everyWeekdayExcluded = [0, 1, 2, 3, 4, 5, 6].every((weekday) => excluded.has(weekday));
  if (first === '' || last === '' || last < first || everyWeekdayExcluded) return listing;
  const [y, m, d] = first.split('-').map(Number) as [number, number, number];
  for (let offset = 0; ; offset += 1) {
    const day = new Date(y, m - 1, d + offset);
    const key = normalizeDateKey(day);
    if (key > last) break;
    if (excluded.has(day.getDay())) continue;
    listing.dates.push(key);
    listing.weekdays.push(day.getDay());
    const columns = FIRST_GRID_COLUMN - 1 + listing.dates.length * slotsPerDay;
    if (columns > MAX_SHEET_COLUMNS) {
      throw new WorkbookTooWideError(columns);
    }
  }
  return listing;
}

export function buildXlsxLayout(data: PlanningExportData, options: XlsxExportOptions): XlsxLayout {
  const settings = data.settings;
  const workingHours = settings?.workingHours ?? null;
  const bounds = buildWorkdayBounds(workingHours);
  const dayCapacity = netCapacityOfBounds(bounds);
  const slotsPerDay = Math.max(1, Math.ceil(bounds.daySpanMin / SLOT_MINUTES));
  const firstSlotMinute = bounds.dayStartMin;
  const excludedDays = settings?.excludedDays ?? DEFAULT_EXCLUDED_DAYS;

  const note =
    `Chaque case correspond à 30min (${slotsPerDay} cases par jour, ${formatWorkbookDuration(dayCapacity)}` +
    ' de travail effectif hors pauses). Le symbole ❖ signifie un jalon (quality gate)';

  const sections = sortSections(data.sections);
  const legend: XlsxLegendChip[] = sections.map((section, index) => ({
    name: section.name,
    colour: sectionColour(section, options.colours),
    column: FIRST_GRID_COLUMN + 3 * index,
  }));
  const legendLastColumn = legend.length > 0 ? FIRST_GRID_COLUMN + 3 * (legend.length - 1) + 1 : 0;

  // Occurrences of daily tasks are laid on the project's working days, as on the chart.
  const projectDays = listWorkingDays(settings?.startDate, settings?.endDate, excludedDays).workingDayKeys;
  const tasks = expandRecurringTasks(data.tasks, projectDays, data.recurrenceExceptions).filter((task) => !task._isSkipped);

  const layout: XlsxLayout = {
    sheetName: xlsxSheetName(settings?.projectName),
    slotsPerDay,
    firstSlotMinute,
    dayCapacity,
    note,
    legend,
    days: [],
    rows: [],
    totalMinutes: 0,
    totalText: formatWorkbookDuration(0),
    totalRow: null,
    daySeparators: options.daySeparators,
    lastColumn: Math.max(2, NOTE_LAST_COLUMN, legendLastColumn),
  };
  checkWidth(layout.lastColumn);
  if (tasks.length === 0) return layout;

  let first = '';
  let last = '';
  for (const task of tasks) {
    const start = normalizeDateKey(task.startDate);
    const end = normalizeDateKey(task.endDate) || start;
    if (start !== '' && (first === '' || start < first)) first = start;
    if (end !== '' && (last === '' || end > last)) last = end;
  }
  const sickDates = new Set(data.sickDays.map((sick) => normalizeDateKey(sick.date)));
  const listing = listExportDays(first, last, new Set(excludedDays), slotsPerDay);
  const dayIndex = new Map<DateKey, number>();
  const loads: number[] = listing.dates.map(() => 0);
  listing.dates.forEach((date, index) => dayIndex.set(date, index));
  const isSick = listing.dates.map((date) => sickDates.has(date));
  const columnOf = (day: number, slot: number) => FIRST_GRID_COLUMN + day * slotsPerDay + slot;

  const startSlotOf = (startTime: string | null | undefined): number => {
    const minute = parseClock(startTime);
    if (minute === null) return 0;
    const slot = Math.floor((minute - firstSlotMinute) / SLOT_MINUTES);
    return Math.min(slotsPerDay - 1, Math.max(0, slot));
  };

  /** Index of the end date in the list, or of the latest listed day before it. */
  const lastDayIndex = (end: DateKey): number => {
    let low = 0;
    let high = listing.dates.length - 1;
    let found = -1;
    while (low <= high) {
      const mid = (low + high) >> 1;
      if ((listing.dates[mid] as DateKey) <= end) {
        found = mid;
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    return found;
  };

  const sectionById = new Map(data.sections.map((section) => [section.id, section]));
  let row = FIRST_TASK_ROW;
  for (const task of orderedRows(tasks, data.sections)) {
    const start = normalizeDateKey(task.startDate);
    const end = normalizeDateKey(task.endDate) || start;
    const startDay = dayIndex.get(start);
    const section = sectionById.get(task.sectionId as number);
    const colour = section ? sectionColour(section, options.colours) : defaultSectionColour(null);

    if (task.isMilestone) {
      const cells: XlsxGridCell[] =
        startDay === undefined ? [] : [
              {
                column: columnOf(startDay, startSlotOf(task.startTime)),
                colour: WORKBOOK_COLOURS.milestoneCell,
                milestone: true,
              },
            ];
      layout.rows.push({ row, kind: 'milestone', title: `❖ ${task.title}`, time: 'Jalon', overtime: false, cells });
      row += 1;
      continue;
    }

    const estimate = estimateOf(task);
    layout.totalMinutes += estimate;
    const oneDay = start !== '' && start === end;
    const overtime = oneDay ? checkOvertime(task.startTime, estimate, workingHours) : null;
    const time = overtime?.hasOvertime
      ? `${formatWorkbookDuration(estimate)} (+${formatWorkbookDuration(overtime.overtimeMinutes)} suppl.)`
      : formatWorkbookDuration(estimate);

    const cells: XlsxGridCell[] = [];
    if (startDay !== undefined) {
      let remainingCells = Math.ceil(estimate / SLOT_MINUTES);
      let remainingMinutes = estimate;
      const lastDay = lastDayIndex(end);
      let slot = startSlotOf(task.startTime);
      for (let day = startDay; remainingCells > 0 && day <= lastDay; day += 1, slot = 0) {
        // Nobody worked on a sick day: the task's time moves on to the next day.
        if (isSick[day]) continue;
        const filled = Math.min(remainingCells, slotsPerDay - slot);
        for (let offset = 0; offset < filled; offset += 1) {
          cells.push({ column: columnOf(day, slot + offset), colour, milestone: false });
        }
        const worked = Math.min(remainingMinutes, SLOT_MINUTES * filled);
        loads[day] = (loads[day] ?? 0) + worked;
        remainingMinutes -= worked;
        remainingCells -= filled;
      }
      if (overtime?.hasOvertime) loads[startDay] = (loads[startDay] ?? 0) + overtime.overtimeMinutes;
    }
    layout.rows.push({ row, kind: 'task', title: task.title, time, overtime: overtime?.hasOvertime ?? false, cells });
    row += 1;
  }

  layout.totalRow = row + 1;
  layout.totalText = formatWorkbookDuration(layout.totalMinutes);
  layout.days = listing.dates.map((date, index) => {
    const sick = isSick[index] ?? false;
    const load = loads[index] ?? 0;
    let total: XlsxDay['total'];
    if (sick) total = { text: '—', style: 'sick' };
    else if (load > 0) total = { text: formatWorkbookDuration(load), style: load > dayCapacity ? 'overload' : 'load' };
    else total = { text: formatWorkbookDuration(dayCapacity), style: 'capacity' };
    return {
      date,
      header: dayHeader(index, date, listing.weekdays[index] as number, sick),
      sick,
      firstColumn: columnOf(index, 0),
      lastColumn: columnOf(index, slotsPerDay - 1),
      load,
      total,
    };
  });
  const gridLastColumn = FIRST_GRID_COLUMN - 1 + layout.days.length * slotsPerDay;
  layout.lastColumn = Math.max(layout.lastColumn, gridLastColumn);
  checkWidth(layout.lastColumn);
  return layout;
}

function checkWidth(columns: number): void {
  if (columns > MAX_SHEET_COLUMNS) throw new WorkbookTooWideError(columns);
}
