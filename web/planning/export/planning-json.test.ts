import { describe, expect, it } from "vitest";
import type { ProjectSettings, Task } from "../../records";
import { makeTask } from "../testing/fake-service";
import type { PlanningExportData } from "./export-data";
import { buildPlanningJson } from "./planning-json";

const moment = new Date(Date.UTC(2026, 2, 5, 14, 30, 0));

function planning(overrides: Partial<PlanningExportData> = {}): PlanningExportData {
  // A stored task carries members the records do not name (description, milestoneId): they travel too.
  const task = { ...makeTask({ id: 7, title: "Rédiger « rapport »\nv2", sectionId: 3 }), description: "Détails", milestoneId: "4" } as Task;
  return {
    settings: { projectName: "Stock", startDate: "2026-03-02", endDate: "2026-03-27", excludedDays: [0, 6] } as ProjectSettings,
    sections: [{ id: 3, name: "Réalisation", phase: "realisation", order: 0 }],
    tasks: [task],
    milestones: [{ id: 4, name: "Remise", date: "2026-03-20", description: null, color: "#dc2626" }],
    dependencies: [{ id: 1, taskId: 7, dependsOnTaskId: 8 }],
    recurrenceExceptions: [{ id: 2, taskId: 9, date: "2026-03-04", type: "skip" }],
    sickDays: [{ id: 5, date: "2026-03-10" }],
    ...overrides,
  };
}

describe("JSON planning file", () => {
  it("holds every list as stored, in the fixed member order, indented by two spaces", () => {
    const data = planning();
    const text = buildPlanningJson(data, moment);
    const file = JSON.parse(text);
    expect(Object.keys(file)).toEqual([
      "exportedAt",
      "version",
      "projectSettings",
      "sections",
      "tasks",
      "milestones",
      "dependencies",
      "recurrenceExceptions",
      "sickDays",
    ]);
    expect(file.exportedAt).toBe("2026-03-05T14:30:00.000Z");
    expect(file.version).toBe("1.2");
    expect(file.projectSettings).toEqual(data.settings);
    expect(file.tasks).toEqual(data.tasks);
    expect(file.tasks[0]).toMatchObject({ description: "Détails", milestoneId: "4", title: "Rédiger « rapport »\nv2" });
    expect(file.sections).toEqual(data.sections);
    expect(file.milestones).toEqual(data.milestones);
    expect(file.dependencies).toEqual(data.dependencies);
    expect(file.recurrenceExceptions).toEqual(data.recurrenceExceptions);
    expect(file.sickDays).toEqual(data.sickDays);
    expect(text.split("\n")[1]).toBe('  "exportedAt": "2026-03-05T14:30:00.000Z",');
    expect(text).toContain('\n    {\n      "id": 3,');
  });

  it("writes null settings and empty lists when there are none", () => {
    const file = JSON.parse(
      buildPlanningJson(
        planning({ settings: null, recurrenceExceptions: undefined as never, sickDays: undefined as never, tasks: [], milestones: [], dependencies: [] }),
        moment,
      ),
    );
    expect(file.projectSettings).toBeNull();
    expect(file.recurrenceExceptions).toEqual([]);
    expect(file.sickDays).toEqual([]);
    expect(file.tasks).toEqual([]);
  });
});
