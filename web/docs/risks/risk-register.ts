// Rules of the register's table with no rendering: the key figures, the edited row, the
// category choices and moving a risk.

import { isRiskComplete, type Id, type Risk, type RiskCategory, type RiskInput } from "../../records";
import { DEFAULT_RISK_CATEGORIES } from "./risk-matrix";

export interface RiskFigures {
  total: number;
  extreme: number;
  high: number;
  cannotContinue: number;
}

/** The four figures; levels are the stored ones, whatever the ratings read today. */
export function riskFigures(risks: readonly Risk[]): RiskFigures {
  let extreme = 0;
  let high = 0;
  let cannotContinue = 0;
  for (const risk of risks) {
    if (risk.beforeRiskLevel === "EXTREME") extreme += 1;
    else if (risk.beforeRiskLevel === "HIGH") high += 1;
    if (risk.canContinue === "Non") cannotContinue += 1;
  }
  return { total: risks.length, extreme, high, cannotContinue };
}

/** The number shown for a risk, "-" until the service gave it one. */
export function riskNumberText(riskNumber: Risk["riskNumber"]): string {
  if (riskNumber === null || riskNumber === undefined) return "-";
  const text = String(riskNumber).trim();
  return text === "" ? "-" : text;
}

/** The values of the row being edited, all as text. */
export interface RiskDraft {
  title: string;
  category: string;
  description: string;
  beforeSeverity: string;
  beforeLikelihood: string;
  mitigationStrategy: string;
  afterSeverity: string;
  afterLikelihood: string;
  canContinue: string;
}

/** Category names offered by the selects: the service's, or the default list while it has none. */
export function categoryChoices(categories: readonly RiskCategory[] | undefined): string[] {
  if (categories && categories.length > 0) return categories.map((category) => category.name);
  return [...DEFAULT_RISK_CATEGORIES];
}

/** A new row: first category, lowest ratings before and after, "Oui". */
export function newRiskDraft(choices: readonly string[]): RiskDraft {
  return {
    title: "",
    category: choices[0] ?? "",
    description: "",
    beforeSeverity: "Acceptable",
    beforeLikelihood: "Improbable",
    mitigationStrategy: "",
    afterSeverity: "Acceptable",
    afterLikelihood: "Improbable",
    canContinue: "Oui",
  };
}

export function riskToDraft(risk: Risk): RiskDraft {
  return {
    title: risk.title ?? "",
    category: risk.category ?? "",
    description: risk.description ?? "",
    beforeSeverity: risk.beforeSeverity ?? "",
    beforeLikelihood: risk.beforeLikelihood ?? "",
    mitigationStrategy: risk.mitigationStrategy ?? "",
    afterSeverity: risk.afterSeverity ?? "",
    afterLikelihood: risk.afterLikelihood ?? "",
    canContinue: risk.canContinue ?? "",
  };
}

/** The body of a create or update, or null while a required field is empty. Texts go as typed. */
export function draftToInput(draft: RiskDraft): RiskInput | null {
  if (!isRiskComplete(draft)) return null;
  return {
    title: draft.title,
    category: draft.category,
    description: draft.description,
    beforeSeverity: draft.beforeSeverity,
    beforeLikelihood: draft.beforeLikelihood,
    mitigationStrategy: draft.mitigationStrategy,
    afterSeverity: draft.afterSeverity,
    afterLikelihood: draft.afterLikelihood,
    canContinue: draft.canContinue,
  } as RiskInput;
}

/** The choices of the edited row's category select: a name no longer offered stays selectable. */
export function categoryChoicesFor(choices: readonly string[], current: string): string[] {
  return current === "" || choices.includes(current) ? [...choices] : [...choices, current];
}

/**
 * The whole order of ids after swapping the risk at `index` with its neighbour above (-1) or
 * below (+1); null when there is no neighbour on that side.
 */
export function swappedOrder(ids: readonly Id[], index: number, direction: -1 | 1): Id[] | null {
  const other = index + direction;
  if (index < 0 || index >= ids.length || other < 0 || other >= ids.length) return null;
  const order = [...ids];
  [order[index], order[other]] = [order[other]!, order[index]!];
  return order;
}
