// From the CSV preview to what the wizard shows and sends.

import { buildImportRequest } from "../../planning/import/request";
import type { GanttImportBody } from "../../records";
import type { PlanningPreview, PlanningPreviewTask } from "./readers";

export interface PlanningCounts {
  sections: number;
  /** Tasks that are not milestones. */
  tasks: number;
  milestones: number;
  /** Every task read, orphans included: the number on the import button. */
  allTasks: number;
}

export function planningCounts(preview: PlanningPreview): PlanningCounts {
  const milestones = preview.tasks.filter((t) => t.isMilestone).length;
  return {
    sections: preview.sections.length,
    tasks: preview.tasks.length - milestones,
    milestones,
    allTasks: preview.tasks.length,
  };
}

/**
 * The wizard always replaces the planning. Sections go by their position; a task whose section is
 * not in the file is dropped (the reader listed it among its warnings).
 */
export function buildGanttImportBody(preview: PlanningPreview): GanttImportBody {
  return buildImportRequest(preview, "replace");
}

/** "Dates" column: the single date when start equals end, else both joined by an arrow. */
export function taskDates(task: Pick<PlanningPreviewTask, "startDate" | "endDate">): string {
  return task.startDate === task.endDate ? task.startDate : `${task.startDate} → ${task.endDate}`;
}

/** Tasks under each section, in file order; orphans are not shown in the table. */
export function tasksBySection(preview: PlanningPreview): Map<string, PlanningPreviewTask[]> {
  const groups = new Map<string, PlanningPreviewTask[]>();
  for (const section of preview.sections) groups.set(section.csvId, []);
  for (const task of preview.tasks) {
    if (task.csvSectionId !== null) groups.get(task.csvSectionId)?.push(task);
  }
  return groups;
}
