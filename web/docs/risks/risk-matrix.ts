// The rating scales of a risk, the fixed level matrix and how each level is labelled and
// coloured. The service stores levels read from the same matrix; the page recomputes the
// levels it shows from the ratings, so both always agree with this table.

import {
  DEFAULT_RISK_CATEGORIES,
  RISK_CONTINUE_VALUES,
  RISK_LEVEL_LABELS,
  RISK_LEVELS,
  RISK_LIKELIHOODS,
  RISK_SEVERITIES,
  type RiskLevel,
  type RiskLikelihood,
  type RiskSeverity,
} from "../../records";

export { DEFAULT_RISK_CATEGORIES, RISK_CONTINUE_VALUES, RISK_LEVELS, RISK_LIKELIHOODS, RISK_SEVERITIES };
export type { RiskLevel, RiskLikelihood, RiskSeverity };

/** Likelihood (row) × severity (column) → level. */
const LEVEL_MATRIX: Record<RiskLikelihood, Record<RiskSeverity, RiskLevel>> = {
  Improbable: { Acceptable: "LOW", Tolérable: "MEDIUM", Indésirable: "MEDIUM", Intolérable: "HIGH" },
  Possible: { Acceptable: "LOW", Tolérable: "MEDIUM", Indésirable: "HIGH", Intolérable: "EXTREME" },
  Probable: { Acceptable: "MEDIUM", Tolérable: "HIGH", Indésirable: "HIGH", Intolérable: "EXTREME" },
};

const isSeverity = (value: string): value is RiskSeverity => (RISK_SEVERITIES as readonly string[]).includes(value);
const isLikelihood = (value: string): value is RiskLikelihood => (RISK_LIKELIHOODS as readonly string[]).includes(value);

/** The level of a pair of ratings; any value off the scales reads as `LOW`. */
export function riskLevel(severity: string | null | undefined, likelihood: string | null | undefined): RiskLevel {
  if (!severity || !likelihood || !isSeverity(severity) || !isLikelihood(likelihood)) return "LOW";
  return LEVEL_MATRIX[likelihood][severity];
}

export interface LevelLook {
  label: string;
  letter: string;
  /** Background and text colours of a badge or matrix cell. */
  className: string;
}

export const LEVEL_LOOKS: Record<RiskLevel, LevelLook> = {
  LOW: { label: RISK_LEVEL_LABELS.LOW, letter: "L", className: "bg-emerald-500 text-white" },
  MEDIUM: { label: RISK_LEVEL_LABELS.MEDIUM, letter: "M", className: "bg-amber-200 text-amber-900" },
  HIGH: { label: RISK_LEVEL_LABELS.HIGH, letter: "H", className: "bg-orange-500 text-white" },
  EXTREME: { label: RISK_LEVEL_LABELS.EXTREME, letter: "E", className: "bg-red-600 text-white" },
};

const NEUTRAL_LOOK = "bg-muted text-muted-foreground";

const isLevel = (key: string): key is RiskLevel => (RISK_LEVELS as readonly string[]).includes(key);

/** How a stored level key is shown: its French label, or the key itself when unknown. */
export function levelLook(key: string | null | undefined): { label: string; className: string } {
  if (key && isLevel(key)) return LEVEL_LOOKS[key];
  return { label: key ?? "", className: NEUTRAL_LOOK };
}

/** Rows of the reference matrix, most likely at the top. */
export const MATRIX_ROWS: readonly RiskLikelihood[] = [...RISK_LIKELIHOODS].reverse();

export const MATRIX_CORNER = "Probabilité ↓ / Gravité →";

/** "L = Bas", "M = Moyen", … in level order. */
export const MATRIX_LEGEND: readonly { level: RiskLevel; text: string }[] = RISK_LEVELS.map((level) => ({
  level,
  text: `${LEVEL_LOOKS[level].letter} = ${LEVEL_LOOKS[level].label}`,
}));
