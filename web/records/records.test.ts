import { describe, expect, it } from "vitest";
import type { z } from "zod";
import {
  evaluationCriterionFormSchema,
  fieldErrors,
  isRiskComplete,
  journalEntryFormSchema,
  milestoneFormSchema,
  projectSettingsFormSchema,
  taskFormSchema,
} from "./schemas";
import {
  formatLinkedTaskIds,
  parseLinkedTaskIds,
  settingsFormToInput,
  settingsToForm,
  splitDurationMinutes,
  taskFormToInput,
  type TaskFormInput,
} from "./conversions";
import { normalizeMethodology, phaseLabel, phasesOf } from "./methodology";
import type { ProjectSettings } from "./types";

const task: TaskFormInput = {
  title: "Analyse",
  sectionId: 2,
  status: "todo",
  priority: "medium",
  startDate: "2026-03-02",
  endDate: "2026-03-02",
  estimatedHours: 1,
};

function errorsOf(schema: z.ZodType, value: unknown) {
  return fieldErrors(schema.safeParse(value));
}

describe("task form rules", () => {
  it.each([
    { name: "valid", change: {}, errors: {} },
    { name: "short title", change: { title: "ab" }, errors: { title: "Le titre doit faire au moins 3 caractères" } },
    { name: "no section", change: { sectionId: 0 }, errors: { sectionId: "Section requise" } },
    { name: "section not a number", change: { sectionId: Number.NaN }, errors: { sectionId: "Section requise" } },
    { name: "no start", change: { startDate: "" }, errors: { startDate: "Date de début requise" } },
    { name: "no end", change: { endDate: "" }, errors: { endDate: "Date de fin requise" } },
    { name: "negative effort", change: { estimatedHours: -1 }, errors: { estimatedHours: "Minimum 0 heure" } },
    {
      name: "end before start",
      change: { startDate: "2026-03-05", endDate: "2026-03-04" },
      errors: { endDate: "La date de fin doit être après la date de début" },
    },
    { name: "0.2 hour", change: { estimatedHours: 0.2 }, errors: { estimatedHours: "Minimum 0.25 heure" } },
    { name: "0.25 hour", change: { estimatedHours: 0.25 }, errors: {} },
    { name: "milestone with no effort", change: { isMilestone: true, estimatedHours: 0 }, errors: {} },
    {
      name: "milestone whose hidden end lags behind",
      change: { isMilestone: true, estimatedHours: 0, startDate: "2026-03-05", endDate: "2026-03-01" },
      errors: {},
    },
  ])("$name", ({ change, errors }) => {
    expect(errorsOf(taskFormSchema, { ...task, ...change })).toEqual(errors);
  });
});

describe("task form to record", () => {
  it("rounds hours to whole minutes and sends blanks as null", () => {
    const body = taskFormToInput({ ...task, estimatedHours: 1.1, assignee: "   ", startTime: "" });
    expect(body.estimatedMinutes).toBe(66);
    // 2.675 × 60 is 160.4999… in binary floating point; the decimal half still goes up.
    expect(taskFormToInput({ ...task, estimatedHours: 2.675 }).estimatedMinutes).toBe(161);
    expect(body.assignee).toBeNull();
    expect(body.startTime).toBeNull();
    expect(body.recurrenceRule).toBeNull();
    expect(Object.keys(body)).toEqual([
      "title",
      "sectionId",
      "status",
      "priority",
      "startDate",
      "endDate",
      "startTime",
      "estimatedMinutes",
      "isMilestone",
      "isRecurring",
      "recurrenceRule",
      "progress",
      "assignee",
    ]);
  });

  it("gives a milestone one date and no effort", () => {
    const body = taskFormToInput({ ...task, isMilestone: true, endDate: "2026-04-01", estimatedHours: 3 });
    expect(body.endDate).toBe("2026-03-02");
    expect(body.estimatedMinutes).toBe(0);
  });

  it("marks a task at 100 % as done, but keeps a chosen done below 100", () => {
    expect(taskFormToInput({ ...task, status: "in_progress", progress: 100 }).status).toBe("done");
    expect(taskFormToInput({ ...task, status: "done", progress: 40 }).status).toBe("done");
    expect(taskFormToInput({ ...task, status: "blocked", progress: 99 }).status).toBe("blocked");
  });

  it("makes a recurring task daily and trims the assignee", () => {
    const body = taskFormToInput({ ...task, isRecurring: true, assignee: "  Alice " });
    expect(body.recurrenceRule).toBe("daily");
    expect(body.assignee).toBe("Alice");
  });
});

describe("journal entry rules", () => {
  const entry = { date: "2026-03-02", content: "Mise en place du projet", durationH: 1, durationM: 0 };
  it.each([
    { name: "valid", change: {}, errors: {} },
    { name: "0 h 4 min", change: { durationH: 0, durationM: 4 }, errors: { durationM: "La durée minimum est de 5 minutes." } },
    { name: "0 h 5 min", change: { durationH: 0, durationM: 5 }, errors: {} },
    { name: "60 minutes", change: { durationM: 60 }, errors: { durationM: "La durée minimum est de 5 minutes." } },
    { name: "fractional hours", change: { durationH: 1.5 }, errors: { durationH: "La durée minimum est de 5 minutes." } },
    { name: "no date", change: { date: "" }, errors: { date: "La date est requise." } },
    { name: "short summary", change: { content: "Trop court" }, errors: { content: "Ajoutez un résumé un peu plus détaillé." } },
    { name: "eleven characters", change: { content: "Onze lettre" }, errors: { content: "Ajoutez un résumé un peu plus détaillé." } },
    { name: "twelve characters", change: { content: "Douze lettre" }, errors: {} },
    { name: "eleven characters padded with spaces", change: { content: "  Onze lettre  " }, errors: { content: "Ajoutez un résumé un peu plus détaillé." } },
    { name: "six emoji are six characters", change: { content: "😀😀😀😀😀😀" }, errors: { content: "Ajoutez un résumé un peu plus détaillé." } },
    { name: "24 h", change: { durationH: 24, durationM: 0 }, errors: {} },
    { name: "24 h 5 min", change: { durationH: 24, durationM: 5 }, errors: { durationM: "La durée d'une entrée ne peut pas dépasser 24 heures." } },
    { name: "a forgotten timer of 30 h", change: { durationH: 30, durationM: 12 }, errors: { durationM: "La durée d'une entrée ne peut pas dépasser 24 heures." } },
    { name: "bad start time", change: { startTime: "24:00" }, errors: { startTime: "Format HH:MM requis." } },
    { name: "start time 23:59", change: { startTime: "23:59" }, errors: {} },
    { name: "empty start time", change: { startTime: "" }, errors: {} },
  ])("$name", ({ change, errors }) => {
    expect(errorsOf(journalEntryFormSchema, { ...entry, ...change })).toEqual(errors);
  });

  it("splits a stored duration back into hours and minutes", () => {
    expect(splitDurationMinutes(125)).toEqual({ hours: 2, minutes: 5 });
    expect(splitDurationMinutes(45)).toEqual({ hours: 0, minutes: 45 });
  });
});

describe("other form rules", () => {
  it.each([
    { schema: milestoneFormSchema, value: { name: "A", date: "2026-03-02", color: "#2563eb" }, errors: { name: "Le nom doit faire au moins 2 caractères." } },
    { schema: milestoneFormSchema, value: { name: "Rendu", date: "", color: "" }, errors: { date: "La date est requise.", color: "La couleur est requise." } },
    { schema: evaluationCriterionFormSchema, value: { title: "A", maxPoints: 3 }, errors: { title: "Le titre doit faire au moins 2 caractères." } },
    { schema: evaluationCriterionFormSchema, value: { title: "Qualité", maxPoints: 0 }, errors: { maxPoints: "Minimum 1 point." } },
    { schema: evaluationCriterionFormSchema, value: { title: "Qualité", maxPoints: 1.5 }, errors: { maxPoints: "Minimum 1 point." } },
    { schema: evaluationCriterionFormSchema, value: { title: "Qualité", maxPoints: 11 }, errors: { maxPoints: "Maximum 10 points." } },
    {
      schema: projectSettingsFormSchema,
      value: { projectName: " ", candidateName: "", companyName: "", startDate: "", endDate: "" },
      errors: {
        projectName: "Le nom du projet est requis",
        candidateName: "Le nom du candidat est requis",
        companyName: "Le nom de l'entreprise est requis",
        startDate: "La date de début est requise",
        endDate: "La date de fin est requise",
      },
    },
  ])("$errors", ({ schema, value, errors }) => {
    expect(errorsOf(schema, value)).toEqual(errors);
  });

  it("wants every required risk field", () => {
    const risk = {
      title: "Panne",
      category: "Technique",
      beforeSeverity: "Acceptable",
      beforeLikelihood: "Improbable",
      afterSeverity: "Acceptable",
      afterLikelihood: "Improbable",
      canContinue: "Oui",
    };
    expect(isRiskComplete(risk)).toBe(true);
    expect(isRiskComplete({ ...risk, title: "  " })).toBe(false);
    expect(isRiskComplete({ ...risk, canContinue: null })).toBe(false);
  });
});

describe("linked task ids", () => {
  it.each([
    { text: "[3,8]", ids: [3, 8] },
    { text: '[1,"mot",4]', ids: [1, 4] },
    { text: "pas du json", ids: [] },
    { text: '{"a":1}', ids: [] },
    { text: "7", ids: [] },
    { text: "", ids: [] },
    { text: null, ids: [] },
  ])("$text", ({ text, ids }) => {
    expect(parseLinkedTaskIds(text)).toEqual(ids);
  });

  it("writes links back as text, null when none", () => {
    expect(formatLinkedTaskIds([3, 8])).toBe("[3,8]");
    expect(formatLinkedTaskIds([])).toBeNull();
  });
});

describe("methodology", () => {
  it("labels a phase of the other methodology", () => {
    expect(phaseLabel("informer")).toBe("Informer");
    expect(phaseLabel("cloture")).toBe("Clôture");
    expect(phaseLabel("inconnu")).toBeUndefined();
  });

  it("treats a missing or unknown methodology as hermes", () => {
    expect(normalizeMethodology(undefined)).toBe("hermes");
    expect(normalizeMethodology("scrum")).toBe("hermes");
    expect(phasesOf("iperka")).toHaveLength(6);
    expect(phasesOf(null).map((p) => p.key)).toEqual([
      "initialisation",
      "conception",
      "realisation",
      "deploiement",
      "cloture",
    ]);
  });
});

describe("settings form", () => {
  const stored: ProjectSettings = {
    projectName: "Gestion AD",
    candidateName: "Léa Martin",
    companyName: "Entreprise SA",
    expertName: null,
    expert2Name: "M. Expert",
    trainerName: null,
    cexpName: null,
    orientation: "88612",
    workplace: null,
    schedule: null,
    totalHours: 80,
    equipment: null,
    prerequisites: null,
    projectDescription: null,
    technicalPoints: null,
    startDate: "2026-03-02",
    endDate: "2026-03-27",
    workingHours: {
      morning: { start: "08:00", end: "12:00" },
      afternoon: { start: "13:00", end: "17:00" },
      breaks: [
        { start: "15:00", duration: 10, label: "Pause après-midi" },
        { start: "10:00", duration: 15, label: "Pause matin" },
      ],
    },
    excludedDays: [0, 6],
    methodology: "hermes",
    journalStartTimePrefill: "auto",
    sendWeeklyDigest: true,
  };

  it("round-trips a record, breaks found by their labels", () => {
    const form = settingsToForm(stored);
    expect(form.breakMorningStart).toBe("10:00");
    expect(form.breakAfternoonDuration).toBe("10");
    const body = settingsFormToInput(form);
    expect(body.workingHours?.breaks).toEqual([
      { start: "10:00", duration: 15, label: "Pause matin" },
      { start: "15:00", duration: 10, label: "Pause après-midi" },
    ]);
    expect(body.totalHours).toBe(80);
    expect(body.expertName).toBeNull();
    expect(body.expert2Name).toBe("M. Expert");
    expect("methodology" in body).toBe(false);
  });

  it("sends no working hours unless all four times are filled, and a blank total as null", () => {
    const form = { ...settingsToForm(stored), afternoonEnd: "", totalHours: "  " };
    const body = settingsFormToInput(form);
    expect(body.workingHours).toBeNull();
    expect(body.totalHours).toBeNull();
  });

  it("drops a break without a duration", () => {
    const form = { ...settingsToForm(stored), breakMorningDuration: " " };
    expect(settingsFormToInput(form).workingHours?.breaks.map((b) => b.label)).toEqual(["Pause après-midi"]);
  });

  it("starts from the defaults before the record arrives", () => {
    const form = settingsToForm(null);
    expect(form.excludedDays).toEqual([0, 6]);
    expect(form.journalStartTimePrefill).toBe("auto");
    expect(form.sendWeeklyDigest).toBe(true);
  });
});
