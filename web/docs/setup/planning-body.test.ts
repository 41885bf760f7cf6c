import { describe, expect, it } from "vitest";
import { buildGanttImportBody, planningCounts, taskDates, tasksBySection } from "./planning-body";
import type { PlanningPreview, PlanningPreviewTask } from "./readers";

function task(csvSectionId: string, title: string, extra: Partial<PlanningPreviewTask> = {}): PlanningPreviewTask {
  return {
    csvSectionId,
    title,
    startDate: "2026-03-02",
    endDate: "2026-03-04",
    isMilestone: false,
    progress: 0,
    assignee: null,
    status: "todo",
    estimatedMinutes: 1440,
    order: 0,
    ...extra,
  };
}

const preview: PlanningPreview = {
  sections: [
    { csvId: "1", name: "Analyse", phase: "initialisation", order: 0 },
    { csvId: "2", name: "Divers", phase: null, order: 1 },
  ],
  tasks: [
    task("1", "Lire le CdC", { progress: 100, status: "done", assignee: "Léa" }),
    task("2", "Rendu", { isMilestone: true, startDate: "2026-03-27", endDate: "2026-03-27", estimatedMinutes: 0 }),
    task("9", "Orpheline", { order: 3 }),
    task("2", "Tests", { order: 1, progress: 40, status: "in_progress" }),
  ],
  warnings: ['Tâche "Orpheline": section parente "9" introuvable'],
};

describe("planning preview", () => {
  it("counts sections, tasks and milestones, orphans included in the total", () => {
    expect(planningCounts(preview)).toEqual({ sections: 2, tasks: 3, milestones: 1, allTasks: 4 });
  });

  it("sends the sections by position and drops tasks without a section", () => {
    const body = buildGanttImportBody(preview);
    expect(body.mode).toBe("replace");
    expect(body.sections).toEqual([
      { name: "Analyse", phase: "initialisation", order: 0 },
      { name: "Divers", phase: null, order: 1 },
    ]);
    expect(body.tasks.map((t) => [t.title, t.sectionIndex])).toEqual([
      ["Lire le CdC", 0],
      ["Rendu", 1],
      ["Tests", 1],
    ]);
    expect(body.tasks[0]).toEqual({
      sectionIndex: 0,
      title: "Lire le CdC",
      startDate: "2026-03-02",
      endDate: "2026-03-04",
      isMilestone: false,
      progress: 100,
      assignee: "Léa",
      status: "done",
      estimatedMinutes: 1440,
      order: 0,
    });
    // Only the CSV's lists travel.
    expect(Object.keys(body).sort()).toEqual(["mode", "sections", "tasks"]);
  });

  it("groups the shown tasks under their section, leaving orphans out", () => {
    const groups = tasksBySection(preview);
    expect([...groups.entries()].map(([id, tasks]) => [id, tasks.map((t) => t.title)])).toEqual([
      ["1", ["Lire le CdC"]],
      ["2", ["Rendu", "Tests"]],
    ]);
  });

  it.each([
    ["2026-03-02", "2026-03-02", "2026-03-02"],
    ["2026-03-02", "2026-03-05", "2026-03-02 → 2026-03-05"],
  ])("dates %s / %s read %s", (startDate, endDate, shown) => {
    expect(taskDates({ startDate, endDate })).toBe(shown);
  });
});
