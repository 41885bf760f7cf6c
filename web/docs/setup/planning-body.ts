// From the CSV preview to what the wizard shows and sends.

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

export interface WizardGanttImportBody {
  mode: "replace";
  sections: { name: string; phase: string | null; order: number }[];
  tasks: {
    sectionIndex: number;
    title: string;
    startDate: string;
    endDate: string;
    isMilestone: boolean;
    progress: number;
    assignee: string | null;
    status: string;
    estimatedMinutes: number;
    order: number;
  }[];
}

/**
 * Sections numbered by their position; a task whose section is not in the file is dropped
 * (it was listed among the reader's warnings).
 */
export function buildGanttImportBody(preview: PlanningPreview): WizardGanttImportBody {
  const indexOf = new Map<string, number>();
  preview.sections.forEach((section, index) => {
    if (!indexOf.has(section.csvId)) indexOf.set(section.csvId, index);
  });
  const tasks: WizardGanttImportBody["tasks"] = [];
  for (const task of preview.tasks) {
    const sectionIndex = task.csvSectionId === null ? undefined : indexOf.get(task.csvSectionId);
    if (sectionIndex === undefined) continue;
    tasks.push({
      sectionIndex,
      title: task.title,
      startDate: task.startDate,
      endDate: task.endDate,
      isMilestone: task.isMilestone,
      progress: task.progress,
      assignee: task.assignee ?? null,
      status: task.status,
      estimatedMinutes: task.estimatedMinutes,
      order: task.order,
    });
  }
  return {
    mode: "replace",
    sections: preview.sections.map((s) => ({ name: s.name, phase: s.phase ?? null, order: s.order })),
    tasks,
  };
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
