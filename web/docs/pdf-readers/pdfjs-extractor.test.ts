// @vitest-environment node
// pdf.js's Node build parses in-process (no worker); the browser build is the same code behind
// its module worker.
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { PDFDocument, type PDFFont, type PDFPage, StandardFonts } from "pdf-lib";
import { beforeAll, describe, expect, it } from "vitest";
import { createPdfjsExtractor } from "./pdfjs-extractor";
import { PdfReadError, readCriteriaPdf, readSpecificationPdf, UNREADABLE_PDF_MESSAGE } from "./read-pdf";

const extractor = createPdfjsExtractor({ getDocument }, { verbosity: 0 });

beforeAll(async () => {
  // Loading the worker module in-process lets pdf.js use it as its "fake" worker.
  // @ts-expect-error -- pdf.js ships no types for its worker module
  await import("pdfjs-dist/legacy/build/pdf.worker.mjs");
});

type Draw = [text: string, x: number, y: number];

async function makePdf(pages: Draw[][]): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font: PDFFont = await doc.embedFont(StandardFonts.Helvetica);
  for (const draws of pages) {
    const page: PDFPage = doc.addPage([595, 842]);
    for (const [text, x, y] of draws) page.drawText(text, { x, y, size: 10, font });
  }
  return doc.save();
}

/** Lines of text top to bottom at x 40, 16 points apart. */
function column(lines: string[], top = 800): Draw[] {
  return lines.map((line, i) => [line, 40, top - i * 16]);
}

describe("pdf.js extractor", () => {
  it("gives each page's items with their strings and positions", async () => {
    const bytes = await makePdf([[["Bonjour", 72, 700]], [["Période", 100.5, 650.25]]]);
    const doc = await extractor.open(bytes);
    try {
      expect(doc.pageCount).toBe(2);
      expect(await doc.pageItems(0)).toEqual([{ str: "Bonjour", x: 72, y: 700 }]);
      expect(await doc.pageItems(1)).toEqual([{ str: "Période", x: 100.5, y: 650.25 }]);
    } finally {
      await doc.destroy();
    }
  });

  it("leaves the caller's bytes intact", async () => {
    const bytes = await makePdf([[["Texte", 72, 700]]]);
    const copy = bytes.slice();
    await readCriteriaPdf(bytes, extractor);
    expect(bytes.byteLength).toBe(copy.byteLength);
    expect(Buffer.from(bytes).equals(Buffer.from(copy))).toBe(true);
  });
});

describe("readSpecificationPdf on a generated document", () => {
  it("pre-fills the fields from real PDF text", async () => {
    const bytes = await makePdf([
      [
        // Emitted right to left and on slightly different baselines: the line is rebuilt by x.
        ["Prénom : Marie Claire", 260, 700.3],
        ["Nom : Dupont", 150, 699.2],
        ["Candidat", 40, 700],
        ...column(
          [
            "Chef de projet Nom : Muller Prénom : Hans",
            "Expert 1 Nom : Rossi Prénom : Luca",
            "Expert 2 Nom : Favre Prénom : Anne",
            "Lieu de travail : Lausanne",
            "Orientation",
            "[x] 88612 Développement d'applications",
            "[ ] 88613 Informatique d'entreprise",
            "Période : 03.03.25 – 21.03.25",
            "Horaire : 07:30 - 11:50 12:45 - 17:00",
            "20 minutes pause matin, 15 minutes pause après-midi",
            "Nombre d'heures : 90",
            "Page 1 sur 2",
          ],
          670,
        ),
      ],
      column([
        "1 TITRE",
        "Suivi des stocks de l'atelier",
        "MATÉRIEL ET LOGICIEL À DISPOSITION",
        "PC portable, Visual Studio Code",
        "PRÉREQUIS",
        "Bases de TypeScript",
        "DESCRIPTIF DU PROJET",
        "Une application web pour suivre le stock.",
        "LIVRABLES",
      ]),
    ]);
    const result = await readSpecificationPdf(bytes, extractor);
    expect(result.data).toMatchObject({
      candidateName: "Marie Dupont",
      trainerName: "Hans Muller",
      expertName: "Luca Rossi",
      expert2Name: "Anne Favre",
      workplace: "Lausanne",
      orientation: "88612",
      startDate: "2025-03-03",
      endDate: "2025-03-21",
      schedule: "07:30 - 11:50 / 12:45 - 17:00",
      breakMorningDuration: 20,
      breakAfternoonDuration: 15,
      totalHours: 90,
      projectName: "Suivi des stocks de l'atelier",
      equipment: "PC portable, Visual Studio Code",
      prerequisites: "Bases de TypeScript",
      projectDescription: "Une application web pour suivre le stock.",
      companyName: null,
    });
    expect(result.filledFields).toHaveLength(16);
    expect(result.warnings).toEqual([]);
  });

  it("warns on a PDF that is not a cahier des charges", async () => {
    const result = await readSpecificationPdf(await makePdf([column(["Facture 42"])]), extractor);
    expect(result.filledFields).toEqual([]);
    expect(result.warnings).toEqual([
      "Aucune information n'a pu être extraite. Vérifiez que c'est bien un cahier des charges TPI.",
    ]);
  });
});

describe("readCriteriaPdf on a generated document", () => {
  it("reads the criteria, ignoring the codes repeated in the summary table", async () => {
    const criterion = (code: string, title: string, top: number): Draw[] => [
      [code, 40, top],
      [title, 110, top],
      ...column(
        ["Niveau de qualité 3", "Tout est documenté", "et vérifié.", "Niveau de qualité 2", "Presque."],
        top - 16,
      ),
    ];
    const bytes = await makePdf([
      [...criterion("A-12", "Planification du projet", 800), ...criterion("Doc-3", "Structure", 650)],
      [
        ...criterion("EP-1", "Présentation", 800),
        ...column(["Résumé", "A-12", "Niveau de qualité atteint"], 600),
        ["Doc-3", 300, 500],
      ],
    ]);
    const result = await readCriteriaPdf(bytes, extractor);
    expect(result.criteria.map((c) => [c.code, c.category, c.title, c.indicator, c.order])).toEqual([
      ["A-12", "dco", "Planification du projet", "Tout est documenté\net vérifié.", 0],
      ["Doc-3", "documentation", "Structure", "Tout est documenté\net vérifié.", 1],
      ["EP-1", "presentation", "Présentation", "Tout est documenté\net vérifié.", 2],
    ]);
    expect(result.summary).toEqual({ dco: 1, documentation: 1, presentation: 1, total: 3, totalMaxPoints: 9 });
  });
});

describe("unreadable files", () => {
  it.each([
    ["a truncated PDF", async () => (await makePdf([column(["A-1 Titre"])])).slice(0, 300)],
    ["bytes that are no PDF", async () => new TextEncoder().encode("Ceci n'est pas un PDF")],
    ["an empty file", async () => new Uint8Array()],
  ])("%s fails both readers with the French message", async (_, make) => {
    const bytes = await make();
    for (const read of [readSpecificationPdf, readCriteriaPdf]) {
      const failure = read(bytes, extractor);
      await expect(failure).rejects.toBeInstanceOf(PdfReadError);
      await expect(failure).rejects.toThrow(UNREADABLE_PDF_MESSAGE);
    }
  });
});
