import { readCriteriaLines } from "./criteria-rules";
import { readSpecificationText } from "./specification-rules";
import { criteriaPageLines, specificationText } from "./text-lines";
import type {
  CriteriaReadResult,
  PdfDocumentText,
  PdfTextExtractor,
  PdfTextItem,
  SpecificationReadResult,
} from "./types";

export const UNREADABLE_PDF_MESSAGE =
  "Impossible de lire le fichier PDF. Vérifiez qu'il s'agit d'un PDF valide.";

/** A PDF the readers could not read; `cause` keeps the extractor's own error. */
export class PdfReadError extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = "PdfReadError";
  }
}

/** pdf.js is large: it is loaded with the first PDF read, never with the page. */
const lazyBrowserExtractor: PdfTextExtractor = {
  async open(bytes) {
    const { browserExtractor } = await import("./browser-extractor");
    return browserExtractor.open(bytes);
  },
};

async function openDocument(
  extractor: PdfTextExtractor,
  bytes: Uint8Array,
): Promise<PdfDocumentText> {
  try {
    return await extractor.open(bytes);
  } catch (error) {
    throw new PdfReadError(UNREADABLE_PDF_MESSAGE, { cause: error });
  }
}

async function withDocument<T>(
  extractor: PdfTextExtractor,
  bytes: Uint8Array,
  read: (doc: PdfDocumentText) => Promise<T>,
): Promise<T> {
  const doc = await openDocument(extractor, bytes);
  try {
    return await read(doc);
  } finally {
    await doc.destroy().catch((error: unknown) => {
      console.warn("PDF document cleanup failed:", error);
    });
  }
}

/** Reads the candidate's cahier des charges; fails when any page cannot be read. */
export function readSpecificationPdf(
  bytes: Uint8Array,
  extractor: PdfTextExtractor = lazyBrowserExtractor,
): Promise<SpecificationReadResult> {
  return withDocument(extractor, bytes, async (doc) => {
    const pages: PdfTextItem[][] = [];
    for (let i = 0; i < doc.pageCount; i++) {
      try {
        pages.push(await doc.pageItems(i));
      } catch (error) {
        throw new PdfReadError(`Impossible de lire la page ${i + 1} du fichier PDF.`, {
          cause: error,
        });
      }
    }
    return readSpecificationText(specificationText(pages));
  });
}

/** Reads the official evaluation criteria; a page that cannot be read is skipped. */
export function readCriteriaPdf(
  bytes: Uint8Array,
  extractor: PdfTextExtractor = lazyBrowserExtractor,
): Promise<CriteriaReadResult> {
  return withDocument(extractor, bytes, async (doc) => {
    const lines: string[] = [];
    for (let i = 0; i < doc.pageCount; i++) {
      try {
        lines.push(...criteriaPageLines(await doc.pageItems(i)));
      } catch (error) {
        console.error(`Error processing page ${i + 1}:`, error);
      }
    }
    return readCriteriaLines(lines);
  });
}
