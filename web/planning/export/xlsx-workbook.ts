// Writes the planning's half-hour grid (xlsx-layout.ts) into an XLSX workbook.
// The spreadsheet writer is heavy, so it is loaded here on first use only.

import type { Alignment, Cell, Fill, Style, Workbook, Worksheet } from 'exceljs';
import type { PlanningExportData } from './export-data';
import { WORKBOOK_COLOURS } from './xlsx-colours';
import { buildXlsxLayout, NOTE_LAST_COLUMN, type XlsxExportOptions, type XlsxLayout } from './xlsx-layout';

export const XLSX_MEDIA_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

type ExcelModule = typeof import('exceljs');

let excelLoading: Promise<ExcelModule> | null = null;

/** The spreadsheet writer, fetched on the first export that needs it. */
export function loadExcel(): Promise<ExcelModule> {
  excelLoading ??= import('exceljs').then(
    (module: ExcelModule & { default?: ExcelModule }) =>
      // The browser bundle arrives as a CommonJS default export, the Node build as named exports.
      module.default?.Workbook ? module.default : module,
    (error: unknown) => {
      // A failed load (a dropped connection) may succeed on the next try.
      excelLoading = null;
      throw error;
    },
  );
  return excelLoading;
}

/** Starts loading the spreadsheet writer ahead of the export; failures are left to the export itself. */
export function preloadWorkbookWriter(): void {
  loadExcel().catch(() => {});
}

/** Row heights in points. */
const NOTE_ROW_HEIGHT = 45;
const TWO_LINE_ROW_HEIGHT = 30;

const solid = (argb: string): Fill => ({ type: 'pattern', pattern: 'solid', fgColor: { argb } });

const SICK_PATTERN: Fill = {
  type: 'pattern',
  pattern: 'darkGrid',
  fgColor: { argb: WORKBOOK_COLOURS.sickPatternForeground },
  bgColor: { argb: WORKBOOK_COLOURS.sickPatternBackground },
};

const thinWhite = { style: 'thin', color: { argb: WORKBOOK_COLOURS.cellBorder } } as const;
const separator = { style: 'medium', color: { argb: WORKBOOK_COLOURS.daySeparator } } as const;
const centred: Partial<Alignment> = { horizontal: 'center', vertical: 'middle' };

type CellStyle = Partial<Style>;

/**
 * One style object per distinct look, shared by every cell that has it. The
 * writer recognises a style object it has seen and skips re-encoding it, which
 * is most of the time spent on a large grid. Shared objects are never mutated:
 * each cell gets its complete style in one assignment.
 */
class SharedStyles {
  private readonly byKey = new Map<string, CellStyle>();

  get(key: string, make: () => CellStyle): CellStyle {
    let style = this.byKey.get(key);
    if (!style) {
      style = make();
      this.byKey.set(key, style);
    }
    return style;
  }
}

/** Merges a range of one row, leaving a single cell alone (merging it would be refused). */
function mergeRow(sheet: Worksheet, row: number, first: number, last: number): Cell {
  if (last > first) sheet.mergeCells(row, first, row, last);
  return sheet.getCell(row, first);
}

/** Gives every cell of a row range its style; `styleOf` is asked per column. */
function styleRange(sheet: Worksheet, row: number, first: number, last: number, styleOf: (column: number) => CellStyle): void {
  for (let column = first; column <= last; column += 1) sheet.getCell(row, column).style = styleOf(column);
}

/** Fills an exceljs workbook from a layout; pure apart from the library object it writes into. */
export function writeXlsxLayout(ExcelJS: ExcelModule, layout: XlsxLayout): Workbook {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet(layout.sheetName, {
    views: [{ state: 'frozen', xSplit: 2, ySplit: 3, topLeftCell: 'C4', activeCell: 'C4' }],
  });
  const styles = new SharedStyles();

  sheet.getColumn(1).width = 40;
  sheet.getColumn(2).width = 10;
  for (const day of layout.days) {
    for (let column = day.firstColumn; column <= day.lastColumn; column += 1) sheet.getColumn(column).width = 3;
  }

  // A merged cell clips its text: the note wraps over three lines so it can be read whole.
  mergeRow(sheet, 1, 1, NOTE_LAST_COLUMN).value = layout.note;
  const noteStyle: CellStyle = { font: { italic: true }, alignment: { wrapText: true, vertical: 'top' } };
  styleRange(sheet, 1, 1, NOTE_LAST_COLUMN, () => noteStyle);
  sheet.getRow(1).height = NOTE_ROW_HEIGHT;

  const bold: CellStyle = { font: { bold: true } };
  const boldCentred: CellStyle = { font: { bold: true }, alignment: { horizontal: 'center' } };
  const legendTitle = sheet.getCell(2, 1);
  legendTitle.value = 'Légende :';
  legendTitle.style = bold;
  for (const chip of layout.legend) {
    mergeRow(sheet, 2, chip.column, chip.column + 1).value = chip.name;
    const chipStyle = styles.get(`chip ${chip.colour}`, () => ({
      font: { bold: true, size: 9, color: { argb: WORKBOOK_COLOURS.headerText } },
      alignment: centred,
      fill: solid(chip.colour),
    }));
    styleRange(sheet, 2, chip.column, chip.column + 1, () => chipStyle);
  }

  const tasksHead = sheet.getCell(3, 1);
  tasksHead.value = 'Tâches';
  tasksHead.style = bold;
  const timeHead = sheet.getCell(3, 2);
  timeHead.value = 'Temps';
  timeHead.style = boldCentred;

  if (layout.totalRow === null) return workbook;
  const totalRow = layout.totalRow;

  // Day separators: a medium right edge on the last cell of every day.
  const dayEnds = new Set(layout.daySeparators ? layout.days.map((day) => day.lastColumn) : []);
  const withEdge = (base: CellStyle, column: number, key: string): CellStyle => {
    if (!dayEnds.has(column)) return base;
    return styles.get(`${key} |`, () => ({ ...base, border: { ...(base.border ?? {}), right: separator } }));
  };

  for (const day of layout.days) {
    mergeRow(sheet, 3, day.firstColumn, day.lastColumn).value = day.header;
    const key = `header ${day.sick}`;
    const header = styles.get(key, () => ({
      font: { bold: true, color: { argb: WORKBOOK_COLOURS.headerText } },
      alignment: centred,
      fill: solid(day.sick ? WORKBOOK_COLOURS.sickDayHeader : WORKBOOK_COLOURS.dayHeader),
    }));
    styleRange(sheet, 3, day.firstColumn, day.lastColumn, (column) => withEdge(header, column, key));
  }

  const milestoneText: CellStyle = { font: { color: { argb: WORKBOOK_COLOURS.milestoneText } } };
  const milestoneTime: CellStyle = { ...milestoneText, alignment: { horizontal: 'center' } };
  const time: CellStyle = { alignment: { horizontal: 'center', vertical: 'middle', wrapText: true } };
  const overtimeTime: CellStyle = { ...time, font: { bold: true, color: { argb: WORKBOOK_COLOURS.overtimeText } } };
  const milestoneMark: CellStyle = {
    font: { bold: true, color: { argb: WORKBOOK_COLOURS.milestoneText } },
    alignment: centred,
    fill: solid(WORKBOOK_COLOURS.milestoneCell),
  };
  const sickCell: CellStyle = { fill: SICK_PATTERN };
  const plainCell: CellStyle = {};
  const sickColumns = layout.days.filter((day) => day.sick);

  /** Hatch on sick days and separators on the cells of a row that hold no task time. */
  const styleEmptyGridCells = (row: number, taken: ReadonlySet<number>) => {
    for (const day of sickColumns) {
      for (let column = day.firstColumn; column <= day.lastColumn; column += 1) {
        if (!taken.has(column)) sheet.getCell(row, column).style = withEdge(sickCell, column, 'sick');
      }
    }
    for (const column of dayEnds) {
      if (!taken.has(column) && !sickColumns.some((day) => day.lastColumn === column)) {
        sheet.getCell(row, column).style = withEdge(plainCell, column, 'plain');
      }
    }
  };

  for (const row of layout.rows) {
    const title = sheet.getCell(row.row, 1);
    const duration = sheet.getCell(row.row, 2);
    title.value = row.title;
    duration.value = row.time;
    if (row.kind === 'milestone') {
      title.style = milestoneText;
      duration.style = milestoneTime;
    } else if (row.overtime) {
      duration.style = overtimeTime;
      // Spreadsheet programs do not grow a row for wrapped text on opening.
      sheet.getRow(row.row).height = TWO_LINE_ROW_HEIGHT;
    } else {
      duration.style = time;
    }
    const taken = new Set<number>();
    for (const gridCell of row.cells) {
      const cell = sheet.getCell(row.row, gridCell.column);
      taken.add(gridCell.column);
      if (gridCell.milestone) {
        cell.value = '❖';
        cell.style = withEdge(milestoneMark, gridCell.column, 'milestone');
      } else {
        const key = `task ${gridCell.colour}`;
        const taskCell = styles.get(key, () => ({
          fill: solid(gridCell.colour),
          border: { top: thinWhite, left: thinWhite, bottom: thinWhite, right: thinWhite },
        }));
        cell.style = withEdge(taskCell, gridCell.column, key);
      }
    }
    styleEmptyGridCells(row.row, taken);
  }
  // The empty row above the totals is hatched and separated too.
  styleEmptyGridCells(totalRow - 1, new Set());

  const totalLabel = sheet.getCell(totalRow, 1);
  totalLabel.value = 'Total';
  totalLabel.style = bold;
  const totalTime = sheet.getCell(totalRow, 2);
  totalTime.value = layout.totalText;
  totalTime.style = boldCentred;
  for (const day of layout.days) {
    mergeRow(sheet, totalRow, day.firstColumn, day.lastColumn).value = day.total.text;
    const key = `total ${day.total.style}`;
    const total = styles.get(key, () => {
      if (day.total.style === 'sick') {
        return { font: { bold: true, italic: true, color: { argb: WORKBOOK_COLOURS.greyText } }, alignment: { horizontal: 'center' } };
      }
      if (day.total.style === 'overload') {
        return { font: { bold: true, color: { argb: WORKBOOK_COLOURS.overtimeText } }, alignment: { horizontal: 'center' } };
      }
      return boldCentred;
    });
    styleRange(sheet, totalRow, day.firstColumn, day.lastColumn, (column) => withEdge(total, column, key));
  }
  return workbook;
}

/** Builds the workbook file of the planning: the bytes to save as `.xlsx`. */
export async function buildPlanningWorkbook(data: PlanningExportData, options: XlsxExportOptions): Promise<Uint8Array> {
  // Layout first: a planning the sheet cannot hold fails before the library is even loaded.
  const layout = buildXlsxLayout(data, options);
  const ExcelJS = await loadExcel();
  // The fastest compression level: a fifth less CPU on a large grid for a somewhat larger file.
  const buffer = await writeXlsxLayout(ExcelJS, layout).xlsx.writeBuffer({
    zip: { compression: 'DEFLATE', compressionOptions: { level: 1 } },
  });
  return new Uint8Array(buffer as ArrayBuffer);
}
