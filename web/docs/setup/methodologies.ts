// What the wizard shows of each methodology: names, phase colours and the example sections.

import { HERMES_PHASES, IPERKA_PHASES, type Methodology, type Phase } from "../../records/methodology";

export interface MethodologyDisplay {
  key: Methodology;
  name: string;
  count: string;
  phases: readonly Phase[];
  /** Example sections and the phase label each one belongs to. */
  examples: readonly (readonly [section: string, phase: string])[];
}

export const METHODOLOGY_DISPLAY: Record<Methodology, MethodologyDisplay> = {
  hermes: {
    key: "hermes",
    name: "HERMES",
    count: "5 phases",
    phases: HERMES_PHASES,
    examples: [
      ["Analyse du cahier des charges", "Initialisation"],
      ["Architecture technique", "Conception"],
      ["Développement", "Réalisation"],
      ["Tests", "Déploiement"],
      ["Documentation", "Déploiement"],
      ["Présentation / Soutenance", "Clôture"],
    ],
  },
  iperka: {
    key: "iperka",
    name: "IPERKA",
    count: "6 étapes",
    phases: IPERKA_PHASES,
    examples: [
      ["Analyse du cahier des charges", "Informer"],
      ["Documentation", "Informer"],
      ["Maquettes UI", "Planifier"],
      ["Développement", "Réaliser"],
      ["Tests", "Contrôler"],
    ],
  },
};

// Literal class names so the stylesheet build finds them.
const PHASE_CLASSES: Record<string, string> = {
  initialisation: "border-purple-500/30 bg-purple-500/15 text-purple-700 dark:text-purple-300",
  conception: "border-blue-500/30 bg-blue-500/15 text-blue-700 dark:text-blue-300",
  realisation: "border-emerald-500/30 bg-emerald-500/15 text-emerald-700 dark:text-emerald-300",
  deploiement: "border-amber-500/30 bg-amber-500/15 text-amber-700 dark:text-amber-300",
  cloture: "border-red-500/30 bg-red-500/15 text-red-700 dark:text-red-300",
  informer: "border-sky-500/30 bg-sky-500/15 text-sky-700 dark:text-sky-300",
  planifier: "border-violet-500/30 bg-violet-500/15 text-violet-700 dark:text-violet-300",
  decider: "border-rose-500/30 bg-rose-500/15 text-rose-700 dark:text-rose-300",
  realiser: "border-emerald-500/30 bg-emerald-500/15 text-emerald-700 dark:text-emerald-300",
  controler: "border-orange-500/30 bg-orange-500/15 text-orange-700 dark:text-orange-300",
  evaluer: "border-teal-500/30 bg-teal-500/15 text-teal-700 dark:text-teal-300",
};

const NEUTRAL_CLASSES = "border-border bg-muted text-muted-foreground";

/** Chip colours of a phase key; unknown keys get a neutral chip. */
export function phaseClasses(key: string | null | undefined): string {
  return (key && PHASE_CLASSES[key]) || NEUTRAL_CLASSES;
}

export interface StepText {
  title: string;
  subtitle: string;
}

/** Title and subtitle of each of the five steps. */
export function stepText(step: number, methodology: Methodology): StepText {
  const name = METHODOLOGY_DISPLAY[methodology].name;
  switch (step) {
    case 0:
      return {
        title: "Choisir une méthodologie",
        subtitle: "Sélectionnez la méthode de gestion de projet qui sera utilisée pour votre TPI.",
      };
    case 1:
      return {
        title: `Comprendre les phases ${name}`,
        subtitle: `Voici comment fonctionne la structure des phases dans ${name}.`,
      };
    case 2:
      return {
        title: "Bienvenue dans Orvane",
        subtitle: "Configurez les informations de base de votre projet pour commencer.",
      };
    case 3:
      return {
        title: "Importer un planning existant",
        subtitle: "Vous possédez déjà un planning Gantt fait avec GanttProject ? Importez le CSV ici.",
      };
    default:
      return {
        title: "Importer les critères d'évaluation",
        subtitle: "Importez le PDF des critères d'évaluation fourni par l'organe responsable des examens.",
      };
  }
}

export const STEP_COUNT = 5;
