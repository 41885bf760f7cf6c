// The startup checklist: its eight steps, when each is done, the progress and the close rule.

export type ChecklistStepId = "settings" | "cdc" | "sections" | "tasks" | "milestones" | "journal" | "evaluation" | "dossier";

export interface ChecklistStepDefinition {
  id: ChecklistStepId;
  label: string;
  description: string;
  target: string;
}

export interface ChecklistStep extends ChecklistStepDefinition {
  done: boolean;
}

export const CHECKLIST_STEPS: readonly ChecklistStepDefinition[] = [
  { id: "settings", label: "Configurer le projet", description: "Nom, candidat, dates, encadrement", target: "/parametres" },
  { id: "cdc", label: "Consulter le cahier des charges", description: "Référence du CdC fourni par l'employeur", target: "/cahier-des-charges" },
  { id: "sections", label: "Configurer les sections", description: "Phases du projet (Analyse, Conception, ...)", target: "/gantt" },
  { id: "tasks", label: "Créer les tâches", description: "Planification Gantt dans chaque section", target: "/gantt" },
  { id: "milestones", label: "Définir les jalons", description: "Dates clés du projet", target: "/jalons" },
  { id: "journal", label: "Écrire la première entrée journal", description: "Rapport journalier obligatoire", target: "/journal" },
  { id: "evaluation", label: "Consulter les critères d'évaluation", description: "39 critères officiels du TPI", target: "/evaluation" },
  { id: "dossier", label: "Préparer le dossier de projet", description: "Créer le document rapport", target: "/livrables" },
];

/** What the steps are judged on; a list not loaded yet counts as empty. */
export interface ChecklistFacts {
  hasSettings: boolean;
  sectionCount: number;
  taskCount: number;
  milestoneCount: number;
  journalCount: number;
  documentCount: number;
  visitedPages: readonly string[];
}

export function checklistSteps(facts: ChecklistFacts): ChecklistStep[] {
  const done: Record<ChecklistStepId, boolean> = {
    settings: facts.hasSettings,
    cdc: facts.visitedPages.includes("/cahier-des-charges"),
    sections: facts.sectionCount > 0,
    tasks: facts.taskCount > 0,
    milestones: facts.milestoneCount > 0,
    journal: facts.journalCount > 0,
    evaluation: facts.visitedPages.includes("/evaluation"),
    dossier: facts.documentCount > 0,
  };
  return CHECKLIST_STEPS.map((step) => ({ ...step, done: done[step.id] }));
}

export interface ChecklistProgress {
  completedCount: number;
  totalCount: number;
  /** Whole percent, halves upward; 0 with no steps. */
  percent: number;
  allCompleted: boolean;
}

export function checklistProgress(steps: readonly ChecklistStep[]): ChecklistProgress {
  const completedCount = steps.filter((s) => s.done).length;
  const totalCount = steps.length;
  return {
    completedCount,
    totalCount,
    percent: totalCount === 0 ? 0 : Math.floor((completedCount / totalCount) * 100 + 0.5),
    allCompleted: totalCount > 0 && completedCount === totalCount,
  };
}

/** Where a click on a step leads: creating tasks opens the Gantt page with the task dialog. */
export function stepNavigation(step: ChecklistStep): { to: string; state?: { openTaskDialog: true } } {
  if (step.id === "tasks" && !step.done) return { to: step.target, state: { openTaskDialog: true } };
  return { to: step.target };
}

/** A read of the cache as the close rule needs it. */
export interface ListRead<T> {
  /** True only once the read answered; a pending or failed read is not an answer. */
  succeeded: boolean;
  data: T | undefined;
}

/**
 * A brand-new project (no settings, no tasks) shows its checklist even if it was closed before.
 * Only two successful reads can say so: a list still loading or that failed to load says nothing,
 * and reading it as empty would erase the close on every load.
 */
export function isBrandNewProject(settings: ListRead<unknown | null>, tasks: ListRead<readonly unknown[]>): boolean {
  return settings.succeeded && tasks.succeeded && settings.data === null && (tasks.data?.length ?? 0) === 0;
}
