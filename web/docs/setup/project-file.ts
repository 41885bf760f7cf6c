// The portable project file (.tpi.json): the few keys the wizard checks and counts before
// handing the whole parsed object to the service untouched.

export const PROJECT_FILE_MESSAGES = {
  extension: "Seuls les fichiers .tpi.json sont acceptés.",
  notJson: "Impossible de lire le fichier JSON.",
  missingFields:
    "Fichier invalide : il manque des champs requis (formatVersion, projet.nom, projet.candidat, projet.dateDebut, projet.dateFin).",
  planningNotObject: "Fichier invalide : le champ 'planning' doit être un objet.",
  risksNotArray: "Fichier invalide : le champ 'risques' doit être un tableau.",
  importFailed: "Impossible d'importer le projet. Vérifiez le format du fichier.",
} as const;

export interface ProjectFileSummary {
  name: string;
  phases: number;
  tasks: number;
  milestones: number;
  criteria: number;
  risks: number;
  journal: number;
  documents: number;
}

export type ProjectFileCheck =
  | { ok: true; project: Record<string, unknown>; summary: ProjectFileSummary }
  | { ok: false; error: string };

/** Any `.json` name passes (`.tpi.json` ends in `.json` too); the test is case-sensitive. */
export function isProjectFileName(name: string): boolean {
  return name.endsWith(".json");
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function lengthOf(value: unknown): number {
  return Array.isArray(value) ? value.length : 0;
}

/** Parses and checks the text of a project file, in the order its keys are listed. */
export function checkProjectFile(text: string): ProjectFileCheck {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { ok: false, error: PROJECT_FILE_MESSAGES.notJson };
  }
  if (!isObject(parsed)) return { ok: false, error: PROJECT_FILE_MESSAGES.missingFields };
  const projet = parsed.projet;
  if (
    !parsed.formatVersion ||
    !isObject(projet) ||
    !projet.nom ||
    !projet.candidat ||
    !projet.dateDebut ||
    !projet.dateFin
  ) {
    return { ok: false, error: PROJECT_FILE_MESSAGES.missingFields };
  }
  const planning = parsed.planning;
  if (planning !== undefined && !isObject(planning)) return { ok: false, error: PROJECT_FILE_MESSAGES.planningNotObject };
  if (parsed.risques !== undefined && !Array.isArray(parsed.risques)) {
    return { ok: false, error: PROJECT_FILE_MESSAGES.risksNotArray };
  }
  const plan = isObject(planning) ? planning : {};
  const evaluation = isObject(parsed.evaluation) ? parsed.evaluation : {};
  return {
    ok: true,
    project: parsed,
    summary: {
      name: String(projet.nom),
      phases: lengthOf(plan.phases),
      tasks: lengthOf(plan.taches),
      milestones: lengthOf(plan.jalons),
      criteria: lengthOf(evaluation.criteres),
      risks: lengthOf(parsed.risques),
      journal: lengthOf(parsed.journal),
      documents: lengthOf(parsed.documents),
    },
  };
}

const CHIP_WORDS: readonly (readonly [keyof Omit<ProjectFileSummary, "name">, string])[] = [
  ["phases", " phase(s)"],
  ["tasks", " tâche(s)"],
  ["milestones", " jalon(s)"],
  ["criteria", " critère(s)"],
  ["risks", " risque(s)"],
  ["journal", " entrée(s) journal"],
  ["documents", " document(s)"],
];

/** One chip text per non-zero count, in a fixed order. */
export function summaryChips(summary: ProjectFileSummary): string[] {
  return CHIP_WORDS.filter(([key]) => summary[key] > 0).map(([key, word]) => `${summary[key]}${word}`);
}
