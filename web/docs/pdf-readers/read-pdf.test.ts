import { afterEach, describe, expect, it, vi } from "vitest";
import { PdfReadError, readCriteriaPdf, readSpecificationPdf, UNREADABLE_PDF_MESSAGE } from "./read-pdf";
import type { PdfTextExtractor, PdfTextItem } from "./types";

const item = (str: string, x: number, y: number): PdfTextItem => ({ str, x, y });

/** An extractor over fixed pages; a page given as an Error fails when read. */
function fakeExtractor(pages: (PdfTextItem[] | Error)[]) {
  const destroy = vi.fn(async () => undefined);
  const extractor: PdfTextExtractor = {
    async open() {
      return {
        pageCount: pages.length,
        async pageItems(index) {
          const page = pages[index];
          if (page === undefined) throw new Error(`no page ${index}`);
          if (page instanceof Error) throw page;
          return page;
        },
        destroy,
      };
    },
  };
  return { extractor, destroy };
}

const failingOpen: PdfTextExtractor = {
  open: () => Promise.reject(new Error("Invalid PDF structure.")),
};

const criterionPage = (code: string, title: string) => [
  item(code, 40, 700),
  item(title, 120, 700),
  item("Niveau de qualité 3", 40, 680),
  item("Tout est fait.", 40, 660),
];

afterEach(() => vi.restoreAllMocks());

describe("both readers", () => {
  it.each([
    ["cahier des charges", readSpecificationPdf],
    ["criteria", readCriteriaPdf],
  ] as const)("%s reader: a document that cannot be opened fails with the French message", async (_, read) => {
    const failure = read(new Uint8Array([1, 2, 3]), failingOpen);
    await expect(failure).rejects.toBeInstanceOf(PdfReadError);
    await expect(failure).rejects.toThrow(UNREADABLE_PDF_MESSAGE);
  });

  it.each([
    ["cahier des charges", readSpecificationPdf],
    ["criteria", readCriteriaPdf],
  ] as const)("%s reader: destroys the document after reading", async (_, read) => {
    const { extractor, destroy } = fakeExtractor([criterionPage("A-1", "Titre")]);
    await read(new Uint8Array(), extractor);
    expect(destroy).toHaveBeenCalledTimes(1);
  });
});

describe("readSpecificationPdf", () => {
  it("fails as a whole when a page cannot be read, and still destroys the document", async () => {
    const { extractor, destroy } = fakeExtractor([
      [item("Candidat Nom : Dupont Prénom : Marie", 40, 700)],
      new Error("bad content stream"),
    ]);
    const failure = readSpecificationPdf(new Uint8Array(), extractor);
    await expect(failure).rejects.toBeInstanceOf(PdfReadError);
    await expect(failure).rejects.toThrow("Impossible de lire la page 2 du fichier PDF.");
    expect(destroy).toHaveBeenCalledTimes(1);
  });

  it("reads the pages in order into one text", async () => {
    const { extractor } = fakeExtractor([
      [item("TITRE", 40, 700)],
      [item("Suivi des stocks", 40, 700), item("MATÉRIEL", 40, 600)],
    ]);
    const result = await readSpecificationPdf(new Uint8Array(), extractor);
    expect(result.data.projectName).toBe("Suivi des stocks");
    expect(result.filledFields).toEqual(["Nom du projet"]);
  });
});

describe("readCriteriaPdf", () => {
  it("skips a page that cannot be read, logs it, and reads the others", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { extractor, destroy } = fakeExtractor([
      criterionPage("A-1", "Analyse"),
      new Error("bad content stream"),
      criterionPage("Doc-2", "Dossier"),
    ]);
    const result = await readCriteriaPdf(new Uint8Array(), extractor);
    expect(result.criteria.map((c) => [c.code, c.title, c.indicator])).toEqual([
      ["A-1", "Analyse", "Tout est fait."],
      ["Doc-2", "Dossier", "Tout est fait."],
    ]);
    expect(error).toHaveBeenCalledTimes(1);
    expect(String(error.mock.calls[0]?.[0])).toContain("Error processing page 2");
    expect(destroy).toHaveBeenCalledTimes(1);
  });

  it("joins the pages' lines so a criterion may continue on the next page", async () => {
    const { extractor } = fakeExtractor([
      [item("A-7", 40, 100), item("Tests", 120, 100)],
      [item("Niveau de qualité 3", 40, 800), item("Tous les tests passent.", 40, 780)],
    ]);
    const result = await readCriteriaPdf(new Uint8Array(), extractor);
    expect(result.criteria).toHaveLength(1);
    expect(result.criteria[0]).toMatchObject({ code: "A-7", title: "Tests", indicator: "Tous les tests passent." });
  });
});
