import { CRITERION_CODE_LINE } from "./criterion-code";
import type { PdfTextItem } from "./types";

/** Written after every page of the cahier des charges text. */
export const PAGE_BREAK = "---PAGE_BREAK---";

/** Items whose baselines differ by a little still belong to one line. */
const LINE_STEP = 3;

/** y rounded to the nearest multiple of 3, halves upward. */
export function lineKey(y: number): number {
  return Math.floor(y / LINE_STEP + 0.5) * LINE_STEP;
}

interface PlacedText {
  str: string;
  x: number;
}

/**
 * The non-blank items of one page grouped into rows: top row first, each row's items left to
 * right (items at the same x keep the order the PDF emitted them in).
 */
export function groupRows(items: readonly PdfTextItem[]): PlacedText[][] {
  const rows = new Map<number, PlacedText[]>();
  for (const item of items) {
    const str = item.str.trim();
    if (str === "") continue;
    const key = lineKey(item.y);
    const row = rows.get(key);
    if (row) row.push({ str, x: item.x });
    else rows.set(key, [{ str, x: item.x }]);
  }
  return [...rows.entries()]
    .sort(([a], [b]) => b - a)
    .map(([, row]) => row.sort((a, b) => a.x - b.x));
}

function joinRow(row: readonly PlacedText[]): string {
  return row
    .map((t) => t.str)
    .join(" ")
    .trim();
}

/** The lines of one page as the cahier des charges reader sees them. */
export function specificationPageLines(items: readonly PdfTextItem[]): string[] {
  return groupRows(items)
    .map(joinRow)
    .filter((line) => line !== "");
}

/** The cahier des charges text: every page's lines, each page closed by a break. */
export function specificationText(pages: readonly (readonly PdfTextItem[])[]): string {
  const lines: string[] = [];
  for (const items of pages) {
    lines.push(...specificationPageLines(items), PAGE_BREAK);
  }
  return lines.join("\n");
}

/** Codes in the left margin head a criterion; further right they are part of a table's text. */
const CODE_MARGIN_X = 150;

/**
 * The lines of one page as the criteria reader sees them: a code in the left margin becomes a
 * line of its own, followed by the rest of its row.
 */
export function criteriaPageLines(items: readonly PdfTextItem[]): string[] {
  const lines: string[] = [];
  for (const row of groupRows(items)) {
    const codeIndex = row.findIndex((t) => t.x < CODE_MARGIN_X && CRITERION_CODE_LINE.test(t.str));
    const code = row[codeIndex];
    if (code) {
      lines.push(code.str);
      const rest = joinRow(row.filter((_, i) => i !== codeIndex));
      if (rest !== "") lines.push(rest);
    } else {
      const line = joinRow(row);
      if (line !== "") lines.push(line);
    }
  }
  return lines;
}
