// Readers of the official TPI PDFs (cahier des charges and evaluation criteria). The rules
// work on text items; pdf.js is only loaded when a PDF is actually read.
export type {
  CriteriaReadResult,
  CriteriaSummary,
  ImportedCriterion,
  PdfDocumentText,
  PdfTextExtractor,
  PdfTextItem,
  SpecificationData,
  SpecificationReadResult,
} from "./types";
export {
  PdfReadError,
  readCriteriaPdf,
  readSpecificationPdf,
  UNREADABLE_PDF_MESSAGE,
} from "./read-pdf";
export { NOTHING_FOUND_WARNING, readSpecificationText } from "./specification-rules";
export { NO_CRITERIA_WARNING, readCriteriaLines } from "./criteria-rules";
export { criteriaPageLines, specificationText } from "./text-lines";
