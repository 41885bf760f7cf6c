import type { EvaluationCategory } from "../../records/enums";

/** One text item of a page: its string and the origin of its text matrix (PDF units, y upwards). */
export interface PdfTextItem {
  str: string;
  x: number;
  y: number;
}

export interface PdfDocumentText {
  pageCount: number;
  /** Items of page `index` (0-based), in the order the PDF emits them. */
  pageItems(index: number): Promise<PdfTextItem[]>;
  destroy(): Promise<void>;
}

export interface PdfTextExtractor {
  open(bytes: Uint8Array): Promise<PdfDocumentText>;
}

export interface SpecificationData {
  projectName: string | null;
  candidateName: string | null;
  companyName: string | null;
  /** "yyyy-MM-dd" */
  startDate: string | null;
  endDate: string | null;
  /** "HH:mm" */
  morningStart: string | null;
  morningEnd: string | null;
  afternoonStart: string | null;
  afternoonEnd: string | null;
  /** Minutes. */
  breakMorningDuration: number | null;
  breakAfternoonDuration: number | null;
  trainerName: string | null;
  expertName: string | null;
  expert2Name: string | null;
  /** "88612" or "88613". */
  orientation: string | null;
  workplace: string | null;
  totalHours: number | null;
  equipment: string | null;
  prerequisites: string | null;
  projectDescription: string | null;
  /** The four times as "07:30 - 11:50 / 12:45 - 17:00". */
  schedule: string | null;
}

export interface SpecificationReadResult {
  data: SpecificationData;
  /** French labels of the fields found, in a fixed order. */
  filledFields: string[];
  warnings: string[];
}

export interface ImportedCriterion {
  code: string;
  category: EvaluationCategory;
  title: string;
  description: string | null;
  indicator: string | null;
  maxPoints: number;
  order: number;
}

export interface CriteriaSummary {
  dco: number;
  documentation: number;
  presentation: number;
  total: number;
  totalMaxPoints: number;
}

export interface CriteriaReadResult {
  criteria: ImportedCriterion[];
  warnings: string[];
  summary: CriteriaSummary;
}
