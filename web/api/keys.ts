import type { QueryClient } from "@tanstack/react-query";
import type { Id } from "../records/types";

/**
 * Endpoint paths. A query's key is its path with ids filled in, plus the parameter
 * object when it has one: ["/api/tasks"], ["/api/documents/7"], ["/api/changelog/recent", {limit: 10}].
 */
export const apiPaths = {
  tasks: "/api/tasks",
  task: (id: Id) => `/api/tasks/${id}`,
  tasksKanbanPdf: "/api/tasks/export-kanban-pdf",
  taskDependencies: "/api/task-dependencies",
  taskDependency: (id: Id) => `/api/task-dependencies/${id}`,
  taskRecurrenceExceptions: "/api/task-recurrence-exceptions",
  taskRecurrenceException: (id: Id) => `/api/task-recurrence-exceptions/${id}`,
  sickDays: "/api/sick-days",
  sickDay: (id: Id) => `/api/sick-days/${id}`,
  sections: "/api/sections",
  section: (id: Id) => `/api/sections/${id}`,
  sectionsSeedDefaults: "/api/sections/seed-defaults",
  milestones: "/api/milestones",
  milestone: (id: Id) => `/api/milestones/${id}`,
  baselines: "/api/baselines",
  baseline: (id: Id) => `/api/baselines/${id}`,
  ganttImport: "/api/gantt-import",

  projectSettings: "/api/project-settings",
  projectExport: "/api/project-export",
  projectImport: "/api/project-import",
  journal: "/api/journal",
  journalEntry: (id: Id) => `/api/journal/${id}`,
  journalExportPdf: "/api/journal/export-pdf",
  journalExportTimestampedPdf: "/api/journal/export-timestamped-pdf",
  journalExportJson: "/api/journal/export-json",
  journalImportJson: "/api/journal/import-json",
  workTimer: "/api/work-timer",
  workTimerStop: "/api/work-timer/stop",
  checklist: "/api/checklist",
  checklistItem: (id: Id) => `/api/checklist/${id}`,
  risks: "/api/risks",
  risk: (id: Id) => `/api/risks/${id}`,
  risksReorder: "/api/risks/reorder",
  risksExportPdf: "/api/risks/export-pdf",
  riskCategories: "/api/risk-categories",
  riskCategory: (id: Id) => `/api/risk-categories/${id}`,
  evaluationCriteria: "/api/evaluation-criteria",
  evaluationCriterion: (id: Id) => `/api/evaluation-criteria/${id}`,
  evaluationCriteriaImport: "/api/evaluation-criteria/import",
  documents: "/api/documents",
  document: (id: Id) => `/api/documents/${id}`,
  documentSection: (id: Id, sectionId: Id) => `/api/documents/${id}/sections/${sectionId}`,
  documentVersions: (id: Id) => `/api/documents/${id}/versions`,

  changelogRecent: "/api/changelog/recent",
  feedback: "/api/feedback",
  account: "/api/account",
} as const;

export type QueryParams = Record<string, unknown>;
export type ApiQueryKey = readonly [string] | readonly [string, QueryParams];

/** The cache key of a read: its path, plus the parameter object when there is one. */
export function queryKeyOf(path: string, params?: QueryParams): ApiQueryKey {
  return params === undefined ? [path] : [path, params];
}

/** Keys to mark stale after a write: a list of paths, or every key. */
export type Invalidation = readonly string[] | "all";

/** Marks the given keys stale; active queries starting with them are read again. */
export async function invalidatePaths(client: QueryClient, invalidation: Invalidation): Promise<void> {
  if (invalidation === "all") {
    await client.invalidateQueries();
    return;
  }
  await Promise.all(invalidation.map((path) => client.invalidateQueries({ queryKey: [path] })));
}
