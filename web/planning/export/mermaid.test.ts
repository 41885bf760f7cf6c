// Every text is read back by Mermaid's own gantt parser: `parse` alone accepts
// an unknown "after" (the task silently moves to today), so the tasks it ends
// up with are compared one by one.
import mermaid from "mermaid";
import { describe, expect, it } from "vitest";
import type { ProjectSettings, Section, Task, TaskDependency } from "../../records";
import { makePlanningData, makeTask } from "../testing/fake-service";
import type { PlanningExportData } from "./export-data";
import { buildMermaidGantt, cleanMermaidText, mermaidLength, mermaidTaskTitle } from "./mermaid";

mermaid.initialize({ startOnLoad: false });

interface ParsedTask {
  id: string;
  title: string;
  section: string;
  start: string;
  end: string;
  milestone: boolean;
  tags: string[];
}

function day(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

async function readBack(text: string): Promise<{ title: string; tasks: ParsedTask[] }> {
  const diagram = await mermaid.mermaidAPI.getDiagramFromText(text);
  const db = diagram.db as unknown as {
    getDiagramTitle: () => string;
    getExcludes: () => string[];
    getTasks: () => {
      id: string;
      task: string;
      section: string;
      startTime: Date;
      endTime: Date;
      milestone: boolean;
      done?: boolean;
      active?: boolean;
      crit?: boolean;
    }[];
  };
  const excludes = new Set(db.getExcludes().map((value) => value.trim().toLowerCase()));
  const weekdays = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"];
  const excluded = (date: Date) => excludes.has(weekdays[date.getDay()]!) || excludes.has(day(date));
  // Mermaid's end is exclusive and pushed past excluded days: the last day worked is the one before, skipping those.
  const lastDay = (end: Date) => {
    const date = new Date(end.getFullYear(), end.getMonth(), end.getDate() - 1);
    while (excluded(date)) date.setDate(date.getDate() - 1);
    return day(date);
  };
  return {
    title: db.getDiagramTitle(),
    tasks: db.getTasks().map((task) => ({
      id: task.id,
      // The zero-width guard is invisible and the space before " :" is not shown: what the reader sees is the title.
      title: task.task.replace(/\u200B/g, "").trim(),
      section: task.section,
      start: day(task.startTime),
      end: task.milestone ? day(task.startTime) : lastDay(task.endTime),
      milestone: Boolean(task.milestone),
      tags: (["done", "active", "crit"] as const).filter((tag) => task[tag]),
    })),
  };
}

const settings = (overrides: Partial<ProjectSettings> = {}): ProjectSettings =>
  ({ projectName: "Gestion des stocks", excludedDays: [0, 6], startDate: "2026-03-02", endDate: "2026-03-27", ...overrides }) as ProjectSettings;

function data(overrides: Partial<PlanningExportData>): PlanningExportData {
  return makePlanningData({ settings: settings(), ...overrides });
}

const sections: Section[] = [
  { id: 2, name: "Réalisation", phase: "realisation", order: 1 },
  { id: 1, name: "Analyse: besoins #1", phase: "initialisation", order: 0 },
  { id: 3, name: "Vide", phase: null, order: 2 },
];

describe("Mermaid gantt text", () => {
  it("writes the header, the excludes and the section blocks in order", async () => {
    const text = buildMermaidGantt(
      data({
        sections,
        sickDays: [{ id: 1, date: "2026-03-09" }],
        tasks: [
          makeTask({ id: 11, sectionId: 2, title: "Coder", startDate: "2026-03-05", endDate: "2026-03-06", status: "in_progress" }),
          makeTask({ id: 10, sectionId: 1, title: "Lire; noter", startDate: "2026-03-02", endDate: "2026-03-03", status: "done" }),
          makeTask({ id: 12, sectionId: 2, title: "Revue", startDate: "2026-03-03", endDate: "2026-03-03" }),
          makeTask({ id: 13, sectionId: 2, title: "Remise", startDate: "2026-03-10", endDate: "2026-03-10", isMilestone: true, estimatedMinutes: 0 }),
        ],
      }),
    );
    expect(text.split("\n")).toEqual([
      "gantt",
      "    title Gestion des stocks - Planning Gantt",
      "    dateFormat YYYY-MM-DD",
      "    excludes sunday, saturday, 2026-03-09",
      "",
      "    section Analyse  besoins  1",
      "    Lire  noter :done, task_10, 2026-03-02, 2d",
      "",
      "    section Réalisation",
      "    Revue :task_12, 2026-03-03, 1d",
      "    Coder :active, task_11, 2026-03-05, 2d",
      "    Remise :milestone, task_13, 2026-03-10, 0d",
      "",
    ]);
    const parsed = await readBack(text);
    expect(parsed.title).toBe("Gestion des stocks - Planning Gantt");
    expect(parsed.tasks.map(({ id, title, section, start, end, milestone }) => ({ id, title, section, start, end, milestone }))).toEqual([
      { id: "task_10", title: "Lire  noter", section: "Analyse  besoins  1", start: "2026-03-02", end: "2026-03-03", milestone: false },
      { id: "task_12", title: "Revue", section: "Réalisation", start: "2026-03-03", end: "2026-03-03", milestone: false },
      { id: "task_11", title: "Coder", section: "Réalisation", start: "2026-03-05", end: "2026-03-06", milestone: false },
      { id: "task_13", title: "Remise", section: "Réalisation", start: "2026-03-10", end: "2026-03-10", milestone: true },
    ]);
    expect(parsed.tasks.map((t) => t.tags)).toEqual([["done"], [], ["active"], []]);
  });

  it("starts a waiting task after its predecessors and tags a blocked one crit", async () => {
    const tasks: Task[] = [
      makeTask({ id: 3, title: "Base", startDate: "2026-03-02", endDate: "2026-03-03" }),
      makeTask({ id: 5, title: "API", startDate: "2026-03-02", endDate: "2026-03-05" }),
      makeTask({ id: 7, title: "Intégration", startDate: "2026-03-06", endDate: "2026-03-06", status: "blocked" }),
    ];
    const dependencies: TaskDependency[] = [
      { id: 1, taskId: 7, dependsOnTaskId: 3 },
      { id: 2, taskId: 7, dependsOnTaskId: 5 },
      { id: 3, taskId: 7, dependsOnTaskId: 99 }, // a task that no longer exists
    ];
    const text = buildMermaidGantt(data({ sections: [{ id: 1, name: "Réalisation", phase: null, order: 0 }], tasks, dependencies }));
    expect(text).toContain("    Intégration :crit, task_7, after task_3 task_5, 1d");
    const parsed = await readBack(text);
    const integration = parsed.tasks.find((t) => t.id === "task_7")!;
    // After the later of the two: API ends on Thursday 5 March.
    expect(integration.start).toBe("2026-03-06");
    expect(integration.tags).toContain("crit");
  });

  it.each([
    // title, what Mermaid must read back
    ["section 2 : relecture", "section 2   relecture"],
    ["Section finale", "Section finale"],
    ["title page", "title page"],
    ["click sur le bouton", "click sur le bouton"],
    ["excludes et includes", "excludes et includes"],
    ["weekday monday", "weekday monday"],
    ["Gantt final", "Gantt final"],
    ["dateFormat revu", "dateFormat revu"],
    ["%% pas un commentaire", "%% pas un commentaire"],
    ["%%{init: {}}%%", "%%{init  {}}%%"],
    ["5% de marge", "5% de marge"],
    ["% restant", "% restant"],
    ["2026-03-02 réunion", "2026-03-02 réunion"],
    ["accDescr { x }", "accDescr { x }"],
    ["Ligne 1\nLigne 2\r\nLigne 3", "Ligne 1 Ligne 2  Ligne 3"],
    ["  ::  ", "Sans titre"],
    ["", "Sans titre"],
  ])("keeps the task titled %j as %j", async (title, expected) => {
    const text = buildMermaidGantt(
      data({
        sections: [{ id: 1, name: "Tests", phase: null, order: 0 }],
        tasks: [
          makeTask({ id: 1, title: "Avant", startDate: "2026-03-02", endDate: "2026-03-02" }),
          makeTask({ id: 2, title, startDate: "2026-03-03", endDate: "2026-03-04" }),
          makeTask({ id: 3, title: "Après", startDate: "2026-03-05", endDate: "2026-03-05" }),
        ],
        dependencies: [{ id: 1, taskId: 3, dependsOnTaskId: 2 }],
      }),
    );
    const parsed = await readBack(text);
    expect(parsed.tasks.map((t) => [t.id, t.title, t.section])).toEqual([
      ["task_1", "Avant", "Tests"],
      ["task_2", expected, "Tests"],
      ["task_3", "Après", "Tests"],
    ]);
    expect(parsed.tasks[1]!.start).toBe("2026-03-03");
    // "Après" waits for the task: it starts the day after, not today.
    expect(parsed.tasks[2]!.start).toBe("2026-03-05");
  });

  it("puts tasks without a known section in a last block so that their followers stay in place", async () => {
    const text = buildMermaidGantt(
      data({
        sections: [{ id: 1, name: "Conception", phase: null, order: 0 }],
        tasks: [
          makeTask({ id: 1, sectionId: null as unknown as number, title: "Orpheline", startDate: "2026-03-10", endDate: "2026-03-11" }),
          makeTask({ id: 2, sectionId: 1, title: "Suite", startDate: "2026-03-12", endDate: "2026-03-12" }),
          makeTask({ id: 3, sectionId: 42, title: "Section supprimée", startDate: "2026-03-02", endDate: "2026-03-02" }),
        ],
        dependencies: [{ id: 1, taskId: 2, dependsOnTaskId: 1 }],
      }),
    );
    const parsed = await readBack(text);
    expect(parsed.tasks.map((t) => [t.id, t.section, t.start])).toEqual([
      ["task_2", "Conception", "2026-03-12"],
      ["task_3", "Non assigné", "2026-03-02"],
      ["task_1", "Non assigné", "2026-03-10"],
    ]);
    expect(text.trimEnd().split("\n").at(-3)).toBe("    section Non assigné");
  });

  it("keeps percent signs in section and project names", async () => {
    const text = buildMermaidGantt(
      data({
        settings: settings({ projectName: "Migration %%{init}%%" }),
        sections: [{ id: 1, name: "%%{wrap}%% Tests", phase: null, order: 0 }],
        tasks: [makeTask({ id: 1, title: "Vérifier", startDate: "2026-03-02", endDate: "2026-03-02" })],
      }),
    );
    const parsed = await readBack(text);
    expect(parsed.title.replace(/\u200B/g, "")).toBe("Migration %%{init}%% - Planning Gantt");
    expect(parsed.tasks.map((t) => [t.title, t.section.replace(/\u200B/g, "")])).toEqual([["Vérifier", "%%{wrap}%% Tests"]]);
  });

  it("falls back to TPI without a project, leaves out excludes when nothing is excluded", async () => {
    const text = buildMermaidGantt(
      data({
        settings: null,
        sections: [{ id: 1, name: "A", phase: null, order: 0 }],
        tasks: [makeTask({ id: 1, title: "Samedi", startDate: "2026-03-07", endDate: "2026-03-07" })],
      }),
    );
    expect(text).toContain("    title TPI - Planning Gantt\n");
    // No settings: the default weekend is excluded.
    expect(text).toContain("    excludes sunday, saturday\n");

    const open = buildMermaidGantt(
      data({
        settings: { ...settings(), projectName: "", excludedDays: [] },
        sections: [{ id: 1, name: "A", phase: null, order: 0 }],
        tasks: [makeTask({ id: 1, title: "Samedi", startDate: "2026-03-07", endDate: "2026-03-08" })],
      }),
    );
    expect(open).not.toContain("excludes");
    expect(open).toContain("title TPI - Planning Gantt");
    const parsed = await readBack(open);
    expect(parsed.tasks[0]).toMatchObject({ start: "2026-03-07", end: "2026-03-08" });
  });
});

describe("Mermaid task length", () => {
  const weekend = [0, 6];
  it.each([
    ["a single day", "2026-03-02", "2026-03-02", [], 1],
    ["Friday to Monday over the weekend", "2026-03-06", "2026-03-09", [], 2],
    ["Friday to Monday with a sick Monday", "2026-03-06", "2026-03-09", ["2026-03-09"], 1],
    ["a whole sick stretch still lasts a day", "2026-03-09", "2026-03-10", ["2026-03-09", "2026-03-10"], 1],
    ["an end before the start", "2026-03-10", "2026-03-09", [], 1],
    ["two weeks", "2026-03-02", "2026-03-13", [], 10],
  ])("%s", (_name, start, end, sick, expected) => {
    expect(mermaidLength(start, end, weekend, new Set(sick))).toBe(expected);
  });

  it("is read back by Mermaid as the same calendar stretch", async () => {
    const text = buildMermaidGantt(
      data({
        sections: [{ id: 1, name: "A", phase: null, order: 0 }],
        sickDays: [{ id: 1, date: "2026-03-10" }],
        tasks: [makeTask({ id: 1, title: "Longue", startDate: "2026-03-06", endDate: "2026-03-11" })],
      }),
    );
    // Friday, Monday and Wednesday: the weekend and the sick Tuesday are left out.
    expect(text).toContain("task_1, 2026-03-06, 3d");
    const parsed = await readBack(text);
    expect(parsed.tasks[0]).toMatchObject({ start: "2026-03-06", end: "2026-03-11" });
  });
});

describe("Mermaid text cleaning", () => {
  it.each([
    ["a: b; c # d", "a  b  c   d"],
    ["  x\ny  ", "x y"],
    [null, ""],
  ])("cleans %j to %j", (input, expected) => {
    expect(cleanMermaidText(input)).toBe(expected);
  });

  it("guards only titles that start like a statement", () => {
    expect(mermaidTaskTitle("Sections par défaut")).toBe("Sections par défaut");
    expect(mermaidTaskTitle("gantt-chart")).toBe("\u200Bgantt-chart");
    expect(mermaidTaskTitle("Titles")).toBe("Titles");
    expect(mermaidTaskTitle("Analyse")).toBe("Analyse");
  });
});
