// Enumerated values of the records with their French labels, in display order.

export interface LabelledOption<T extends string> {
  value: T;
  label: string;
}

function options<T extends string>(labels: Record<T, string>): LabelledOption<T>[] {
  return (Object.keys(labels) as T[]).map((value) => ({ value, label: labels[value] }));
}

export const TASK_STATUSES = ["todo", "in_progress", "blocked", "done"] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];
export const TASK_STATUS_LABELS: Record<TaskStatus, string> = {
  todo: "À faire",
  in_progress: "En cours",
  blocked: "Bloqué",
  done: "Terminé",
};
export const TASK_STATUS_OPTIONS = options(TASK_STATUS_LABELS);

export const TASK_PRIORITIES = ["low", "medium", "high", "critical"] as const;
export type TaskPriority = (typeof TASK_PRIORITIES)[number];
export const TASK_PRIORITY_LABELS: Record<TaskPriority, string> = {
  low: "Basse",
  medium: "Moyenne",
  high: "Haute",
  critical: "Critique",
};
export const TASK_PRIORITY_OPTIONS = options(TASK_PRIORITY_LABELS);

export const CHECKLIST_STATUSES = ["todo", "in_progress", "ready", "validated"] as const;
export type ChecklistStatus = (typeof CHECKLIST_STATUSES)[number];
export const CHECKLIST_STATUS_LABELS: Record<ChecklistStatus, string> = {
  todo: "À faire",
  in_progress: "En cours",
  ready: "Prêt",
  validated: "Validé",
};
export const CHECKLIST_STATUS_OPTIONS = options(CHECKLIST_STATUS_LABELS);

export const DOCUMENT_TYPES = ["cdc", "rapport", "presentation", "annexe"] as const;
export type DocumentType = (typeof DOCUMENT_TYPES)[number];
export const DOCUMENT_TYPE_LABELS: Record<DocumentType, string> = {
  cdc: "Cahier des charges",
  rapport: "Rapport / Dossier",
  presentation: "Présentation",
  annexe: "Annexe",
};
export const DOCUMENT_TYPE_OPTIONS = options(DOCUMENT_TYPE_LABELS);

export const DOCUMENT_STATUSES = ["draft", "ready", "validated", "archived"] as const;
export type DocumentStatus = (typeof DOCUMENT_STATUSES)[number];
export const DOCUMENT_STATUS_LABELS: Record<DocumentStatus, string> = {
  draft: "Brouillon",
  ready: "Prêt",
  validated: "Validé",
  archived: "Archivé",
};
export const DOCUMENT_STATUS_OPTIONS = options(DOCUMENT_STATUS_LABELS);

export const EVALUATION_CATEGORIES = ["dco", "documentation", "presentation"] as const;
export type EvaluationCategory = (typeof EVALUATION_CATEGORIES)[number];
export const EVALUATION_CATEGORY_LABELS: Record<EvaluationCategory, string> = {
  dco: "DCO",
  documentation: "Documentation",
  presentation: "Présentation",
};
export const EVALUATION_CATEGORY_OPTIONS = options(EVALUATION_CATEGORY_LABELS);

// Risk values are stored as the French words themselves.
export const RISK_SEVERITIES = ["Acceptable", "Tolérable", "Indésirable", "Intolérable"] as const;
export type RiskSeverity = (typeof RISK_SEVERITIES)[number];
export const RISK_LIKELIHOODS = ["Improbable", "Possible", "Probable"] as const;
export type RiskLikelihood = (typeof RISK_LIKELIHOODS)[number];
export const RISK_CONTINUE_VALUES = ["Oui", "Non"] as const;
export type RiskCanContinue = (typeof RISK_CONTINUE_VALUES)[number];

export const RISK_LEVELS = ["LOW", "MEDIUM", "HIGH", "EXTREME"] as const;
export type RiskLevel = (typeof RISK_LEVELS)[number];
export const RISK_LEVEL_LABELS: Record<RiskLevel, string> = {
  LOW: "Bas",
  MEDIUM: "Moyen",
  HIGH: "Élevé",
  EXTREME: "Critique",
};

/** Offered by the risk form while the account has no category of its own. */
export const DEFAULT_RISK_CATEGORIES = [
  "Fonctionnel",
  "Technique",
  "Sécurité",
  "Organisationnel",
  "Qualité",
  "Conformité/LPD",
  "Projet",
] as const;

/** Milestone colours offered by the form; a new milestone takes the first. */
export const MILESTONE_COLORS = [
  { value: "#2563eb", label: "Bleu" },
  { value: "#16a34a", label: "Vert" },
  { value: "#dc2626", label: "Rouge" },
  { value: "#d97706", label: "Ambre" },
  { value: "#7c3aed", label: "Violet" },
  { value: "#0891b2", label: "Cyan" },
] as const;

export const ORIENTATION_OPTIONS = [
  { value: "", label: "— Non spécifié —" },
  { value: "88612", label: "88612 — Développement d'applications" },
  { value: "88613", label: "88613 — Informatique d'entreprise" },
] as const;

export const JOURNAL_START_TIME_PREFILLS = ["auto", "current", "none"] as const;
export type JournalStartTimePrefill = (typeof JOURNAL_START_TIME_PREFILLS)[number];

/** Label of an enumerated value, or the value itself when it is unknown. */
export function labelOf<T extends string>(labels: Record<T, string>, value: string | null | undefined): string {
  if (value == null) return "";
  return Object.prototype.hasOwnProperty.call(labels, value) ? labels[value as T] : value;
}
