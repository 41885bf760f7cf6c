/**
 * Every figure of the dashboard, computed from the lists read: completion, hours
 * logged against the estimates of finished tasks, sections, methodology phases
 * and the sentence that reads the gap. Nothing here is stored.
 */
import type { ChecklistItem, Id, JournalEntry, Methodology, Section, Task } from '../../records';
import { normalizeMethodology, phasesOf } from '../../records';
import { calendarDaysBetween } from '../date-keys';
import { roundHalfUp } from '../rounding';

/** Share of the project time each phase is expected to take, in percent. */
export const PHASE_REFERENCE_PERCENT: Readonly<Record<string, number>> = {
  initialisation: 10,
  conception: 20,
  realisation: 35,
  deploiement: 25,
  cloture: 10,
  informer: 10,
  planifier: 15,
  decider: 10,
  realiser: 40,
  controler: 15,
  evaluer: 10,
};

export const INTERPRETATIONS = {
  noneDone: "Aucune tâche terminée pour le moment. L'écart sera calculé au fur et à mesure de l'avancement.",
  exact: 'Le temps réel correspond exactement aux estimations des tâches terminées. Excellente planification !',
  slightOverrun: 'Léger dépassement des estimations. Cela reste dans les marges acceptables pour un projet TPI.',
  notableOverrun:
    'Dépassement notable des estimations. Identifiez les tâches qui ont pris plus de temps que prévu pour ajuster le planning.',
  largeOverrun:
    'Dépassement important. Analysez les causes (complexité sous-estimée, blocages techniques) et documentez-les dans le rapport.',
  ahead: 'Vous êtes en avance sur le planning. Profitez-en pour peaufiner la qualité ou anticiper les prochaines tâches.',
  wellAhead:
    "Avance significative. Vérifiez que toutes les exigences sont bien couvertes et que la qualité n'a pas été sacrifiée.",
} as const;

export interface SectionFigure {
  id: Id;
  name: string;
  total: number;
  done: number;
  percent: number;
}

export interface PhaseFigure {
  key: string;
  label: string;
  reference: number;
  tasks: number;
  done: number;
  minutes: number;
  percent: number;
  /** Share of the estimated minutes of all phases (0 when they have none). */
  share: number;
  /** share − reference */
  deviation: number;
}

export interface DashboardFigures {
  taskCount: number;
  doneCount: number;
  completion: number;
  loggedMinutes: number;
  /** Calendar days left until the project's end, never below 0; null without an end date. */
  remainingDays: number | null;
  checklistDone: number;
  checklistCount: number;
  estimatedTotal: number;
  estimatedDone: number;
  remainingLoad: number;
  gap: number;
  gapPercent: number;
  sections: SectionFigure[];
  activeSection: string;
  methodology: Methodology;
  /** "phase" (HERMES) or "étape" (IPERKA). */
  unitWord: string;
  phases: PhaseFigure[];
  /** Estimated minutes of all phases together. */
  phaseMinutes: number;
  /** At least one task's section has a phase. */
  hasPhases: boolean;
  interpretation: string;
}

export interface DashboardLists {
  tasks: readonly Pick<Task, 'id' | 'sectionId' | 'status' | 'estimatedMinutes'>[];
  sections: readonly Pick<Section, 'id' | 'name' | 'phase'>[];
  journal: readonly Pick<JournalEntry, 'durationMinutes'>[];
  checklist: readonly Pick<ChecklistItem, 'isDone'>[];
  /** The project's end date ("yyyy-MM-dd"), or null. */
  endDate: string | null;
  methodology: string | null | undefined;
}

function percentOf(part: number, whole: number): number {
  return whole > 0 ? roundHalfUp((part / whole) * 100) : 0;
}

function minutesOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/**
 * The sentence reading the gap. With finished tasks estimated at nothing, the gap
 * percent is 0 whatever was logged: any logged time then is an overrun, not a match.
 */
export function interpretationFor(doneCount: number, gapPercent: number, estimatedDone: number, loggedMinutes: number): string {
  if (doneCount === 0) return INTERPRETATIONS.noneDone;
  if (estimatedDone === 0 && loggedMinutes > 0) return INTERPRETATIONS.largeOverrun;
  if (gapPercent === 0) return INTERPRETATIONS.exact;
  if (gapPercent > 25) return INTERPRETATIONS.largeOverrun;
  if (gapPercent > 10) return INTERPRETATIONS.notableOverrun;
  if (gapPercent > 0) return INTERPRETATIONS.slightOverrun;
  if (gapPercent >= -10) return INTERPRETATIONS.ahead;
  return INTERPRETATIONS.wellAhead;
}

export function computeDashboardFigures(lists: DashboardLists, today: Date): DashboardFigures {
  const { tasks, sections, journal, checklist } = lists;
  const sectionById = new Map(sections.map((section) => [section.id, section]));

  let doneCount = 0;
  let estimatedTotal = 0;
  let estimatedDone = 0;
  const perSection = new Map<Id, { total: number; done: number }>();
  const methodology = normalizeMethodology(lists.methodology);
  const phaseList = phasesOf(methodology);
  const perPhase = new Map(phaseList.map((phase) => [phase.key, { tasks: 0, done: 0, minutes: 0 }]));
  let hasPhases = false;

  for (const task of tasks) {
    const done = task.status === 'done';
    const minutes = minutesOf(task.estimatedMinutes);
    estimatedTotal += minutes;
    if (done) {
      doneCount += 1;
      estimatedDone += minutes;
    }
    const counts = perSection.get(task.sectionId) ?? { total: 0, done: 0 };
    counts.total += 1;
    if (done) counts.done += 1;
    perSection.set(task.sectionId, counts);

    const phaseKey = sectionById.get(task.sectionId)?.phase;
    if (phaseKey) {
      hasPhases = true;
      const phase = perPhase.get(phaseKey);
      if (phase) {
        phase.tasks += 1;
        phase.minutes += minutes;
        if (done) phase.done += 1;
      }
    }
  }

  const loggedMinutes = journal.reduce((sum, entry) => sum + minutesOf(entry.durationMinutes), 0);
  const gap = loggedMinutes - estimatedDone;
  const gapPercent = estimatedDone > 0 ? roundHalfUp((gap / estimatedDone) * 100) : 0;

  const sectionFigures = sections.map((section) => {
    const counts = perSection.get(section.id) ?? { total: 0, done: 0 };
    return { id: section.id, name: section.name, total: counts.total, done: counts.done, percent: percentOf(counts.done, counts.total) };
  });
  const active = sectionFigures.find((section) => section.total > 0 && section.percent < 100);

  const phaseMinutes = [...perPhase.values()].reduce((sum, phase) => sum + phase.minutes, 0);
  const phases = phaseList.map((phase) => {
    const counts = perPhase.get(phase.key)!;
    const reference = PHASE_REFERENCE_PERCENT[phase.key] ?? 0;
    const share = percentOf(counts.minutes, phaseMinutes);
    return {
      key: phase.key,
      label: phase.label,
      reference,
      tasks: counts.tasks,
      done: counts.done,
      minutes: counts.minutes,
      percent: percentOf(counts.done, counts.tasks),
      share,
      deviation: share - reference,
    };
  });

  let remainingDays: number | null = null;
  if (lists.endDate) {
    const days = calendarDaysBetween(today, lists.endDate);
    remainingDays = days === null ? null : Math.max(0, days);
  }

  return {
    taskCount: tasks.length,
    doneCount,
    completion: percentOf(doneCount, tasks.length),
    loggedMinutes,
    remainingDays,
    checklistDone: checklist.filter((item) => item.isDone).length,
    checklistCount: checklist.length,
    estimatedTotal,
    estimatedDone,
    remainingLoad: estimatedTotal - estimatedDone,
    gap,
    gapPercent,
    sections: sectionFigures,
    activeSection: active ? active.name : 'Clôture',
    methodology,
    unitWord: methodology === 'iperka' ? 'étape' : 'phase',
    phases,
    phaseMinutes,
    hasPhases,
    interpretation: interpretationFor(doneCount, gapPercent, estimatedDone, loggedMinutes),
  };
}

/**
 * The figures of the last lists seen: the cached lists keep their identity until
 * they are read again, so returning to the page costs nothing.
 */
let last: { lists: DashboardLists; day: string; figures: DashboardFigures } | null = null;

function sameLists(a: DashboardLists, b: DashboardLists): boolean {
  return (
    a.tasks === b.tasks &&
    a.sections === b.sections &&
    a.journal === b.journal &&
    a.checklist === b.checklist &&
    a.endDate === b.endDate &&
    a.methodology === b.methodology
  );
}

export function dashboardFigures(lists: DashboardLists, today: Date): DashboardFigures {
  const day = `${today.getFullYear()}-${today.getMonth()}-${today.getDate()}`;
  if (last && last.day === day && sameLists(last.lists, lists)) return last.figures;
  const figures = computeDashboardFigures(lists, today);
  last = { lists, day, figures };
  return figures;
}
