import { describe, expect, it } from "vitest";
import type { Document } from "../../records";
import {
  acceptsLength,
  chooseDocument,
  dossierPrintTitle,
  editorCountTone,
  editorMinimumBar,
  formatCount,
  formatVersionMoment,
  pendingSectionsText,
  reportBar,
  reportLengthTone,
  sectionHeaderBar,
} from "./dossier-rules";

function doc(id: number, type: Document["type"]): Document {
  return { id, title: `Document ${id}`, type, status: "draft", updatedAt: "2026-03-02T10:00:00Z" };
}

describe("chooseDocument", () => {
  const listed = [doc(3, "annexe"), doc(5, "rapport"), doc(8, "rapport")];
  it.each([
    ["the listed id", "3", 3],
    ["the listed id with spaces", " 8 ", 8],
    ["no id: the first report", null, 5],
    ["an id not listed: the first report", "42", 5],
    ["an id that is not a number", "abc", 5],
    ["an empty id", "", 5],
    ["a negative id", "-3", 5],
    ["a decimal id", "3.0", 5],
  ])("%s", (_, param, expected) => {
    expect(chooseDocument(listed, param)?.id).toBe(expected);
  });

  it("falls back to the first document without a report, and to nothing without documents", () => {
    expect(chooseDocument([doc(4, "presentation"), doc(2, "annexe")], null)?.id).toBe(4);
    expect(chooseDocument([], "3")).toBeNull();
  });
});

describe("report length colours and bar", () => {
  it.each([
    [0, "muted", 0, "amber"],
    [9_999, "muted", (9_999 / 15_000) * 100, "amber"],
    [10_000, "amber", (10_000 / 15_000) * 100, "primary"],
    [14_999, "amber", (14_999 / 15_000) * 100, "primary"],
    [15_000, "emerald", 100, "emerald"],
    [22_000, "emerald", 100, "emerald"],
    [22_001, "amber", 100, "emerald"],
    [300_000, "amber", 100, "emerald"],
  ])("%i characters: text %s, bar %f %% %s", (length, text, percent, bar) => {
    expect(reportLengthTone(length)).toBe(text);
    expect(reportBar(length).percent).toBeCloseTo(percent, 9);
    expect(reportBar(length).tone).toBe(bar);
  });
});

describe("section bars", () => {
  it.each([
    // [length, minChars, header bar, editor bar]
    [1_200, 2_000, { percent: 60, tone: "amber" }, { percent: 60, tone: "primary" }],
    [1_199, 2_000, { percent: 59.95, tone: "amber" }, { percent: 59.95, tone: "amber" }],
    [0, 2_000, { percent: 0, tone: "amber" }, { percent: 0, tone: "amber" }],
    [2_000, 2_000, { percent: 100, tone: "emerald" }, { percent: 100, tone: "emerald" }],
    [5_000, 2_000, { percent: 100, tone: "emerald" }, { percent: 100, tone: "emerald" }],
    [0, 0, { percent: 100, tone: "emerald" }, { percent: 100, tone: "emerald" }],
  ])("%i of %i", (length, min, header, editor) => {
    const h = sectionHeaderBar(length, min)!;
    const e = editorMinimumBar(length, min)!;
    expect([h.tone, e.tone]).toEqual([header.tone, editor.tone]);
    expect(h.percent).toBeCloseTo(header.percent, 9);
    expect(e.percent).toBeCloseTo(editor.percent, 9);
  });

  it("shows no bar without a minimum", () => {
    expect(sectionHeaderBar(100, null)).toBeNull();
    expect(editorMinimumBar(100, null)).toBeNull();
  });
});

describe("editor count colour", () => {
  it.each([
    [50, 100, 200, "amber"],
    [100, 100, 200, "default"],
    [200, 100, 200, "default"],
    [201, 100, 200, "red"],
    [10, null, null, "default"],
    [10, null, 5, "red"],
    [10, 20, null, "amber"],
  ])("%i with min %s and max %s", (count, min, max, tone) => {
    expect(editorCountTone(count, min, max)).toBe(tone);
  });
});

describe("acceptsLength", () => {
  it.each([
    // [before, after, max, accepted]
    [10, 11, null, true],
    [99, 100, 100, true],
    [100, 101, 100, false],
    [100, 100, 100, true],
    [100, 99, 100, true],
    [50, 150, 100, false],
    // Already above: shrinking or staying is allowed, growing is not, and it need not reach the maximum.
    [150, 149, 100, true],
    [150, 150, 100, true],
    [150, 151, 100, false],
    [150, 20, 100, true],
  ])("%i → %i under %s: %s", (before, after, max, accepted) => {
    expect(acceptsLength(before, after, max)).toBe(accepted);
  });
});

describe("texts", () => {
  it("writes counts in Swiss French grouping", () => {
    expect(formatCount(15_000)).toBe(new Intl.NumberFormat("fr-CH").format(15_000));
    expect(formatCount(15_000)).toMatch(/^15\D000$/);
    expect(formatCount(999)).toBe("999");
  });

  it("writes a version's moment in French", () => {
    expect(formatVersionMoment("2026-03-02T14:05:00")).toBe("2 mars 2026, 14:05");
    expect(formatVersionMoment("2026-02-09 08:30:00")).toBe("9 févr. 2026, 08:30");
    expect(formatVersionMoment("pas une date")).toBe("pas une date");
  });

  it("names the printed dossier after the local day", () => {
    expect(dossierPrintTitle(new Date(2026, 2, 5, 23, 59))).toBe("Dossier_TPI_2026-03-05");
  });

  it("counts the pending sections in the banner", () => {
    expect(pendingSectionsText(2)).toBe("2 section(s) modifiée(s) non sauvegardée(s)");
  });
});
