// @vitest-environment node
// The layout is checked as texts; the written file is read back by openpyxl (styles) and
// LibreOffice (values as a spreadsheet program shows them), which share no code with the writer.

import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { libreOfficeCsv, openpyxlDump, type WorkbookDump } from "../../planning/testing/office-readers";
import type { JournalEntry } from "../../records";
import { buildJournalWorkbook, guardFormula, journalSheetLayout, journalWorkbookFileName, workbookDuration } from "./journal-workbook";

const READERS_TIMEOUT_MS = 300_000;

let nextId = 1;
function entry(date: string, startTime: string | null, durationMinutes: number, more: Partial<JournalEntry> = {}): JournalEntry {
  return {
    id: nextId++,
    date,
    content: `Activité du ${date}`,
    durationMinutes,
    startTime,
    phase: null,
    difficulties: null,
    problems: null,
    solutions: null,
    nextSteps: null,
    helpReceived: null,
    visaChecked: false,
    visaDate: null,
    ...more,
  };
}

const now = new Date(2026, 2, 6, 17, 5);
const settings = { projectName: "Gestion des comptes", candidateName: "Léa Muster", methodology: "hermes" };

// Received newest first, as the service sends them.
const entries: JournalEntry[] = [
  entry("2026-03-03", "13:00", 90, { phase: "realisation", difficulties: "Accès VPN", problems: "Build cassé", solutions: "Cache vidé", helpReceived: "Formateur" }),
  entry("2026-03-03", null, 45, { phase: "decider", content: "=HYPERLINK(\"http://x\")" }),
  entry("2026-03-03", "08:00", 120, { phase: "inconnue", problems: "Seulement un problème", nextSteps: "pas exporté", visaChecked: true }),
  entry("2026-03-02", "09:30", 60, { content: "+41 79 000 00 00", helpReceived: "@collègue" }),
];

describe("journal sheet layout", () => {
  it("sorts by date then start time (none first) and fills each column", () => {
    const layout = journalSheetLayout(entries, settings, now);
    expect(layout.rows).toEqual([
      ["lun. 02.03", "09:30", "1 h", "—", "'+41 79 000 00 00", "—", "—", "'@collègue"],
      ["mar. 03.03", "—", "45 min", "decider", "'=HYPERLINK(\"http://x\")", "—", "—", "—"],
      ["mar. 03.03", "08:00", "2 h", "inconnue", "Activité du 2026-03-03", "Seulement un problème", "—", "—"],
      ["mar. 03.03", "13:00", "1 h 30", "Réalisation", "Activité du 2026-03-03", "Accès VPN | Build cassé", "Cache vidé", "Formateur"],
    ]);
    expect(layout.total).toEqual({ minutes: 315, duration: "5 h 15", count: "4 entrées" });
    expect(layout.project).toBe("Projet : Gestion des comptes");
    expect(layout.candidate).toBe("Candidat : Léa Muster");
    expect(layout.exportedAt).toBe("Exporté le 06/03/2026 17:05");
  });

  it("labels the phases of the project's own methodology", () => {
    const layout = journalSheetLayout([entry("2026-03-02", null, 30, { phase: "decider" })], { methodology: "iperka" }, now);
    expect(layout.rows[0]![3]).toBe("Décider");
    expect(layout.project).toBeNull();
    expect(layout.candidate).toBeNull();
  });

  it.each([
    { text: "=1+1", guarded: "'=1+1" },
    { text: "+1", guarded: "'+1" },
    { text: "-2", guarded: "'-2" },
    { text: "@SUM(A1)", guarded: "'@SUM(A1)" },
    { text: "\tcmd", guarded: "'\tcmd" },
    { text: "\rcmd", guarded: "'\rcmd" },
    { text: " =1", guarded: " =1" },
    { text: "Résultat = 2", guarded: "Résultat = 2" },
  ])("guards $text", ({ text, guarded }) => {
    expect(guardFormula(text)).toBe(guarded);
  });

  it.each([
    { minutes: 45, text: "45 min" },
    { minutes: 60, text: "1 h" },
    { minutes: 90, text: "1 h 30" },
    { minutes: 120, text: "2 h" },
    { minutes: 125, text: "2 h 05" },
  ])("duration $minutes min reads $text", ({ minutes, text }) => {
    expect(workbookDuration(minutes)).toBe(text);
  });

  it("names the file after the local day", () => {
    expect(journalWorkbookFileName(now)).toBe("TPI_Journal_2026-03-06.xlsx");
  });
});

describe("journal workbook file", () => {
  let dir: string;
  let file: string;
  let dump: WorkbookDump;
  let csv: string[][];

  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), "journal-xlsx-"));
    file = join(dir, "journal.xlsx");
    await writeFile(file, await buildJournalWorkbook(entries, settings, now));
    dump = (await openpyxlDump([file])).get("journal.xlsx")!;
    csv = (await libreOfficeCsv([file])).get("journal.xlsx")!;
  }, READERS_TIMEOUT_MS);

  afterAll(async () => {
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it("lays out the title block, headers and frozen panes", () => {
    expect(dump.sheetNames).toEqual(["Journal de travail"]);
    expect(dump.merged).toEqual(["A1:H1"]);
    expect(dump.freezePanes).toBe("A6");
    expect(dump.cells.A1).toMatchObject({ value: "Journal de travail TPI", font: { bold: true, size: 14 } });
    expect(dump.cells.A2).toMatchObject({ value: "Projet : Gestion des comptes", font: { size: 10 } });
    expect(dump.cells.D2).toMatchObject({ value: "Candidat : Léa Muster", font: { size: 10 } });
    expect(dump.cells.A3).toMatchObject({ value: "Exporté le 06/03/2026 17:05", font: { italic: true, color: "FF888888" } });
    const headers = ["A", "B", "C", "D", "E", "F", "G", "H"].map((column) => dump.cells[`${column}5`]);
    expect(headers.map((cell) => cell?.value)).toEqual(["Date", "Début", "Durée", "Phase", "Activité", "Difficultés / Problèmes", "Solutions", "Aide reçue"]);
    for (const cell of headers) {
      expect(cell).toMatchObject({ font: { bold: true, color: "FFFFFFFF" }, fill: { pattern: "solid", fg: "FF4A4A4A" }, alignment: { vertical: "center" } });
    }
    expect(dump.columns.map(([, , width]) => width)).toEqual([14, 10, 12, 16, 45, 35, 30, 20]);
  });

  it("stripes every second entry row, wraps the texts and closes with the total", () => {
    expect(dump.cells.A6?.fill).toBeUndefined();
    expect(dump.cells.A7?.fill).toEqual({ pattern: "solid", fg: "FFF5F5F5", bg: expect.anything() });
    expect(dump.cells.H7?.fill?.fg).toBe("FFF5F5F5");
    expect(dump.cells.A8?.fill).toBeUndefined();
    expect(dump.cells.H9?.fill?.fg).toBe("FFF5F5F5");
    expect(dump.cells.E6?.alignment).toMatchObject({ vertical: "top", wrap: true });
    expect(dump.cells.H9?.alignment).toMatchObject({ vertical: "top", wrap: true });
    expect(dump.cells.D6?.alignment).toBeUndefined();
    expect(dump.cells.A10).toMatchObject({ value: "Total", font: { bold: true }, fill: { fg: "FFEDEDED" } });
    expect(dump.cells.C10?.value).toBe("5 h 15");
    expect(dump.cells.D10?.value).toBe("4 entrées");
    expect(dump.cells.H10).toMatchObject({ font: { bold: true }, fill: { fg: "FFEDEDED" } });
    expect(dump.maxRow).toBe(10);
  });

  it("keeps a text that starts like a formula as text", () => {
    expect(csv[6]![4]).toBe("'=HYPERLINK(\"http://x\")");
    expect(csv[5]![4]).toBe("'+41 79 000 00 00");
    expect(csv[9]!.slice(0, 4)).toEqual(["Total", "", "5 h 15", "4 entrées"]);
  });
});
