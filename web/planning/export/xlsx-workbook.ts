// Writes the planning's half-hour grid (xlsx-layout.ts) into an XLSX workbook.
// The spreadsheet writer is heavy, so it is loaded here on first use only.

import type { Borders, Cell, Fill, Workbook, Worksheet } from 'exceljs';
import type { PlanningExportData } from './export-data';
import { WORKBOOK_COLOURS } from './xlsx-colours';
import { buildXlsxLayout, FIRST_TASK_ROW, NOTE_LAST_COLUMN, type XlsxExportOptions, type XlsxLayout } from './xlsx-layout';

export const XLSX_MEDIA_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

type ExcelModule = typeof import('exceljs');

async function loadExcel(): Promise<ExcelModule> {
  const module = (await import('exceljs')) as ExcelModule & { default?: ExcelModule };
  // The browser bundle arrives as a CommonJS default export, the Node build as named exports.
  return module.default?.Workbook ? module.default : module;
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
const FILLED_CELL_BORDER: Partial<Borders> = { top: thinWhite, left: thinWhite, bottom: thinWhite, right: thinWhite };

/** Merges a range of one row, leaving a single cell alone (merging it would be refused). */
function mergeRow(sheet: Worksheet, row: number, first: number, last: number): Cell {
  if (last > first) sheet.mergeCells(row, first, row, last);
  return sheet.getCell(row, first);
}

/** Adds a medium right border to a cell, keeping the borders it has. */
function addSeparator(cell: Cell): void {
  cell.border = { ...(cell.border ?? {}), right: separator };
}

/** Fills an exceljs workbook from a layout; pure apart from the library object it writes into. */
export function writeXlsxLayout(ExcelJS: ExcelModule, layout: XlsxLayout): Workbook {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet(layout.sheetName, {
    views: [{ state: 'frozen', xSplit: 2, ySplit: 3, topLeftCell: 'C4', activeCell: 'C4' }],
  });

  sheet.getColumn(1).width = 40;
  sheet.getColumn(2).width = 10;
  for (const day of layout.days) {
    for (let column = day.firstColumn; column <= day.lastColumn; column += 1) sheet.getColumn(column).width = 3;
  }

  const note = mergeRow(sheet, 1, 1, NOTE_LAST_COLUMN);
  note.value = layout.note;
  note.font = { italic: true };
  // A merged cell clips its text: wrap the note over three lines so it can be read whole.
  note.alignment = { wrapText: true, vertical: 'top' };
  sheet.getRow(1).height = NOTE_ROW_HEIGHT;

  const legendTitle = sheet.getCell(2, 1);
  legendTitle.value = 'Légende :';
  legendTitle.font = { bold: true };
  for (const chip of layout.legend) {
    for (const column of [chip.column, chip.column + 1]) sheet.getCell(2, column).fill = solid(chip.colour);
    const cell = mergeRow(sheet, 2, chip.column, chip.column + 1);
    cell.value = chip.name;
    cell.font = { bold: true, size: 9, color: { argb: WORKBOOK_COLOURS.headerText } };
    cell.alignment = { horizontal: 'center', vertical: 'middle' };
  }

  const tasksHead = sheet.getCell(3, 1);
  tasksHead.value = 'Tâches';
  tasksHead.font = { bold: true };
  const timeHead = sheet.getCell(3, 2);
  timeHead.value = 'Temps';
  timeHead.font = { bold: true };
  timeHead.alignment = { horizontal: 'center' };

  if (layout.totalRow === null) return workbook;
  const totalRow = layout.totalRow;

  for (const day of layout.days) {
    const colour = day.sick ? WORKBOOK_COLOURS.sickDayHeader : WORKBOOK_COLOURS.dayHeader;
    for (let column = day.firstColumn; column <= day.lastColumn; column += 1) sheet.getCell(3, column).fill = solid(colour);
    const header = mergeRow(sheet, 3, day.firstColumn, day.lastColumn);
    header.value = day.header;
    header.font = { bold: true, color: { argb: WORKBOOK_COLOURS.headerText } };
    header.alignment = { horizontal: 'center', vertical: 'middle' };
    if (layout.daySeparators) addSeparator(sheet.getCell(3, day.lastColumn));
  }

  for (const row of layout.rows) {
    const title = sheet.getCell(row.row, 1);
    const time = sheet.getCell(row.row, 2);
    title.value = row.title;
    time.value = row.time;
    if (row.kind === 'milestone') {
      title.font = { color: { argb: WORKBOOK_COLOURS.milestoneText } };
      time.font = { color: { argb: WORKBOOK_COLOURS.milestoneText } };
      time.alignment = { horizontal: 'center' };
    } else {
      time.alignment = { horizontal: 'center', vertical: 'middle', wrapText: true };
      if (row.overtime) {
        time.font = { bold: true, color: { argb: WORKBOOK_COLOURS.overtimeText } };
        // Spreadsheet programs do not grow a row for wrapped text on opening.
        sheet.getRow(row.row).height = TWO_LINE_ROW_HEIGHT;
      }
    }
    for (const gridCell of row.cells) {
      const cell = sheet.getCell(row.row, gridCell.column);
      cell.fill = solid(gridCell.colour);
      if (gridCell.milestone) {
        cell.value = '❖';
        cell.font = { bold: true, color: { argb: WORKBOOK_COLOURS.milestoneText } };
        cell.alignment = { horizontal: 'center', vertical: 'middle' };
      } else {
        cell.border = { ...FILLED_CELL_BORDER };
      }
    }
  }

  // Hatch what nobody could work on, up to the empty row above the totals.
  for (const day of layout.days) {
    if (!day.sick) continue;
    for (let row = FIRST_TASK_ROW; row < totalRow; row += 1) {
      for (let column = day.firstColumn; column <= day.lastColumn; column += 1) {
        const cell = sheet.getCell(row, column);
        if (!cell.fill) cell.fill = SICK_PATTERN;
      }
    }
  }

  const totalLabel = sheet.getCell(totalRow, 1);
  totalLabel.value = 'Total';
  totalLabel.font = { bold: true };
  const totalTime = sheet.getCell(totalRow, 2);
  totalTime.value = layout.totalText;
  totalTime.font = { bold: true };
  totalTime.alignment = { horizontal: 'center' };
  for (const day of layout.days) {
    const cell = mergeRow(sheet, totalRow, day.firstColumn, day.lastColumn);
    cell.value = day.total.text;
    cell.alignment = { horizontal: 'center' };
    if (day.total.style === 'sick') cell.font = { bold: true, italic: true, color: { argb: WORKBOOK_COLOURS.greyText } };
    else if (day.total.style === 'overload') cell.font = { bold: true, color: { argb: WORKBOOK_COLOURS.overtimeText } };
    else cell.font = { bold: true };
  }

  if (layout.daySeparators) {
    for (const day of layout.days) {
      for (let row = FIRST_TASK_ROW; row <= totalRow; row += 1) addSeparator(sheet.getCell(row, day.lastColumn));
    }
  }
  return workbook;
}

/** Builds the workbook file of the planning: the bytes to save as `.xlsx`. */
export async function buildPlanningWorkbook(data: PlanningExportData, options: XlsxExportOptions): Promise<Uint8Array> {
  // Layout first: a planning the sheet cannot hold fails before the library is even loaded.
  const layout = buildXlsxLayout(data, options);
  const ExcelJS = await loadExcel();
  const buffer = await writeXlsxLayout(ExcelJS, layout).xlsx.writeBuffer();
  return new Uint8Array(buffer as ArrayBuffer);
}
