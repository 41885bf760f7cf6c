// The register as a spreadsheet: one sheet, a short header and one row per risk in the
// register's order. Values go in as plain text or number cells; a text that looks like a
// formula stays text, the writer never evaluates it.

import { format } from "date-fns";
import type { Workbook } from "exceljs";
import { loadExcel } from "../../planning/export/xlsx-workbook";
import type { Risk } from "../../records";

type ExcelModule = Awaited<ReturnType<typeof loadExcel>>;

export const RISKS_SHEET_NAME = "Matrice des Risques";

export const RISKS_XLSX_HEADERS = [
  "ID",
  "Titre du risque",
  "Catégorie",
  "Description",
  "Gravité (Avant)",
  "Probabilité (Avant)",
  "Niveau (Avant)",
  "Stratégie d'atténuation",
  "Gravité (Après)",
  "Probabilité (Après)",
  "Niveau (Après)",
  "Continuer?",
] as const;

export const RISKS_XLSX_WIDTHS = [5, 25, 15, 40, 15, 15, 12, 40, 15, 15, 12, 10] as const;

/** First row of the risks; row 5 holds the headers. */
export const FIRST_RISK_ROW = 6;

type CellValue = string | number;

/** A stored value as a cell: numbers stay numbers, everything else is text (missing → empty). */
function cellValue(value: unknown): CellValue {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (value === null || value === undefined) return "";
  return String(value);
}

/** The twelve cells of a risk, in column order. */
export function riskRowValues(risk: Risk): CellValue[] {
  return [
    risk.riskNumber,
    risk.title,
    risk.category,
    risk.description,
    risk.beforeSeverity,
    risk.beforeLikelihood,
    risk.beforeRiskLevel,
    risk.mitigationStrategy,
    risk.afterSeverity,
    risk.afterLikelihood,
    risk.afterRiskLevel,
    risk.canContinue,
  ].map(cellValue);
}

/** Fills a workbook with the register; pure apart from the library object it writes into. */
export function writeRisksWorkbook(ExcelJS: ExcelModule, risks: readonly Risk[], projectName: string | null | undefined, now: Date): Workbook {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet(RISKS_SHEET_NAME);

  sheet.mergeCells("A1:L1");
  const title = sheet.getCell("A1");
  title.value = "ANALYSE DE RISQUES";
  title.font = { bold: true, size: 14 };

  sheet.getCell("A2").value = "Projet";
  sheet.getCell("B2").value = projectName && projectName.trim() !== "" ? projectName : "TPI";
  sheet.getCell("A3").value = "Date d'export";
  sheet.getCell("B3").value = format(now, "dd/MM/yyyy HH:mm");

  const header = sheet.getRow(5);
  RISKS_XLSX_HEADERS.forEach((text, index) => {
    const cell = header.getCell(index + 1);
    cell.value = text;
    cell.font = { bold: true };
  });

  risks.forEach((risk, index) => {
    const row = sheet.getRow(FIRST_RISK_ROW + index);
    // Cell by cell: an array given to addRow would let the writer guess types from the values.
    riskRowValues(risk).forEach((value, column) => {
      row.getCell(column + 1).value = value;
    });
  });

  RISKS_XLSX_WIDTHS.forEach((width, index) => {
    sheet.getColumn(index + 1).width = width;
  });
  return workbook;
}

/** `Analyse_Risques_2025-03-10-14-05-09.xlsx`: the UTC moment, cut to seconds. */
export function risksWorkbookFileName(now: Date): string {
  return `Analyse_Risques_${now.toISOString().slice(0, 19).replace(/[T:]/g, "-")}.xlsx`;
}

/** The bytes of the register's workbook; loads the spreadsheet writer on first use. */
export async function buildRisksWorkbook(risks: readonly Risk[], projectName: string | null | undefined, now: Date): Promise<Uint8Array> {
  const ExcelJS = await loadExcel();
  const buffer = await writeRisksWorkbook(ExcelJS, risks, projectName, now).xlsx.writeBuffer();
  return new Uint8Array(buffer as ArrayBuffer);
}
