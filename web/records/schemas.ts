// Validation rules of the editing forms, with the messages shown under each field.
// Use with react-hook-form through `zodResolver(schema)`.

import { z } from "zod";
import { TASK_PRIORITIES, TASK_STATUSES } from "./enums";

const CLOCK_PATTERN = /^([01]\d|2[0-3]):[0-5]\d$/;

/** True for "00:00" … "23:59". */
export function isClockTime(value: string): boolean {
  return CLOCK_PATTERN.test(value);
}

function requiredText(message: string) {
  return z.string({ error: message }).trim().min(1, message);
}

const optionalText = z.string().nullish();

export const projectSettingsFormSchema = z.object({
  projectName: requiredText("Le nom du projet est requis"),
  candidateName: requiredText("Le nom du candidat est requis"),
  companyName: requiredText("Le nom de l'entreprise est requis"),
  startDate: requiredText("La date de début est requise"),
  endDate: requiredText("La date de fin est requise"),
  expertName: optionalText,
  expert2Name: optionalText,
  trainerName: optionalText,
  cexpName: optionalText,
  orientation: optionalText,
  workplace: optionalText,
  schedule: optionalText,
  totalHours: optionalText,
  equipment: optionalText,
  prerequisites: optionalText,
  projectDescription: optionalText,
  technicalPoints: optionalText,
});

export const taskFormSchema = z
  .object({
    title: z.string().min(3, "Le titre doit faire au moins 3 caractères"),
    sectionId: z.number({ error: "Section requise" }).min(1, "Section requise"),
    status: z.enum(TASK_STATUSES),
    priority: z.enum(TASK_PRIORITIES),
    isMilestone: z.boolean().optional(),
    isRecurring: z.boolean().optional(),
    progress: z.number().min(0).max(100).optional(),
    assignee: z.string().nullish(),
    startDate: z.string().min(1, "Date de début requise"),
    endDate: z.string().min(1, "Date de fin requise"),
    startTime: z.string().nullish(),
    estimatedHours: z.number({ error: "Minimum 0 heure" }).min(0, "Minimum 0 heure"),
  })
  .superRefine((task, ctx) => {
    // A milestone's end date is forced to its start date on save, so it cannot be "before".
    if (!task.isMilestone && task.startDate > task.endDate) {
      ctx.addIssue({
        code: "custom",
        path: ["endDate"],
        message: "La date de fin doit être après la date de début",
      });
    }
    if (!task.isMilestone && task.estimatedHours < 0.25) {
      ctx.addIssue({ code: "custom", path: ["estimatedHours"], message: "Minimum 0.25 heure" });
    }
  });
export type TaskFormValues = z.input<typeof taskFormSchema>;

export const milestoneFormSchema = z.object({
  name: z.string().min(2, "Le nom doit faire au moins 2 caractères."),
  date: z.string().min(1, "La date est requise."),
  description: z.string().nullish(),
  color: z.string().min(1, "La couleur est requise."),
});
export type MilestoneFormValues = z.input<typeof milestoneFormSchema>;

const DURATION_MESSAGE = "La durée minimum est de 5 minutes.";
const DURATION_MAX_MESSAGE = "La durée d'une entrée ne peut pas dépasser 24 heures.";
/** Longest journal entry the service accepts: a timer forgotten overnight must not become one. */
export const JOURNAL_MAX_MINUTES = 24 * 60;
export const JOURNAL_MIN_SUMMARY = 12;

export const journalEntryFormSchema = z
  .object({
    date: z.string().min(1, "La date est requise."),
    // Counted as it is stored, trimmed, in characters (not UTF-16 units): spaces do not make a
    // summary more detailed.
    content: z
      .string()
      .refine((value) => [...value.trim()].length >= JOURNAL_MIN_SUMMARY, "Ajoutez un résumé un peu plus détaillé."),
    startTime: z
      .string()
      .nullish()
      .refine((value) => !value || isClockTime(value), "Format HH:MM requis."),
    durationH: z.number({ error: DURATION_MESSAGE }).int(DURATION_MESSAGE).min(0, DURATION_MESSAGE),
    durationM: z
      .number({ error: DURATION_MESSAGE })
      .int(DURATION_MESSAGE)
      .min(0, DURATION_MESSAGE)
      .max(59, DURATION_MESSAGE),
    phase: z.string().nullish(),
    difficulties: z.string().nullish(),
    problems: z.string().nullish(),
    solutions: z.string().nullish(),
    nextSteps: z.string().nullish(),
    helpReceived: z.string().nullish(),
    visaChecked: z.boolean().optional(),
    visaDate: z.string().nullish(),
  })
  .superRefine((entry, ctx) => {
    const minutes = entry.durationH * 60 + entry.durationM;
    if (minutes < 5) {
      ctx.addIssue({ code: "custom", path: ["durationM"], message: DURATION_MESSAGE });
    } else if (minutes > JOURNAL_MAX_MINUTES) {
      ctx.addIssue({ code: "custom", path: ["durationM"], message: DURATION_MAX_MESSAGE });
    }
  });
export type JournalEntryFormValues = z.input<typeof journalEntryFormSchema>;

export const evaluationCriterionFormSchema = z.object({
  code: z.string().nullish(),
  category: z.enum(["dco", "documentation", "presentation"]).nullish(),
  title: z.string().min(2, "Le titre doit faire au moins 2 caractères."),
  description: z.string().nullish(),
  indicator: z.string().nullish(),
  maxPoints: z
    .number({ error: "Minimum 1 point." })
    .int("Minimum 1 point.")
    .min(1, "Minimum 1 point.")
    .max(10, "Maximum 10 points."),
});
export type EvaluationCriterionFormValues = z.input<typeof evaluationCriterionFormSchema>;

/** The risk form checks its required fields together and answers with one toast. */
export const RISK_REQUIRED_TOAST = {
  title: "Champs requis",
  description: "Veuillez remplir tous les champs obligatoires.",
} as const;

export interface RiskRequiredFields {
  title?: string | null;
  category?: string | null;
  beforeSeverity?: string | null;
  beforeLikelihood?: string | null;
  afterSeverity?: string | null;
  afterLikelihood?: string | null;
  canContinue?: string | null;
}

export function isRiskComplete(risk: RiskRequiredFields): boolean {
  const required = [
    risk.title,
    risk.category,
    risk.beforeSeverity,
    risk.beforeLikelihood,
    risk.afterSeverity,
    risk.afterLikelihood,
    risk.canContinue,
  ];
  return required.every((value) => typeof value === "string" && value.trim() !== "");
}

/** Issues of a schema as { field: first message }, for tests and non-form callers. */
export function fieldErrors(result: { success: boolean; error?: z.ZodError }): Record<string, string> {
  const errors: Record<string, string> = {};
  for (const issue of result.error?.issues ?? []) {
    const key = issue.path.join(".");
    if (!(key in errors)) errors[key] = issue.message;
  }
  return errors;
}
