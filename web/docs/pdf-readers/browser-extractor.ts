import { getDocument, GlobalWorkerOptions } from "pdfjs-dist";
import workerUrl from "pdfjs-dist/build/pdf.worker.min.mjs?url";
import { createPdfjsExtractor } from "./pdfjs-extractor";

// Parsing runs in pdf.js's own module worker, served as a file of the build, so a large PDF
// never blocks the page.
GlobalWorkerOptions.workerSrc = workerUrl;

export const browserExtractor = createPdfjsExtractor({ getDocument });
