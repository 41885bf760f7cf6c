import { categoryOfCode, CRITERION_CODE_LINE, CRITERION_CODE_WITH_TEXT } from "./criterion-code";
import type { CriteriaReadResult, CriteriaSummary, ImportedCriterion } from "./types";

export const NO_CRITERIA_WARNING =
  "Aucun critère trouvé dans le PDF. Vérifiez que c'est bien un fichier de critères d'évaluation TPI.";

/** Points every imported criterion is worth. */
export const CRITERION_MAX_POINTS = 3;

const QUALITY_HEADING = "Niveau de qualité";
/** A code heads a criterion only when a quality-level heading follows within this many lines. */
const HEADING_LOOKAHEAD = 19;

interface CriterionStart {
  line: number;
  code: string;
  /** Title given on the code's own line, if any. */
  title: string | null;
}

function codeAt(line: string): { code: string; title: string | null } | null {
  if (CRITERION_CODE_LINE.test(line)) return { code: line, title: null };
  const match = CRITERION_CODE_WITH_TEXT.exec(line);
  if (!match) return null;
  return { code: match[1] ?? "", title: match[2] ?? null };
}

/** Lines that begin a criterion: a code followed soon by quality levels, each code once. */
export function findCriterionStarts(lines: readonly string[]): CriterionStart[] {
  const starts: CriterionStart[] = [];
  const seen = new Set<string>();
  lines.forEach((line, i) => {
    const head = codeAt(line);
    if (!head || seen.has(head.code)) return;
    const ahead = lines.slice(i + 1, i + 1 + HEADING_LOOKAHEAD);
    if (!ahead.some((l) => l.includes(QUALITY_HEADING))) return;
    seen.add(head.code);
    starts.push({ line: i, ...head });
  });
  return starts;
}

function nonEmpty(text: string): string | null {
  return text === "" ? null : text;
}

/** The level-3 text: from "Niveau de qualité 3" up to "Niveau de qualité 2", line by line. */
function indicatorOf(block: readonly string[]): string | null {
  const from = block.findIndex((l) => l.startsWith(`${QUALITY_HEADING} 3`));
  if (from < 0) return null;
  const head = block[from] ?? "";
  const collected: string[] = [];
  const rest = head.slice(`${QUALITY_HEADING} 3`.length).trim();
  if (rest !== "") collected.push(rest);
  for (const line of block.slice(from + 1)) {
    if (line.startsWith(`${QUALITY_HEADING} 2`)) break;
    if (line.trim() !== "") collected.push(line);
  }
  return nonEmpty(collected.join("\n"));
}

function descriptionOf(lines: readonly string[]): string | null {
  const end = lines.findIndex((l) => l.startsWith(QUALITY_HEADING) || CRITERION_CODE_LINE.test(l));
  const taken = end < 0 ? lines : lines.slice(0, end);
  return nonEmpty(taken.join(" ").trim());
}

export function summarize(criteria: readonly ImportedCriterion[]): CriteriaSummary {
  const count = (category: ImportedCriterion["category"]) =>
    criteria.filter((c) => c.category === category).length;
  return {
    dco: count("dco"),
    documentation: count("documentation"),
    presentation: count("presentation"),
    total: criteria.length,
    totalMaxPoints: criteria.length * CRITERION_MAX_POINTS,
  };
}

/** The criteria of the evaluation file's lines, with warnings for those that had to be left out. */
export function readCriteriaLines(lines: readonly string[]): CriteriaReadResult {
  const starts = findCriterionStarts(lines);
  if (starts.length === 0) {
    return { criteria: [], warnings: [NO_CRITERIA_WARNING], summary: summarize([]) };
  }
  const criteria: ImportedCriterion[] = [];
  const warnings: string[] = [];
  starts.forEach((start, i) => {
    const end = starts[i + 1]?.line ?? lines.length;
    const block = lines.slice(start.line + 1, end);
    const title = start.title ?? block[0] ?? null;
    const titleTrimmed = title?.trim() ?? "";
    if (titleTrimmed === "") {
      warnings.push(`Critère ${start.code}: titre introuvable, ignoré.`);
      return;
    }
    const afterTitle = start.title !== null ? block : block.slice(1);
    criteria.push({
      code: start.code,
      category: categoryOfCode(start.code),
      title: titleTrimmed,
      description: descriptionOf(afterTitle),
      indicator: indicatorOf(block),
      maxPoints: CRITERION_MAX_POINTS,
      order: criteria.length,
    });
  });
  return { criteria, warnings, summary: summarize(criteria) };
}
