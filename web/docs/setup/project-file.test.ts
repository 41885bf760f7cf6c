import { describe, expect, it } from "vitest";
import { checkProjectFile, isProjectFileName, PROJECT_FILE_MESSAGES as M, summaryChips } from "./project-file";

const projet = { nom: "Gestion AD", candidat: "Léa Muster", dateDebut: "2026-03-02", dateFin: "2026-03-27" };

function file(overrides: Record<string, unknown> = {}): string {
  return JSON.stringify({ formatVersion: 1, projet, ...overrides });
}

describe("project file name", () => {
  it.each([
    ["projet.tpi.json", true],
    ["export.json", true],
    ["projet.JSON", false],
    ["projet.tpi.json.txt", false],
    ["projet.csv", false],
  ])("%s → %s", (name, accepted) => {
    expect(isProjectFileName(name)).toBe(accepted);
  });
});

describe("checkProjectFile", () => {
  it.each([
    ["not JSON", "{formatVersion: 1", M.notJson],
    ["a JSON array", "[1, 2]", M.missingFields],
    ["JSON null", "null", M.missingFields],
    ["no formatVersion", JSON.stringify({ projet }), M.missingFields],
    ["formatVersion 0", file({ formatVersion: 0 }), M.missingFields],
    ["projet null", file({ projet: null }), M.missingFields],
    ["projet an array", file({ projet: [projet] }), M.missingFields],
    ["empty projet.nom", file({ projet: { ...projet, nom: "" } }), M.missingFields],
    ["no projet.candidat", file({ projet: { ...projet, candidat: undefined } }), M.missingFields],
    ["no projet.dateDebut", file({ projet: { ...projet, dateDebut: null } }), M.missingFields],
    ["no projet.dateFin", file({ projet: { ...projet, dateFin: "" } }), M.missingFields],
    ["planning an array", file({ planning: [] }), M.planningNotObject],
    ["planning null", file({ planning: null }), M.planningNotObject],
    ["risques an object", file({ risques: {} }), M.risksNotArray],
    // Keys are checked in order: a missing project wins over a bad planning.
    ["both projet and planning wrong", file({ projet: {}, planning: 3 }), M.missingFields],
    ["both planning and risques wrong", file({ planning: "x", risques: "y" }), M.planningNotObject],
  ])("refuses %s", (_case, text, message) => {
    expect(checkProjectFile(text)).toEqual({ ok: false, error: message });
  });

  it("keeps the whole parsed object and counts its lists", () => {
    const text = file({
      exportedAt: "2026-03-01T10:00:00Z",
      planning: { phases: [{}, {}], taches: [{}, {}, {}], jalons: [] },
      risques: [{}],
      evaluation: { criteres: [{}, {}, {}, {}] },
      journal: [{}, {}],
      documents: "not a list",
      extra: { kept: true },
    });
    const result = checkProjectFile(text);
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    expect(result.project).toEqual(JSON.parse(text));
    expect(result.summary).toEqual({
      name: "Gestion AD",
      phases: 2,
      tasks: 3,
      milestones: 0,
      criteria: 4,
      risks: 1,
      journal: 2,
      documents: 0,
    });
    expect(summaryChips(result.summary)).toEqual([
      "2 phase(s)",
      "3 tâche(s)",
      "4 critère(s)",
      "1 risque(s)",
      "2 entrée(s) journal",
    ]);
  });

  it("accepts a file with only the required keys, with no chips", () => {
    const result = checkProjectFile(file());
    expect(result.ok && summaryChips(result.summary)).toEqual([]);
  });
});
