import { describe, expect, it } from "vitest";
import { levelLook, MATRIX_LEGEND, MATRIX_ROWS, RISK_LIKELIHOODS, RISK_SEVERITIES, riskLevel } from "./risk-matrix";

describe("riskLevel", () => {
  // Every cell of the matrix, row by row.
  const cells: [likelihood: string, severity: string, level: string][] = [
    ["Improbable", "Acceptable", "LOW"],
    ["Improbable", "Tolérable", "MEDIUM"],
    ["Improbable", "Indésirable", "MEDIUM"],
    ["Improbable", "Intolérable", "HIGH"],
    ["Possible", "Acceptable", "LOW"],
    ["Possible", "Tolérable", "MEDIUM"],
    ["Possible", "Indésirable", "HIGH"],
    ["Possible", "Intolérable", "EXTREME"],
    ["Probable", "Acceptable", "MEDIUM"],
    ["Probable", "Tolérable", "HIGH"],
    ["Probable", "Indésirable", "HIGH"],
    ["Probable", "Intolérable", "EXTREME"],
  ];

  it.each(cells)("%s × %s → %s", (likelihood, severity, level) => {
    expect(riskLevel(severity, likelihood)).toBe(level);
  });

  it("covers each pair of the scales exactly once", () => {
    const pairs = new Set(cells.map(([l, s]) => `${l}|${s}`));
    expect(pairs.size).toBe(RISK_LIKELIHOODS.length * RISK_SEVERITIES.length);
  });

  it.each([
    ["Critique", "Possible"],
    ["Indésirable", "Certain"],
    ["indésirable", "Possible"],
    ["Indesirable", "Possible"],
    [" Intolérable", "Probable"],
    ["", "Probable"],
    [null, "Probable"],
    ["Intolérable", undefined],
    // Arguments the other way round are off the scales too.
    ["Probable", "Intolérable"],
  ])("reads %j × %j off the scales as LOW", (severity, likelihood) => {
    expect(riskLevel(severity, likelihood)).toBe("LOW");
  });
});

describe("levelLook", () => {
  it.each([
    ["LOW", "Bas", "bg-emerald-500"],
    ["MEDIUM", "Moyen", "bg-amber-200"],
    ["HIGH", "Élevé", "bg-orange-500"],
    ["EXTREME", "Critique", "bg-red-600"],
  ])("labels %s as %s", (key, label, background) => {
    const look = levelLook(key);
    expect(look.label).toBe(label);
    expect(look.className).toContain(background);
  });

  it("shows an unknown key unchanged on a neutral background", () => {
    expect(levelLook("SEVERE")).toEqual({ label: "SEVERE", className: "bg-muted text-muted-foreground" });
    expect(levelLook("low").label).toBe("low");
    expect(levelLook(undefined).label).toBe("");
  });
});

it("draws the matrix with the most likely row on top and the legend in level order", () => {
  expect(MATRIX_ROWS).toEqual(["Probable", "Possible", "Improbable"]);
  expect(MATRIX_LEGEND.map((entry) => entry.text)).toEqual(["L = Bas", "M = Moyen", "H = Élevé", "E = Critique"]);
});
