// Operations of the project settings and the documentation: journal, checklist, risks,
// evaluation criteria and documents.

import { queryOptions, useQuery } from "@tanstack/react-query";
import type {
  ChecklistItem,
  ChecklistItemUpdate,
  Document,
  DocumentStatus,
  DocumentType,
  DocumentVersion,
  DocumentWithSections,
  EvaluationCriterion,
  EvaluationCriterionBody,
  EvaluationCriterionInput,
  Id,
  JournalEntry,
  JournalEntryInput,
  ProjectSettings,
  ProjectSettingsInput,
  Risk,
  RiskCategory,
  RiskInput,
  WorkTimer,
} from "../records";
import { apiPaths as p, queryKeyOf } from "./keys";
import { readQuery, writeHook } from "./operation";
import { customFetch, sendJson } from "./request";

// ---- Project settings (null until the setup wizard has stored them)
export const projectSettingsQuery = () => readQuery<ProjectSettings | null>(p.projectSettings);
export const useProjectSettings = () => useQuery(projectSettingsQuery());

export const updateProjectSettings = ({ data }: { data: ProjectSettingsInput }) =>
  sendJson<unknown>("PUT", p.projectSettings, data);
export const useUpdateProjectSettings = writeHook("updateProjectSettings", updateProjectSettings, [p.projectSettings]);

/** Reads back a portable project file; every cached list changes. */
export const importProject = ({ data }: { data: unknown }) => sendJson<unknown>("POST", p.projectImport, data);
export const useImportProject = writeHook("importProject", importProject, "all");

// ---- Journal
/** Newest day first, then latest start time (entries without one last), then newest entry. */
export const listJournalEntries = ({ signal }: { signal?: AbortSignal } = {}) =>
  customFetch<JournalEntry[]>(p.journal, { signal });
export const journalQuery = () => queryOptions({ queryKey: queryKeyOf(p.journal), queryFn: listJournalEntries });
export const useJournal = () => useQuery(journalQuery());

export const createJournalEntry = ({ data }: { data: JournalEntryInput }) => sendJson<unknown>("POST", p.journal, data);
export const useCreateJournalEntry = writeHook("createJournalEntry", createJournalEntry, [p.journal]);

export const updateJournalEntry = ({ id, data }: { id: Id; data: JournalEntryInput }) =>
  sendJson<unknown>("PUT", p.journalEntry(id), data);
export const useUpdateJournalEntry = writeHook("updateJournalEntry", updateJournalEntry, [p.journal]);

export const deleteJournalEntry = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.journalEntry(id));
export const useDeleteJournalEntry = writeHook("deleteJournalEntry", deleteJournalEntry, [p.journal]);

// ---- Work timer (kept by the service so that every window and origin sees the same one)
/** The running timer, or null. Never cached: the service's answer is the truth. */
export const getWorkTimer = ({ signal }: { signal?: AbortSignal } = {}) =>
  customFetch<WorkTimer | null>(p.workTimer, { signal, responseType: "json" });

/** 201 with the timer; 409 (`ApiError.data.timer`) when one already runs. */
export const startWorkTimer = ({ data }: { data: WorkTimer }) => sendJson<WorkTimer>("POST", p.workTimer, data);

/** Removes the timer and answers it, to one caller only; 404 when none runs. */
export const stopWorkTimer = () => sendJson<WorkTimer>("POST", p.workTimerStop);

export const discardWorkTimer = () => sendJson<unknown>("DELETE", p.workTimer);

// ---- Checklist of deliverables (the service creates the list)
/** The deliverables in the service's order. */
export const listChecklist = ({ signal }: { signal?: AbortSignal } = {}) =>
  customFetch<ChecklistItem[]>(p.checklist, { signal });
export const checklistQuery = () => queryOptions({ queryKey: queryKeyOf(p.checklist), queryFn: listChecklist });
export const useChecklist = () => useQuery(checklistQuery());

export const updateChecklistItem = ({ id, data }: { id: Id; data: ChecklistItemUpdate }) =>
  sendJson<unknown>("PATCH", p.checklistItem(id), data);
export const useUpdateChecklistItem = writeHook("updateChecklistItem", updateChecklistItem, [p.checklist]);

// ---- Risks and their categories
export const risksQuery = () => readQuery<Risk[]>(p.risks);
export const useRisks = () => useQuery(risksQuery());

export const createRisk = ({ data }: { data: RiskInput }) => sendJson<unknown>("POST", p.risks, data);
export const useCreateRisk = writeHook("createRisk", createRisk, [p.risks]);

export const updateRisk = ({ id, data }: { id: Id; data: RiskInput }) => sendJson<unknown>("PUT", p.risk(id), data);
export const useUpdateRisk = writeHook("updateRisk", updateRisk, [p.risks]);

export const deleteRisk = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.risk(id));
export const useDeleteRisk = writeHook("deleteRisk", deleteRisk, [p.risks]);

export const reorderRisks = ({ data }: { data: { orderedIds: Id[] } }) => sendJson<unknown>("PATCH", p.risksReorder, data);
export const useReorderRisks = writeHook("reorderRisks", reorderRisks, [p.risks]);

export const riskCategoriesQuery = () => readQuery<RiskCategory[]>(p.riskCategories);
export const useRiskCategories = () => useQuery(riskCategoriesQuery());

export const createRiskCategory = ({ data }: { data: { name: string } }) =>
  sendJson<unknown>("POST", p.riskCategories, data);
export const useCreateRiskCategory = writeHook("createRiskCategory", createRiskCategory, [p.riskCategories, p.risks]);

export const renameRiskCategory = ({ id, data }: { id: Id; data: { name: string } }) =>
  sendJson<unknown>("PUT", p.riskCategory(id), data);
export const useRenameRiskCategory = writeHook("renameRiskCategory", renameRiskCategory, [p.riskCategories, p.risks]);

/** A delete with a JSON body: the risks of the category move to `fallbackCategory`. */
export const deleteRiskCategory = ({ id, data }: { id: Id; data: { fallbackCategory: string } }) =>
  sendJson<{ risksUpdated: number }>("DELETE", p.riskCategory(id), data);
export const useDeleteRiskCategory = writeHook("deleteRiskCategory", deleteRiskCategory, [p.riskCategories, p.risks]);

// ---- Evaluation criteria
export const evaluationCriteriaQuery = () => readQuery<EvaluationCriterion[]>(p.evaluationCriteria);
export const useEvaluationCriteria = () => useQuery(evaluationCriteriaQuery());

export const createEvaluationCriterion = ({ data }: { data: EvaluationCriterionBody }) =>
  sendJson<unknown>("POST", p.evaluationCriteria, data);
export const useCreateEvaluationCriterion = writeHook("createEvaluationCriterion", createEvaluationCriterion, [
  p.evaluationCriteria,
]);

export const importEvaluationCriteria = ({ data }: { data: { criteria: Partial<EvaluationCriterionInput>[] } }) =>
  sendJson<unknown>("POST", p.evaluationCriteriaImport, data);
export const useImportEvaluationCriteria = writeHook("importEvaluationCriteria", importEvaluationCriteria, [
  p.evaluationCriteria,
]);

/** Only the keys sent change. */
export const updateEvaluationCriterion = ({ id, data }: { id: Id; data: Partial<EvaluationCriterionInput> }) =>
  sendJson<unknown>("PUT", p.evaluationCriterion(id), data);
export const useUpdateEvaluationCriterion = writeHook("updateEvaluationCriterion", updateEvaluationCriterion, [
  p.evaluationCriteria,
]);

export const deleteEvaluationCriterion = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.evaluationCriterion(id));
export const useDeleteEvaluationCriterion = writeHook("deleteEvaluationCriterion", deleteEvaluationCriterion, [
  p.evaluationCriteria,
]);

// ---- Documents, their sections and versions
export const listDocuments = ({ signal }: { signal?: AbortSignal } = {}) => customFetch<Document[]>(p.documents, { signal });
export const documentsQuery = () => queryOptions({ queryKey: queryKeyOf(p.documents), queryFn: listDocuments });
export const useDocuments = () => useQuery(documentsQuery());

/** One document with its sections in display order. */
export const getDocument = ({ id, signal }: { id: Id; signal?: AbortSignal }) =>
  customFetch<DocumentWithSections>(p.document(id), { signal });

/** Idle while `id` is missing or 0. */
export const documentQuery = (id: Id | null | undefined) =>
  queryOptions({
    queryKey: queryKeyOf(p.document(id ?? 0)),
    queryFn: ({ signal }) => getDocument({ id: id ?? 0, signal }),
    enabled: !!id,
  });
export const useDocument = (id: Id | null | undefined) => useQuery(documentQuery(id));

export const createDocument = ({ data }: { data: { title: string; type: DocumentType } }) =>
  sendJson<unknown>("POST", p.documents, data);
export const useCreateDocument = writeHook("createDocument", createDocument, [p.documents]);

export const updateDocument = ({ id, data }: { id: Id; data: { status: DocumentStatus } }) =>
  sendJson<unknown>("PUT", p.document(id), data);
export const useUpdateDocument = writeHook("updateDocument", updateDocument, ({ id }) => [p.document(id)]);

export const deleteDocument = ({ id }: { id: Id }) => sendJson<unknown>("DELETE", p.document(id));
export const useDeleteDocument = writeHook("deleteDocument", deleteDocument, [p.documents]);

/**
 * Saving several sections: pass `{ skipInvalidation: true }`, await every save, then
 * invalidate `/api/documents/{id}` once (see `invalidatePaths`).
 */
export const updateDocumentSection = ({ id, sectionId, data }: { id: Id; sectionId: Id; data: { content: string } }) =>
  sendJson<unknown>("PUT", p.documentSection(id, sectionId), data);
export const useUpdateDocumentSection = writeHook("updateDocumentSection", updateDocumentSection, ({ id }) => [
  p.document(id),
]);

/** Idle while `id` is missing or 0. */
export const documentVersionsQuery = (id: Id | null | undefined) => ({
  ...readQuery<DocumentVersion[]>(p.documentVersions(id ?? 0)),
  enabled: !!id,
});
export const useDocumentVersions = (id: Id | null | undefined) => useQuery(documentVersionsQuery(id));

/** No body; answers the new version with its `versionNumber`. */
export const createDocumentVersion = ({ id }: { id: Id }) => sendJson<DocumentVersion>("POST", p.documentVersions(id));
export const useCreateDocumentVersion = writeHook("createDocumentVersion", createDocumentVersion, ({ id }) => [
  p.documentVersions(id),
]);
