import { describe, expect, it } from "vitest";
import type { Risk } from "../../records";
import {
  categoryChoices,
  categoryChoicesFor,
  draftToInput,
  newRiskDraft,
  riskFigures,
  riskNumberText,
  riskToDraft,
  swappedOrder,
} from "./risk-register";

function risk(fields: Partial<Risk> & Pick<Risk, "id">): Risk {
  return {
    title: `Risque ${fields.id}`,
    category: "Technique",
    description: null,
    beforeSeverity: "Acceptable",
    beforeLikelihood: "Improbable",
    afterSeverity: "Acceptable",
    afterLikelihood: "Improbable",
    mitigationStrategy: null,
    canContinue: "Oui",
    riskNumber: `R-${fields.id}`,
    beforeRiskLevel: "LOW",
    afterRiskLevel: "LOW",
    ...fields,
  };
}

describe("riskFigures", () => {
  it("counts the stored level before mitigation, not the ratings' reading", () => {
    const risks = [
      // Ratings read EXTREME, but the stored level says HIGH: counted as HIGH.
      risk({ id: 1, beforeSeverity: "Intolérable", beforeLikelihood: "Probable", beforeRiskLevel: "HIGH" }),
      risk({ id: 2, beforeRiskLevel: "EXTREME", afterRiskLevel: "LOW" }),
      risk({ id: 3, beforeRiskLevel: "EXTREME", canContinue: "Non" }),
      // Only the level before mitigation counts.
      risk({ id: 4, beforeRiskLevel: "MEDIUM", afterRiskLevel: "EXTREME", canContinue: "Non" }),
      risk({ id: 5, beforeRiskLevel: undefined }),
    ];
    expect(riskFigures(risks)).toEqual({ total: 5, extreme: 2, high: 1, cannotContinue: 2 });
  });

  it("is all zero for an empty register", () => {
    expect(riskFigures([])).toEqual({ total: 0, extreme: 0, high: 0, cannotContinue: 0 });
  });
});

it.each([
  ["R-3", "R-3"],
  [7, "7"],
  [null, "-"],
  [undefined, "-"],
  ["", "-"],
  ["  ", "-"],
])("shows the number %j as %j", (value, text) => {
  expect(riskNumberText(value as Risk["riskNumber"])).toBe(text);
});

describe("categories offered", () => {
  it("are the service's names in order, or the seven defaults while it has none", () => {
    expect(categoryChoices([{ id: 4, name: "Réseau" }, { id: 2, name: "Budget" }])).toEqual(["Réseau", "Budget"]);
    const defaults = ["Fonctionnel", "Technique", "Sécurité", "Organisationnel", "Qualité", "Conformité/LPD", "Projet"];
    expect(categoryChoices([])).toEqual(defaults);
    expect(categoryChoices(undefined)).toEqual(defaults);
  });

  it("keep an edited risk's own category selectable", () => {
    expect(categoryChoicesFor(["A", "B"], "B")).toEqual(["A", "B"]);
    expect(categoryChoicesFor(["A", "B"], "Ancienne")).toEqual(["A", "B", "Ancienne"]);
    expect(categoryChoicesFor(["A", "B"], "")).toEqual(["A", "B"]);
  });
});

describe("the edited row", () => {
  it("starts a new risk on the first category, the lowest ratings and Oui", () => {
    expect(newRiskDraft(["Réseau", "Budget"])).toEqual({
      title: "",
      category: "Réseau",
      description: "",
      beforeSeverity: "Acceptable",
      beforeLikelihood: "Improbable",
      mitigationStrategy: "",
      afterSeverity: "Acceptable",
      afterLikelihood: "Improbable",
      canContinue: "Oui",
    });
  });

  it("sends the nine fields as typed, empty texts included", () => {
    const draft = { ...riskToDraft(risk({ id: 1, description: null, mitigationStrategy: "  Sauvegardes " })), title: " Panne " };
    expect(draftToInput(draft)).toEqual({
      title: " Panne ",
      category: "Technique",
      description: "",
      beforeSeverity: "Acceptable",
      beforeLikelihood: "Improbable",
      mitigationStrategy: "  Sauvegardes ",
      afterSeverity: "Acceptable",
      afterLikelihood: "Improbable",
      canContinue: "Oui",
    });
  });

  it.each(["title", "category", "beforeSeverity", "beforeLikelihood", "afterSeverity", "afterLikelihood", "canContinue"] as const)(
    "refuses to send without %s",
    (field) => {
      const draft = { ...newRiskDraft(["Réseau"]), title: "Panne" };
      expect(draftToInput(draft)).not.toBeNull();
      expect(draftToInput({ ...draft, [field]: "" })).toBeNull();
      expect(draftToInput({ ...draft, [field]: "   " })).toBeNull();
    },
  );

  it("does not need a description or a strategy", () => {
    expect(draftToInput({ ...newRiskDraft(["Réseau"]), title: "Panne" })).not.toBeNull();
  });
});

describe("swappedOrder", () => {
  it.each([
    [[10, 20, 30], 1, -1, [20, 10, 30]],
    [[10, 20, 30], 1, 1, [10, 30, 20]],
    [[10, 20, 30], 2, -1, [10, 30, 20]],
    [[10, 20, 30], 0, 1, [20, 10, 30]],
    [[10, 20, 30], 0, -1, null],
    [[10, 20, 30], 2, 1, null],
    [[10], 0, 1, null],
    [[], 0, 1, null],
  ] as const)("%j: moving index %i by %i gives %j", (ids, index, direction, expected) => {
    expect(swappedOrder(ids, index, direction)).toEqual(expected);
  });

  it("leaves the displayed list untouched", () => {
    const ids = [1, 2, 3];
    swappedOrder(ids, 0, 1);
    expect(ids).toEqual([1, 2, 3]);
  });
});
