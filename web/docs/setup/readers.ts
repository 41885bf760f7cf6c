// The three file readers the wizard uses, behind one seam so screens can be tested with fakes.
// The real readers are loaded only when a file is read: the PDF text extractor is large and
// most visitors never need it.

import { createContext, useContext } from "react";
import type { EvaluationCategory, TaskStatus } from "../../records";

export interface PlanningPreviewSection {
  csvId: string;
  name: string;
  phase?: string | null;
  order: number;
}

export interface PlanningPreviewTask {
  csvSectionId: string;
  title: string;
  startDate: string;
  endDate: string;
  isMilestone: boolean;
  progress: number;
  assignee?: string | null;
  status: TaskStatus;
  estimatedMinutes: number;
  order: number;
}

export interface PlanningPreview {
  sections: PlanningPreviewSection[];
  tasks: PlanningPreviewTask[];
  warnings: string[];
}

/** Fields the specification document reader may find; each a value or null. */
export interface SpecificationData {
  projectName: string | null;
  candidateName: string | null;
  companyName: string | null;
  startDate: string | null;
  endDate: string | null;
  morningStart: string | null;
  morningEnd: string | null;
  afternoonStart: string | null;
  afternoonEnd: string | null;
  breakMorningDuration: number | null;
  breakAfternoonDuration: number | null;
  trainerName: string | null;
  expertName: string | null;
  expert2Name: string | null;
  orientation: string | null;
  workplace: string | null;
  totalHours: number | null;
  equipment: string | null;
  prerequisites: string | null;
  projectDescription: string | null;
  schedule: string | null;
}

export interface SpecificationReadResult {
  data: SpecificationData;
  filledFields: string[];
  warnings: string[];
}

export interface CriterionDraft {
  code: string | null;
  category: EvaluationCategory | null;
  title: string;
  description: string | null;
  indicator: string | null;
  maxPoints: number;
  order: number;
}

export interface CriteriaReadResult {
  criteria: CriterionDraft[];
  warnings: string[];
  summary: { dco: number; documentation: number; presentation: number; total: number; totalMaxPoints: number };
}

export interface SetupReaders {
  readPlanningCsv(text: string): Promise<PlanningPreview>;
  readSpecificationPdf(bytes: Uint8Array): Promise<SpecificationReadResult>;
  readCriteriaPdf(bytes: Uint8Array): Promise<CriteriaReadResult>;
}

interface CsvReaderModule {
  readGanttProjectCsv(text: string): PlanningPreview;
}
interface PdfReadersModule {
  readSpecificationPdf(bytes: Uint8Array): Promise<SpecificationReadResult>;
  readCriteriaPdf(bytes: Uint8Array): Promise<CriteriaReadResult>;
}

// Looked up through a glob so that each reader becomes its own chunk, fetched on first use.
const csvReaderModules = import.meta.glob<CsvReaderModule>("../../planning/import/csv-reader.ts");
const pdfReaderModules = import.meta.glob<PdfReadersModule>("../pdf-readers/index.ts");

async function load<T>(modules: Record<string, () => Promise<T>>, what: string): Promise<T> {
  const loader = Object.values(modules)[0];
  if (!loader) throw new Error(`${what} is not part of this build`);
  return loader();
}

export const defaultReaders: SetupReaders = {
  async readPlanningCsv(text) {
    const reader = await load(csvReaderModules, "CSV reader");
    return reader.readGanttProjectCsv(text);
  },
  async readSpecificationPdf(bytes) {
    const readers = await load(pdfReaderModules, "PDF readers");
    return readers.readSpecificationPdf(bytes);
  },
  async readCriteriaPdf(bytes) {
    const readers = await load(pdfReaderModules, "PDF readers");
    return readers.readCriteriaPdf(bytes);
  },
};

const ReadersContext = createContext<SetupReaders>(defaultReaders);
export const ReadersProvider = ReadersContext.Provider;

export function useSetupReaders(): SetupReaders {
  return useContext(ReadersContext);
}
