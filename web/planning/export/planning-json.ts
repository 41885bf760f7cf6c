// The JSON planning file: the lists as stored, which the Gantt import reads back.

import type { PlanningExportData } from "./export-data";

export const PLANNING_JSON_VERSION = "1.2";
export const PLANNING_JSON_MEDIA_TYPE = "application/json";

/** The file's text: its members in the order the format fixes, indented by two spaces. */
export function buildPlanningJson(data: PlanningExportData, exportedAt: Date = new Date()): string {
  const file = {
    exportedAt: exportedAt.toISOString(),
    version: PLANNING_JSON_VERSION,
    projectSettings: data.settings ?? null,
    sections: data.sections,
    tasks: data.tasks,
    milestones: data.milestones,
    dependencies: data.dependencies,
    recurrenceExceptions: data.recurrenceExceptions ?? [],
    sickDays: data.sickDays ?? [],
  };
  return JSON.stringify(file, null, 2);
}
