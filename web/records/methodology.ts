// Project methodologies and the phase keys that sections, journal entries and the timer use.

export const METHODOLOGIES = ["hermes", "iperka"] as const;
export type Methodology = (typeof METHODOLOGIES)[number];

export interface Phase {
  key: string;
  label: string;
}

export const HERMES_PHASES: readonly Phase[] = [
  { key: "initialisation", label: "Initialisation" },
  { key: "conception", label: "Conception" },
  { key: "realisation", label: "Réalisation" },
  { key: "deploiement", label: "Déploiement" },
  { key: "cloture", label: "Clôture" },
];

export const IPERKA_PHASES: readonly Phase[] = [
  { key: "informer", label: "Informer" },
  { key: "planifier", label: "Planifier" },
  { key: "decider", label: "Décider" },
  { key: "realiser", label: "Réaliser" },
  { key: "controler", label: "Contrôler" },
  { key: "evaluer", label: "Évaluer" },
];

const ALL_PHASES: readonly Phase[] = [...HERMES_PHASES, ...IPERKA_PHASES];

/** A missing or unknown methodology counts as `hermes`. */
export function normalizeMethodology(value: string | null | undefined): Methodology {
  return value === "iperka" ? "iperka" : "hermes";
}

/** Phases of a methodology, in display order. */
export function phasesOf(methodology: string | null | undefined): readonly Phase[] {
  return normalizeMethodology(methodology) === "iperka" ? IPERKA_PHASES : HERMES_PHASES;
}

/**
 * Label of a phase key, looked up in both methodologies so that a key of the other one
 * still reads well; undefined for an unknown key.
 */
export function phaseLabel(key: string | null | undefined): string | undefined {
  if (!key) return undefined;
  return ALL_PHASES.find((phase) => phase.key === key)?.label;
}
