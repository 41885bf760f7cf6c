// The three file readers the wizard uses, behind one seam so screens can be tested with fakes.
// The real readers are loaded only when a file is read: the PDF text extractor is large and
// most visitors never need it.

import { createContext, useContext } from "react";
import type { ImportPreview, PreviewSection, PreviewTask } from "../../planning/import/preview";
import type { CriteriaReadResult, ImportedCriterion, SpecificationData, SpecificationReadResult } from "../pdf-readers";

export type PlanningPreview = ImportPreview;
export type PlanningPreviewSection = PreviewSection;
export type PlanningPreviewTask = PreviewTask;
export type CriterionDraft = ImportedCriterion;
export type { CriteriaReadResult, SpecificationData, SpecificationReadResult };

export interface SetupReaders {
  readPlanningCsv(text: string): Promise<PlanningPreview>;
  readSpecificationPdf(bytes: Uint8Array): Promise<SpecificationReadResult>;
  readCriteriaPdf(bytes: Uint8Array): Promise<CriteriaReadResult>;
}

export const defaultReaders: SetupReaders = {
  async readPlanningCsv(text) {
    const { readGanttProjectCsv } = await import("../../planning/import/csv-reader");
    return readGanttProjectCsv(text);
  },
  async readSpecificationPdf(bytes) {
    const { readSpecificationPdf } = await import("../pdf-readers");
    return readSpecificationPdf(bytes);
  },
  async readCriteriaPdf(bytes) {
    const { readCriteriaPdf } = await import("../pdf-readers");
    return readCriteriaPdf(bytes);
  },
};

const ReadersContext = createContext<SetupReaders>(defaultReaders);
export const ReadersProvider = ReadersContext.Provider;

export function useSetupReaders(): SetupReaders {
  return useContext(ReadersContext);
}
