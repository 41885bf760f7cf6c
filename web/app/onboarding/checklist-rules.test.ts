import { describe, expect, it } from "vitest";
import {
  CHECKLIST_STEPS,
  checklistProgress,
  checklistSteps,
  isBrandNewProject,
  stepNavigation,
  type ChecklistFacts,
  type ChecklistStep,
  type ListRead,
} from "./checklist-rules";

const NOTHING: ChecklistFacts = {
  hasSettings: false,
  sectionCount: 0,
  taskCount: 0,
  milestoneCount: 0,
  journalCount: 0,
  documentCount: 0,
  visitedPages: [],
};

function doneIds(facts: Partial<ChecklistFacts>): string[] {
  return checklistSteps({ ...NOTHING, ...facts })
    .filter((s) => s.done)
    .map((s) => s.id);
}

describe("startup checklist steps", () => {
  it("lists the eight steps in order with their targets", () => {
    expect(CHECKLIST_STEPS.map((s) => [s.id, s.label, s.target])).toEqual([
      ["settings", "Configurer le projet", "/parametres"],
      ["cdc", "Consulter le cahier des charges", "/cahier-des-charges"],
      ["sections", "Configurer les sections", "/gantt"],
      ["tasks", "Créer les tâches", "/gantt"],
      ["milestones", "Définir les jalons", "/jalons"],
      ["journal", "Écrire la première entrée journal", "/journal"],
      ["evaluation", "Consulter les critères d'évaluation", "/evaluation"],
      ["dossier", "Préparer le dossier de projet", "/livrables"],
    ]);
  });

  it.each([
    ["nothing yet", {}, []],
    ["settings stored", { hasSettings: true }, ["settings"]],
    ["one section", { sectionCount: 1 }, ["sections"]],
    ["one task", { taskCount: 1 }, ["tasks"]],
    ["one milestone", { milestoneCount: 1 }, ["milestones"]],
    ["one journal entry", { journalCount: 1 }, ["journal"]],
    ["one document", { documentCount: 1 }, ["dossier"]],
    ["the specification page visited", { visitedPages: ["/cahier-des-charges"] }, ["cdc"]],
    ["the evaluation page visited", { visitedPages: ["/dashboard", "/evaluation"] }, ["evaluation"]],
    ["other pages visited", { visitedPages: ["/gantt", "/jalons", "/journal", "/livrables"] }, []],
  ] as const)("%s", (_case, facts, ids) => {
    expect(doneIds(facts as Partial<ChecklistFacts>)).toEqual(ids);
  });

  it.each([
    [0, 0, false],
    [1, 13, false], // 12.5 rounds up
    [3, 38, false],
    [4, 50, false],
    [7, 88, false],
    [8, 100, true],
  ])("%i of 8 done: %i percent, all done %j", (done, percent, all) => {
    const steps = checklistSteps(NOTHING).map((s, i) => ({ ...s, done: i < done }));
    expect(checklistProgress(steps)).toEqual({ completedCount: done, totalCount: 8, percent, allCompleted: all });
  });

  it("counts nothing with no steps", () => {
    expect(checklistProgress([])).toEqual({ completedCount: 0, totalCount: 0, percent: 0, allCompleted: false });
  });

  it.each([
    ["tasks", false, { to: "/gantt", state: { openTaskDialog: true } }],
    ["tasks", true, { to: "/gantt" }],
    ["sections", false, { to: "/gantt" }],
    ["cdc", false, { to: "/cahier-des-charges" }],
    ["settings", true, { to: "/parametres" }],
  ] as const)("clicking step %s (done %j) leads to %j", (id, done, navigation) => {
    const step = { ...CHECKLIST_STEPS.find((s) => s.id === id)!, done } as ChecklistStep;
    expect(stepNavigation(step)).toEqual(navigation);
  });
});

describe("brand-new project rule", () => {
  const pending: ListRead<never> = { succeeded: false, data: undefined };
  const failed: ListRead<never> = { succeeded: false, data: undefined };
  const noSettings: ListRead<null> = { succeeded: true, data: null };
  const settings: ListRead<object> = { succeeded: true, data: { projectName: "P" } };
  const noTasks: ListRead<unknown[]> = { succeeded: true, data: [] };
  const tasks: ListRead<unknown[]> = { succeeded: true, data: [{ id: 1 }] };

  it.each([
    ["no settings and no tasks, both read", noSettings, noTasks, true],
    ["settings still loading", pending, noTasks, false],
    ["tasks still loading", noSettings, pending, false],
    ["settings read failed", failed, noTasks, false],
    ["tasks read failed", noSettings, failed, false],
    ["both loading", pending, pending, false],
    ["settings exist", settings, noTasks, false],
    ["tasks exist", noSettings, tasks, false],
  ] as const)("%s → %j", (_case, settingsRead, tasksRead, brandNew) => {
    expect(isBrandNewProject(settingsRead, tasksRead)).toBe(brandNew);
  });
});
