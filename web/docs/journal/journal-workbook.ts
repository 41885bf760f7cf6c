// The journal as a spreadsheet: a title block, one row per entry in date order and a total.
// The layout is computed first (pure, tested on its own), then written with the spreadsheet
// writer, which is loaded on first use.

import { format } from "date-fns";
import { fr } from "date-fns/locale";
import type { Fill, Font, Style } from "exceljs";
import { parseDateKey } from "../../planning/date-keys";
import { loadExcel, XLSX_MEDIA_TYPE } from "../../planning/export/xlsx-workbook";
import { phaseLabelsFor } from "../../planning/vocabularies";
import type { JournalEntry } from "../../records";

export { XLSX_MEDIA_TYPE };

export const JOURNAL_SHEET_NAME = "Journal de travail";
export const JOURNAL_XLSX_HEADERS = [
  "Date",
  "Début",
  "Durée",
  "Phase",
  "Activité",
  "Difficultés / Problèmes",
  "Solutions",
  "Aide reçue",
] as const;
export const JOURNAL_XLSX_WIDTHS = [14, 10, 12, 16, 45, 35, 30, 20] as const;
export const HEADER_ROW = 5;
export const FIRST_ENTRY_ROW = 6;

const COLOURS = {
  exportedAt: "FF888888",
  headerFill: "FF4A4A4A",
  headerText: "FFFFFFFF",
  stripe: "FFF5F5F5",
  total: "FFEDEDED",
} as const;

export interface JournalSheetSettings {
  projectName?: string | null;
  candidateName?: string | null;
  methodology?: string | null;
}

export interface JournalSheetLayout {
  title: string;
  project: string | null;
  candidate: string | null;
  exportedAt: string;
  /** One row of eight texts per entry, sorted by date then start time. */
  rows: string[][];
  total: { minutes: number; duration: string; count: string };
}

/**
 * Cells that a spreadsheet program could read as a formula or a command (=, +, -, @, tab,
 * carriage return first) get an apostrophe in front, so user text is only ever shown.
 */
export function guardFormula(text: string): string {
  return /^[=+\-@\t\r]/.test(text) ? `'${text}` : text;
}

/** "45 min", "2 h", "1 h 30". */
export function workbookDuration(minutes: number): string {
  if (minutes < 60) return `${minutes} min`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${hours} h` : `${hours} h ${String(rest).padStart(2, "0")}`;
}

const orDash = (text: string | null | undefined) => (text && text !== "" ? text : "—");

function sortedByDay(entries: readonly JournalEntry[]): JournalEntry[] {
  const textOrder = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
  return [...entries].sort((a, b) => textOrder(a.date, b.date) || textOrder(a.startTime ?? "", b.startTime ?? ""));
}

export function journalSheetLayout(entries: readonly JournalEntry[], settings: JournalSheetSettings | null | undefined, now: Date): JournalSheetLayout {
  const labels = phaseLabelsFor(settings?.methodology);
  const rows = sortedByDay(entries).map((entry) => {
    const day = parseDateKey(entry.date);
    const troubles = [entry.difficulties, entry.problems].filter((text): text is string => !!text && text !== "").join(" | ");
    return [
      day ? format(day, "EEE dd.MM", { locale: fr }) : entry.date,
      orDash(entry.startTime),
      workbookDuration(entry.durationMinutes),
      entry.phase ? (labels[entry.phase] ?? entry.phase) : "—",
      guardFormula(entry.content),
      guardFormula(orDash(troubles)),
      guardFormula(orDash(entry.solutions)),
      guardFormula(orDash(entry.helpReceived)),
    ];
  });
  let minutes = 0;
  for (const entry of entries) minutes += entry.durationMinutes;
  const project = settings?.projectName?.trim();
  const candidate = settings?.candidateName?.trim();
  return {
    title: "Journal de travail TPI",
    project: project ? guardFormula(`Projet : ${project}`) : null,
    candidate: candidate ? guardFormula(`Candidat : ${candidate}`) : null,
    exportedAt: `Exporté le ${format(now, "dd/MM/yyyy HH:mm")}`,
    rows,
    total: { minutes, duration: workbookDuration(minutes), count: `${entries.length} entrées` },
  };
}

const solid = (argb: string): Fill => ({ type: "pattern", pattern: "solid", fgColor: { argb } });
const COLUMNS = JOURNAL_XLSX_HEADERS.length;

/** The workbook file's bytes. */
export async function buildJournalWorkbook(
  entries: readonly JournalEntry[],
  settings: JournalSheetSettings | null | undefined,
  now: Date,
): Promise<Uint8Array> {
  const layout = journalSheetLayout(entries, settings, now);
  const excel = await loadExcel();
  const workbook = new excel.Workbook();
  workbook.created = now;
  const sheet = workbook.addWorksheet(JOURNAL_SHEET_NAME, {
    views: [{ state: "frozen", xSplit: 0, ySplit: HEADER_ROW, topLeftCell: `A${FIRST_ENTRY_ROW}`, activeCell: `A${FIRST_ENTRY_ROW}` }],
  });
  JOURNAL_XLSX_WIDTHS.forEach((width, index) => {
    sheet.getColumn(index + 1).width = width;
  });

  sheet.mergeCells(1, 1, 1, COLUMNS);
  const title = sheet.getCell(1, 1);
  title.value = layout.title;
  title.font = { bold: true, size: 14 };
  const small: Partial<Font> = { size: 10 };
  if (layout.project) Object.assign(sheet.getCell("A2"), { value: layout.project, font: small });
  if (layout.candidate) Object.assign(sheet.getCell("D2"), { value: layout.candidate, font: small });
  Object.assign(sheet.getCell("A3"), { value: layout.exportedAt, font: { italic: true, color: { argb: COLOURS.exportedAt } } });

  const header: Partial<Style> = {
    font: { bold: true, color: { argb: COLOURS.headerText } },
    fill: solid(COLOURS.headerFill),
    alignment: { vertical: "middle" },
  };
  JOURNAL_XLSX_HEADERS.forEach((text, index) => {
    const cell = sheet.getCell(HEADER_ROW, index + 1);
    cell.value = text;
    cell.style = header;
  });

  // One style object per look, shared by the cells that have it.
  const wrapTop = { wrapText: true, vertical: "top" } as const;
  const plain: Partial<Style> = {};
  const text: Partial<Style> = { alignment: wrapTop };
  const stripe: Partial<Style> = { fill: solid(COLOURS.stripe) };
  const stripeText: Partial<Style> = { fill: solid(COLOURS.stripe), alignment: wrapTop };
  layout.rows.forEach((values, index) => {
    const striped = index % 2 === 1;
    const row = sheet.getRow(FIRST_ENTRY_ROW + index);
    values.forEach((value, column) => {
      const cell = row.getCell(column + 1);
      cell.value = value;
      const wraps = column >= 4;
      cell.style = striped ? (wraps ? stripeText : stripe) : wraps ? text : plain;
    });
  });

  const totalRow = sheet.getRow(FIRST_ENTRY_ROW + layout.rows.length);
  const totalStyle: Partial<Style> = { font: { bold: true }, fill: solid(COLOURS.total) };
  for (let column = 1; column <= COLUMNS; column += 1) totalRow.getCell(column).style = totalStyle;
  totalRow.getCell(1).value = "Total";
  totalRow.getCell(3).value = layout.total.duration;
  totalRow.getCell(4).value = layout.total.count;

  return new Uint8Array(await workbook.xlsx.writeBuffer());
}

/** `TPI_Journal_` + the local day + `.xlsx`. */
export function journalWorkbookFileName(now: Date): string {
  return `TPI_Journal_${format(now, "yyyy-MM-dd")}.xlsx`;
}
