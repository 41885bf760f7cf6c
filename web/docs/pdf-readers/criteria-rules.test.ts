import { describe, expect, it } from "vitest";
import { findCriterionStarts, NO_CRITERIA_WARNING, readCriteriaLines } from "./criteria-rules";

const levels = [
  "Niveau de qualité 3",
  "Le planning est complet.",
  "Il est tenu à jour chaque jour.",
  "Niveau de qualité 2",
  "Le planning est presque complet.",
  "Niveau de qualité 1",
  "Niveau de qualité 0",
];

describe("findCriterionStarts", () => {
  it.each<[string, string[], string[]]>([
    ["a code with its title on one line", ["A-12 Planification du projet", ...levels], ["A-12"]],
    ["a code alone", ["Doc-3", "Titre", ...levels], ["Doc-3"]],
    [
      "a code whose quality heading is the 19th line after it",
      ["A-1", ...Array.from({ length: 18 }, (_, i) => `ligne ${i}`), "Niveau de qualité 3"],
      ["A-1"],
    ],
    [
      "a code whose quality heading is the 20th line after it",
      ["A-1", ...Array.from({ length: 19 }, (_, i) => `ligne ${i}`), "Niveau de qualité 3"],
      [],
    ],
    ["a code only mentioned inside a sentence", ["Voir A-12 plus bas", ...levels], []],
    ["a code glued to text", ["A-12Planification", ...levels], []],
    [
      "a code repeated later in a summary table",
      ["A-1 Titre", ...levels, "Résumé", "A-1", "Niveau de qualité atteint"],
      ["A-1"],
    ],
  ])("%s", (_, lines, codes) => {
    expect(findCriterionStarts(lines).map((s) => s.code)).toEqual(codes);
  });
});

describe("readCriteriaLines", () => {
  it("reads title, description and the two-line level-3 indicator of each criterion", () => {
    const lines = [
      "Critères d'évaluation",
      "A-12 Planification du projet",
      "Le candidat planifie son travail",
      "de façon réaliste.",
      ...levels,
      "Doc-3",
      "Structure du dossier",
      "Niveau de qualité 3 Le dossier suit la structure demandée.",
      "Niveau de qualité 2 Presque.",
      "EP-1",
      "Présentation orale",
      "Niveau de qualité 3",
      "Niveau de qualité 2",
      "A-Opt2 Option",
      "Niveau de qualité 3 Tout est là",
      "et bien fait",
    ];
    const result = readCriteriaLines(lines);
    expect(result.criteria).toEqual([
      {
        code: "A-12",
        category: "dco",
        title: "Planification du projet",
        description: "Le candidat planifie son travail de façon réaliste.",
        indicator: "Le planning est complet.\nIl est tenu à jour chaque jour.",
        maxPoints: 3,
        order: 0,
      },
      {
        code: "Doc-3",
        category: "documentation",
        title: "Structure du dossier",
        description: null,
        indicator: "Le dossier suit la structure demandée.",
        maxPoints: 3,
        order: 1,
      },
      {
        code: "EP-1",
        category: "presentation",
        title: "Présentation orale",
        description: null,
        indicator: null,
        maxPoints: 3,
        order: 2,
      },
      {
        code: "A-Opt2",
        category: "dco",
        title: "Option",
        description: null,
        indicator: "Tout est là\net bien fait",
        maxPoints: 3,
        order: 3,
      },
    ]);
    expect(result.warnings).toEqual([]);
    expect(result.summary).toEqual({
      dco: 2,
      documentation: 1,
      presentation: 1,
      total: 4,
      totalMaxPoints: 12,
    });
  });

  it("ends a description at a bare code line even when that code starts nothing", () => {
    const result = readCriteriaLines(["A-1 Titre", "Première phrase.", "A-1", "suite", ...levels]);
    expect(result.criteria[0]?.description).toBe("Première phrase.");
  });

  it("drops a criterion without a title, warns, and keeps the order of the others dense", () => {
    const result = readCriteriaLines(["A-1", "A-2 Analyse", ...levels]);
    expect(result.warnings).toEqual(["Critère A-1: titre introuvable, ignoré."]);
    expect(result.criteria.map((c) => [c.code, c.order])).toEqual([["A-2", 0]]);
    expect(result.summary).toEqual({
      dco: 1,
      documentation: 0,
      presentation: 0,
      total: 1,
      totalMaxPoints: 3,
    });
  });

  it("warns and gives a zero summary when no criterion starts", () => {
    expect(readCriteriaLines(["A-1 Titre", "sans niveaux"])).toEqual({
      criteria: [],
      warnings: [NO_CRITERIA_WARNING],
      summary: { dco: 0, documentation: 0, presentation: 0, total: 0, totalMaxPoints: 0 },
    });
  });
});
