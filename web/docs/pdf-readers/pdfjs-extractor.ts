import type { PdfDocumentText, PdfTextExtractor, PdfTextItem } from "./types";

/** The part of pdf.js the extractor uses (the browser build and the Node "legacy" build alike). */
export interface PdfjsLibrary {
  getDocument(params: {
    data: Uint8Array;
    isEvalSupported: boolean;
    verbosity?: number;
  }): {
    promise: Promise<PdfjsDocument>;
    destroy(): Promise<void>;
  };
}

interface PdfjsDocument {
  numPages: number;
  getPage(pageNumber: number): Promise<PdfjsPage>;
  destroy(): Promise<void>;
}

interface PdfjsPage {
  streamTextContent(): ReadableStream<{ items: readonly object[] }>;
  cleanup(): boolean | void;
}

/**
 * The page's text items, read from pdf.js's stream with a plain reader: its own getTextContent
 * iterates the stream with `for await`, which WebKit's ReadableStream does not support.
 */
async function readTextItems(page: PdfjsPage): Promise<object[]> {
  const reader = page.streamTextContent().getReader();
  const items: object[] = [];
  for (;;) {
    const { value, done } = await reader.read();
    if (done) return items;
    for (const item of value.items) items.push(item);
  }
}

function toTextItem(item: object): PdfTextItem | null {
  // Marked-content entries carry no string.
  if (!("str" in item) || !("transform" in item)) return null;
  const { str, transform } = item as { str: unknown; transform: unknown };
  if (typeof str !== "string" || !Array.isArray(transform)) return null;
  const [, , , , x, y] = transform as number[];
  return { str, x: x ?? 0, y: y ?? 0 };
}

/** Text extraction through pdf.js; the library decides where the parsing runs (its worker). */
export function createPdfjsExtractor(
  lib: PdfjsLibrary,
  options: { verbosity?: number } = {},
): PdfTextExtractor {
  return {
    async open(bytes) {
      // pdf.js hands its buffer over to the worker: give it a copy so the caller's bytes survive.
      const task = lib.getDocument({
        data: bytes.slice(),
        isEvalSupported: false,
        ...(options.verbosity === undefined ? {} : { verbosity: options.verbosity }),
      });
      let doc: PdfjsDocument;
      try {
        doc = await task.promise;
      } catch (error) {
        await task.destroy().catch(() => undefined);
        throw error;
      }
      const text: PdfDocumentText = {
        pageCount: doc.numPages,
        async pageItems(index) {
          const page = await doc.getPage(index + 1);
          try {
            const items = await readTextItems(page);
            return items.map(toTextItem).filter((i): i is PdfTextItem => i !== null);
          } finally {
            page.cleanup();
          }
        },
        destroy: () => doc.destroy(),
      };
      return text;
    },
  };
}
