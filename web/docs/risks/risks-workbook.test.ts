// @vitest-environment node
import ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import type { Risk } from "../../records";
import { buildRisksWorkbook, risksWorkbookFileName, RISKS_XLSX_HEADERS } from "./risks-workbook";

const risks: Risk[] = [
  {
    id: 7,
    riskNumber: "R-3",
    title: "=1+1",
    category: "Conformité/LPD",
    description: null,
    beforeSeverity: "Intolérable",
    beforeLikelihood: "Possible",
    beforeRiskLevel: "EXTREME",
    mitigationStrategy: "Sauvegardes « quotidiennes »",
    afterSeverity: "Tolérable",
    afterLikelihood: "Improbable",
    afterRiskLevel: "MEDIUM",
    canContinue: "Non",
  },
  {
    id: 2,
    riskNumber: 12,
    title: "0042",
    category: "Technique",
    description: "@SUM(A1)",
    beforeSeverity: "Acceptable",
    beforeLikelihood: "Improbable",
    beforeRiskLevel: "LOW",
    mitigationStrategy: null,
    afterSeverity: "Acceptable",
    afterLikelihood: "Improbable",
    afterRiskLevel: "LOW",
    canContinue: "Oui",
  },
];

async function readBack(bytes: Uint8Array) {
  const book = new ExcelJS.Workbook();
  await book.xlsx.load(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer);
  return book;
}

describe("the register's workbook", () => {
  it("lays out the header, the column titles and one row per risk in order", async () => {
    // 14:05 local time on 10 March 2025.
    const now = new Date(2025, 2, 10, 14, 5, 9);
    const book = await readBack(await buildRisksWorkbook(risks, "Gestion AD", now));
    expect(book.worksheets.map((sheet) => sheet.name)).toEqual(["Matrice des Risques"]);
    const sheet = book.getWorksheet("Matrice des Risques")!;

    expect(sheet.model.merges).toEqual(["A1:L1"]);
    expect(sheet.getCell("A1").value).toBe("ANALYSE DE RISQUES");
    expect(sheet.getCell("A1").font).toMatchObject({ bold: true, size: 14 });
    expect(sheet.getCell("A2").value).toBe("Projet");
    expect(sheet.getCell("B2").value).toBe("Gestion AD");
    expect(sheet.getCell("A3").value).toBe("Date d'export");
    expect(sheet.getCell("B3").value).toBe("10/03/2025 14:05");
    expect(sheet.getRow(4).cellCount).toBe(0);

    const header = sheet.getRow(5);
    expect(RISKS_XLSX_HEADERS.map((_, i) => header.getCell(i + 1).value)).toEqual([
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
    ]);
    for (let column = 1; column <= 12; column += 1) expect(header.getCell(column).font?.bold).toBe(true);

    const values = (row: number) => Array.from({ length: 12 }, (_, i) => sheet.getRow(row).getCell(i + 1).value);
    expect(values(6)).toEqual([
      "R-3",
      "=1+1",
      "Conformité/LPD",
      "",
      "Intolérable",
      "Possible",
      "EXTREME",
      "Sauvegardes « quotidiennes »",
      "Tolérable",
      "Improbable",
      "MEDIUM",
      "Non",
    ]);
    expect(values(7)).toEqual([12, "0042", "Technique", "@SUM(A1)", "Acceptable", "Improbable", "LOW", "", "Acceptable", "Improbable", "LOW", "Oui"]);
    expect(sheet.rowCount).toBe(7);
    // Data rows carry no styling.
    expect(sheet.getCell("B6").font).toBeUndefined();

    const widths = Array.from({ length: 12 }, (_, i) => sheet.getColumn(i + 1).width);
    expect(widths).toEqual([5, 25, 15, 40, 15, 15, 12, 40, 15, 15, 12, 10]);
  });

  it("writes a formula-looking title as text, and numbers as numbers", async () => {
    const sheet = (await readBack(await buildRisksWorkbook(risks, null, new Date()))).worksheets[0]!;
    const title = sheet.getCell("B6");
    expect(title.type).toBe(ExcelJS.ValueType.String);
    expect(title.formula).toBeUndefined();
    expect(sheet.getCell("D7").type).toBe(ExcelJS.ValueType.String);
    expect(sheet.getCell("B7").value).toBe("0042");
    expect(sheet.getCell("A7").type).toBe(ExcelJS.ValueType.Number);
  });

  it.each([null, undefined, "", "   "])("names the project TPI when it has no name (%j)", async (name) => {
    const sheet = (await readBack(await buildRisksWorkbook([], name, new Date()))).worksheets[0]!;
    expect(sheet.getCell("B2").value).toBe("TPI");
    // An empty register still has its header.
    expect(sheet.getCell("L5").value).toBe("Continuer?");
    expect(sheet.rowCount).toBe(5);
  });
});

it.each([
  ["2025-03-10T14:05:09.734Z", "Analyse_Risques_2025-03-10-14-05-09.xlsx"],
  ["2025-12-31T23:59:59.999Z", "Analyse_Risques_2025-12-31-23-59-59.xlsx"],
])("names the file after the UTC moment %s", (moment, name) => {
  expect(risksWorkbookFileName(new Date(moment))).toBe(name);
});
