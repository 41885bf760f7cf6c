import { describe, expect, it } from "vitest";
import {
  fillIn,
  formatPeriod,
  formatTotalHours,
  hoursBySection,
  ordinanceLine,
  projectNameOf,
  specificationPrintTitle,
  TO_COMPLETE,
} from "./sheet-rules";

describe("fillIn", () => {
  it.each([
    ["Léa", "Léa"],
    ["  Léa ", "  Léa "],
    ["ligne 1\nligne 2", "ligne 1\nligne 2"],
    ["", "À renseigner"],
    ["   ", "À renseigner"],
    ["\n\t", "À renseigner"],
    [null, "À renseigner"],
    [undefined, "À renseigner"],
  ])("%j shows %j", (value, shown) => {
    expect(fillIn(value)).toBe(shown);
  });

  it("takes the fallback it is given", () => {
    expect(fillIn(" ", TO_COMPLETE)).toBe("À compléter dans les paramètres du projet.");
  });
});

describe("formatPeriod", () => {
  it.each([
    ["2026-03-02", "2026-03-27", "2 mars 2026 — 27 mars 2026"],
    ["2026-01-05", "2026-02-10", "5 janv. 2026 — 10 févr. 2026"],
    ["2025-12-15", "2026-07-01", "15 déc. 2025 — 1 juil. 2026"],
    ["2026-03-02", "2026-02-30", "À renseigner"],
    ["2026-03-02", "pas une date", "À renseigner"],
    ["2026-03-02", "", "À renseigner"],
    [null, "2026-03-27", "À renseigner"],
    [undefined, undefined, "À renseigner"],
  ])("%j to %j", (start, end, shown) => {
    expect(formatPeriod(start, end)).toBe(shown);
  });
});

describe("single values", () => {
  it.each([
    [80, "80 h"],
    [80.5, "80.5 h"],
    [0, "À renseigner"],
    [null, "À renseigner"],
    [undefined, "À renseigner"],
    [Number.NaN, "À renseigner"],
  ])("total hours %s shows %j", (value, shown) => {
    expect(formatTotalHours(value)).toBe(shown);
  });

  it.each([
    [null, null],
    [{ projectName: "" }, null],
    [{ projectName: "   " }, "   "],
    [{ projectName: "Outil AD" }, "Outil AD"],
  ])("project name of %j is %j", (settings, name) => {
    expect(projectNameOf(settings)).toBe(name);
  });

  it.each([
    ["88612", "Ordonnance 88612"],
    ["Développement d'applications", "Ordonnance Développement d'applications"],
    ["", null],
    [" ", null],
    [null, null],
  ])("orientation %j gives %j", (orientation, line) => {
    expect(ordinanceLine(orientation)).toBe(line);
  });

  it.each([
    ["Outil AD", "CdC_TPI_Outil AD_2026-03-05"],
    [null, "CdC_TPI_Projet_2026-03-05"],
  ])("print title of %j", (name, title) => {
    expect(specificationPrintTitle(name, new Date(2026, 2, 5, 23, 30))).toBe(title);
  });
});

describe("hoursBySection", () => {
  const sections = [
    { id: 1, name: "Analyse" },
    { id: 2, name: "Réalisation" },
  ];

  it("gives rows in the sections' order with the unassigned tasks last", () => {
    const table = hoursBySection(sections, [
      { sectionId: 2, estimatedMinutes: 200 },
      { sectionId: 1, estimatedMinutes: 600 },
      { sectionId: 2, estimatedMinutes: 100 },
      { sectionId: null, estimatedMinutes: 100 },
    ]);
    expect(table.rows).toEqual([
      { name: "Analyse", taskCount: 1, minutes: 600, hours: "10 h", share: "60%" },
      { name: "Réalisation", taskCount: 2, minutes: 300, hours: "5 h", share: "30%" },
      { name: "Non assigné", taskCount: 1, minutes: 100, hours: "1.7 h", share: "10%" },
    ]);
    expect(table.total).toEqual({ taskCount: 4, minutes: 1000, hours: "16.7 h", share: "100%" });
  });

  it("gathers tasks of a section that is not listed under Non assigné", () => {
    const table = hoursBySection(sections, [
      { sectionId: 1, estimatedMinutes: 60 },
      { sectionId: 99, estimatedMinutes: 30 },
      { sectionId: undefined, estimatedMinutes: 30 },
    ]);
    expect(table.rows.map((r) => [r.name, r.taskCount, r.minutes, r.share])).toEqual([
      ["Analyse", 1, 60, "50%"],
      ["Réalisation", 0, 0, "0%"],
      ["Non assigné", 2, 60, "50%"],
    ]);
  });

  it("shows a dash in every share when the tasks total nothing, and no unassigned row without such tasks", () => {
    const table = hoursBySection(sections, [
      { sectionId: 1, estimatedMinutes: 0 },
      { sectionId: 2, estimatedMinutes: 0 },
    ]);
    expect(table.rows.map((r) => r.share)).toEqual(["—", "—"]);
    expect(table.total).toEqual({ taskCount: 2, minutes: 0, hours: "0 h", share: "100%" });
    expect(hoursBySection([], []).rows).toEqual([]);
  });

  it.each([
    // Halves go up: 1 of 8 is 12.5 %, 3 of 8 is 37.5 %.
    [[60, 180, 240], ["13%", "38%", "50%"]],
    // Shares need not add up to 100.
    [[1, 1, 1], ["33%", "33%", "33%"]],
    [[2, 1], ["67%", "33%"]],
  ])("rounds the shares of %j to %j", (minutes, shares) => {
    const secs = minutes.map((_, i) => ({ id: i + 1, name: `S${i + 1}` }));
    const table = hoursBySection(
      secs,
      minutes.map((m, i) => ({ sectionId: i + 1, estimatedMinutes: m })),
    );
    expect(table.rows.map((r) => r.share)).toEqual(shares);
  });

  it("counts a task without a readable estimate as 0 minutes", () => {
    const table = hoursBySection(sections, [
      { sectionId: 1, estimatedMinutes: Number.NaN },
      { sectionId: 1, estimatedMinutes: 90 },
    ]);
    expect(table.rows[0]).toMatchObject({ taskCount: 2, minutes: 90, hours: "1.5 h", share: "100%" });
  });
});
