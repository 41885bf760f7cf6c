import { describe, expect, it } from "vitest";
import {
  criteriaPageLines,
  lineKey,
  PAGE_BREAK,
  specificationPageLines,
  specificationText,
} from "./text-lines";
import type { PdfTextItem } from "./types";

const item = (str: string, x: number, y: number): PdfTextItem => ({ str, x, y });

describe("lineKey", () => {
  it.each([
    [99.0, 99],
    [100.4, 99],
    [100.5, 102],
    [101.4, 102],
    [0, 0],
    [1.5, 3],
    [1.49, 0],
    [-1.5, 0],
    [-1.6, -3],
    [841.89, 843],
  ])("y %f is on line %i", (y, key) => {
    expect(lineKey(y)).toBe(key);
  });
});

describe("specificationPageLines", () => {
  it("puts items whose y round to the same multiple of 3 on one line", () => {
    expect(specificationPageLines([item("Nom", 10, 99.0), item("Dupont", 60, 100.4)])).toEqual([
      "Nom Dupont",
    ]);
  });

  it("splits items whose y round apart, the higher one first", () => {
    expect(specificationPageLines([item("bas", 10, 100.4), item("haut", 10, 101.4)])).toEqual([
      "haut",
      "bas",
    ]);
  });

  it("orders the words of a line by x whatever order the PDF emits them in", () => {
    const items = [item("Marie", 200, 500), item("Candidat", 10, 500.8), item(":", 120, 499.6)];
    expect(specificationPageLines(items)).toEqual(["Candidat : Marie"]);
  });

  it("trims items and drops blank ones, and lines made only of them", () => {
    const items = [item("  TITRE  ", 10, 700), item("   ", 80, 700), item("", 10, 650), item(" \t", 5, 600)];
    expect(specificationPageLines(items)).toEqual(["TITRE"]);
  });

  it("keeps the emitted order of items at the same x", () => {
    expect(specificationPageLines([item("a", 10, 50), item("b", 10, 50)])).toEqual(["a b"]);
  });
});

describe("specificationText", () => {
  it("joins the pages' lines with line feeds, each page closed by a break", () => {
    const pages = [
      [item("deux", 10, 600), item("un", 10, 700)],
      [],
      [item("trois", 10, 700)],
    ];
    expect(specificationText(pages)).toBe(
      ["un", "deux", PAGE_BREAK, PAGE_BREAK, "trois", PAGE_BREAK].join("\n"),
    );
  });
});

describe("criteriaPageLines", () => {
  it.each<[string, PdfTextItem[], string[]]>([
    [
      "a code in the margin becomes its own line, the rest of the row follows",
      [item("Planification du projet", 160, 700), item("A-12", 40, 700.5)],
      ["A-12", "Planification du projet"],
    ],
    ["a code alone in the margin", [item("Doc-3", 40, 700)], ["Doc-3"]],
    [
      "a code further right stays inside its row",
      [item("Total", 40, 700), item("A-12", 300, 700), item("3", 400, 700)],
      ["Total A-12 3"],
    ],
    [
      "a code at x 150 is no longer in the margin",
      [item("EP-1", 150, 700), item("Titre", 200, 700)],
      ["EP-1 Titre"],
    ],
    [
      "an item that only starts with a code is ordinary text",
      [item("A-12 Planification", 40, 700)],
      ["A-12 Planification"],
    ],
    [
      "every code form is recognised",
      [item("A-Opt2", 40, 700), item("x", 60, 600), item("EP-10", 40, 500)],
      ["A-Opt2", "x", "EP-10"],
    ],
  ])("%s", (_, items, lines) => {
    expect(criteriaPageLines(items)).toEqual(lines);
  });
});
