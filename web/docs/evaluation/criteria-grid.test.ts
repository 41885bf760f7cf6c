import { describe, expect, it } from "vitest";
import type { EvaluationCriterion } from "../../records";
import {
  categoryChips,
  criteriaSubtitle,
  criterionFormSchema,
  criterionToForm,
  filterCriteria,
  formToCriterionBody,
  linkedTaskTitles,
  newCriterionForm,
  nextOrder,
  pointsLabel,
  shareOf,
  sortCriteria,
  toggleLinkedTask,
  totalPoints,
} from "./criteria-grid";

function criterion(fields: Partial<EvaluationCriterion> & Pick<EvaluationCriterion, "id">): EvaluationCriterion {
  return {
    code: null,
    category: null,
    title: `Critère ${fields.id}`,
    description: null,
    indicator: null,
    maxPoints: 3,
    linkedTaskIds: null,
    order: fields.id,
    ...fields,
  };
}

describe("weights", () => {
  it("shares 3/3/4 points as 30/30/40 of 10", () => {
    const criteria = [criterion({ id: 1, maxPoints: 3 }), criterion({ id: 2, maxPoints: 3 }), criterion({ id: 3, maxPoints: 4 })];
    const total = totalPoints(criteria);
    expect(total).toBe(10);
    expect(criteria.map((c) => shareOf(c.maxPoints, total).rounded)).toEqual([30, 30, 40]);
  });

  it.each([
    // points, total, shown, bar width
    [1, 3, 33, 100 / 3],
    [2, 3, 67, 200 / 3],
    [1, 8, 13, 12.5],
    [5, 8, 63, 62.5],
    [3, 40, 8, 7.5],
    [10, 10, 100, 100],
  ])("%i of %i points: %i %% shown, bar at the exact share", (points, total, rounded, exact) => {
    const share = shareOf(points, total);
    expect(share.rounded).toBe(rounded);
    expect(share.exact).toBeCloseTo(exact, 10);
  });

  it("gives 0 without any point, never a division by zero", () => {
    expect(totalPoints([])).toBe(0);
    expect(shareOf(3, 0)).toEqual({ exact: 0, rounded: 0 });
  });

  it.each([
    [1, "1 pt"],
    [2, "2 pts"],
    [10, "10 pts"],
  ])("labels %i as %s", (points, label) => {
    expect(pointsLabel(points)).toBe(label);
  });
});

describe("order and filters", () => {
  const criteria = [
    criterion({ id: 1, order: 4, category: "presentation" }),
    criterion({ id: 2, order: 0, category: "documentation" }),
    criterion({ id: 3, order: 2, category: null }),
    criterion({ id: 4, order: 1, category: "presentation" }),
    criterion({ id: 5, order: 3, category: "dco" }),
    criterion({ id: 6, order: 2, category: "autre" as EvaluationCriterion["category"] }),
  ];
  const sorted = sortCriteria(criteria);

  it("sorts by order, keeping ties in the order received", () => {
    expect(sorted.map((c) => c.id)).toEqual([2, 4, 3, 6, 5, 1]);
  });

  it("has one chip per known category in order of first appearance, unknown and null left out", () => {
    expect(categoryChips(sorted)).toEqual([
      { category: "documentation", label: "Documentation", count: 1 },
      { category: "presentation", label: "Présentation", count: 2 },
      { category: "dco", label: "DCO", count: 1 },
    ]);
    expect(categoryChips([criterion({ id: 1 })])).toEqual([]);
  });

  it("filters by category and words the subtitle", () => {
    expect(filterCriteria(sorted, "presentation").map((c) => c.id)).toEqual([4, 1]);
    expect(filterCriteria(sorted, null)).toHaveLength(6);
    expect(criteriaSubtitle(6, null, 6)).toBe("Liste des 6 critères classés par ordre.");
    expect(criteriaSubtitle(6, "presentation", 2)).toBe("2 critère(s) — Présentation");
    expect(criteriaSubtitle(6, "dco", 1)).toBe("1 critère(s) — DCO");
  });

  it("proposes the order after the highest, 0 for the first criterion", () => {
    expect(nextOrder(sorted)).toBe(5);
    expect(nextOrder([])).toBe(0);
    expect(nextOrder([criterion({ id: 1, order: 12 }), criterion({ id: 2, order: 3 })])).toBe(13);
  });
});

describe("linked tasks", () => {
  const tasks = new Map([
    [3, { title: "Analyse" }],
    [8, { title: "Tests" }],
  ]);

  it.each([
    ["[8,3]", ["Tests", "Analyse"]],
    ["[3,99]", ["Analyse"]],
    ['[3,"8",null]', ["Analyse"]],
    ["pas du JSON", []],
    ['{"3":true}', []],
    ["8", []],
    ["", []],
    [null, []],
  ])("shows %j as %j", (text, titles) => {
    expect(linkedTaskTitles(text, tasks)).toEqual(titles);
  });

  it("ticks and unticks ids", () => {
    expect(toggleLinkedTask([3], 8, true)).toEqual([3, 8]);
    expect(toggleLinkedTask([3, 8], 8, true)).toEqual([3, 8]);
    expect(toggleLinkedTask([3, 8], 3, false)).toEqual([8]);
  });
});

describe("the criterion form", () => {
  it("starts with 3 points, the next order and nothing ticked", () => {
    expect(newCriterionForm(sortCriteria([criterion({ id: 1, order: 6 })]))).toEqual({
      title: "",
      description: "",
      indicator: "",
      maxPoints: 3,
      order: 7,
      linkedTaskIds: [],
    });
  });

  it("loads a criterion with nulls as empty and unreadable links as none", () => {
    const form = criterionToForm(criterion({ id: 1, title: "Analyse", maxPoints: 2, order: 4, linkedTaskIds: "[[", indicator: "0: rien\n3: tout" }));
    expect(form).toEqual({ title: "Analyse", description: "", indicator: "0: rien\n3: tout", maxPoints: 2, order: 4, linkedTaskIds: [] });
  });

  it("sends six trimmed fields, blanks as null and the links as a JSON array text", () => {
    expect(
      formToCriterionBody({ title: "  Analyse ", description: "  ", indicator: " 0 à 3 ", maxPoints: 4, order: 2, linkedTaskIds: [8, 3] }),
    ).toEqual({ title: "Analyse", description: null, indicator: "0 à 3", maxPoints: 4, linkedTaskIds: "[8,3]", order: 2 });
    expect(formToCriterionBody({ ...newCriterionForm([]), title: "Tests" }).linkedTaskIds).toBeNull();
  });

  const valid = { title: "Analyse", description: "", indicator: "", maxPoints: 3, order: 0, linkedTaskIds: [] };
  it.each([
    [{ title: "A" }, "title", "Le titre doit faire au moins 2 caractères."],
    [{ title: " A  " }, "title", "Le titre doit faire au moins 2 caractères."],
    [{ maxPoints: 0 }, "maxPoints", "Minimum 1 point."],
    [{ maxPoints: 2.5 }, "maxPoints", "Minimum 1 point."],
    [{ maxPoints: Number.NaN }, "maxPoints", "Minimum 1 point."],
    [{ maxPoints: 11 }, "maxPoints", "Maximum 10 points."],
    [{ order: -1 }, "order", "L'ordre doit être un nombre entier positif ou nul."],
    [{ order: 1.5 }, "order", "L'ordre doit être un nombre entier positif ou nul."],
  ])("refuses %j", (change, field, message) => {
    const result = criterionFormSchema.safeParse({ ...valid, ...change });
    expect(result.success).toBe(false);
    expect(result.error!.issues.find((issue) => issue.path[0] === field)?.message).toBe(message);
  });

  it.each([{ maxPoints: 1 }, { maxPoints: 10 }, { order: 0 }, { title: "QA" }])("accepts %j", (change) => {
    expect(criterionFormSchema.safeParse({ ...valid, ...change }).success).toBe(true);
  });
});
