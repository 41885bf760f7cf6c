// The project form of the wizard: its fields, defaults and rules, the values a cahier des charges
// document fills in, and the body of the first settings save.

import { z } from "zod";
import type { Break, Methodology, ProjectSettingsInput } from "../../records";
import { AFTERNOON_BREAK_LABEL, MORNING_BREAK_LABEL } from "../../records";
import type { SpecificationData } from "./readers";

const CLOCK = /^([01]\d|2[0-3]):([0-5]\d)$/;
const CLOCK_MESSAGE = "Format HH:MM requis";
const DURATION_MESSAGE = "Durée entre 1 et 120 minutes";

function required(message: string) {
  return z.string().trim().min(1, message);
}

const clock = z.string().regex(CLOCK, CLOCK_MESSAGE);
const optionalClock = z.string().refine((v) => v === "" || CLOCK.test(v), CLOCK_MESSAGE);
const optionalDuration = z.string().refine((v) => {
  if (v.trim() === "") return true;
  const n = Number(v);
  return Number.isFinite(n) && n >= 1 && n <= 120;
}, DURATION_MESSAGE);

export const setupFormSchema = z.object({
  projectName: required("Le nom du projet est requis"),
  candidateName: required("Le nom du candidat est requis"),
  companyName: required("Le nom de l'entreprise est requis"),
  startDate: required("La date de début est requise"),
  endDate: required("La date de fin est requise"),
  morningStart: clock,
  morningEnd: clock,
  afternoonStart: clock,
  afternoonEnd: clock,
  breakMorningStart: optionalClock,
  breakMorningDuration: optionalDuration,
  breakAfternoonStart: optionalClock,
  breakAfternoonDuration: optionalDuration,
});

/** Every field as the text of its input (numbers too). */
export type SetupFormValues = z.input<typeof setupFormSchema>;

export const SETUP_FORM_DEFAULTS: SetupFormValues = {
  projectName: "",
  candidateName: "",
  companyName: "",
  startDate: "",
  endDate: "",
  morningStart: "07:30",
  morningEnd: "11:50",
  afternoonStart: "12:45",
  afternoonEnd: "17:00",
  breakMorningStart: "10:00",
  breakMorningDuration: "20",
  breakAfternoonStart: "14:30",
  breakAfternoonDuration: "15",
};

/** Fields of the cahier des charges that have no place in the form but are saved. */
export const PREFILL_EXTRA_KEYS = [
  "trainerName",
  "expertName",
  "expert2Name",
  "orientation",
  "workplace",
  "totalHours",
  "equipment",
  "prerequisites",
  "projectDescription",
  "schedule",
] as const;
export type PrefillExtraKey = (typeof PREFILL_EXTRA_KEYS)[number];
export type PrefillExtras = Record<PrefillExtraKey, string | number | null>;

/** Form fields a cahier des charges can fill. */
const PREFILLABLE_FIELDS = [
  "projectName",
  "candidateName",
  "startDate",
  "endDate",
  "morningStart",
  "morningEnd",
  "afternoonStart",
  "afternoonEnd",
  "breakMorningDuration",
  "breakAfternoonDuration",
] as const satisfies readonly (keyof SetupFormValues & keyof SpecificationData)[];

/** The form values a reader result sets: only values it found (not empty, not zero). */
export function prefillValues(data: SpecificationData): Partial<SetupFormValues> {
  const values: Partial<SetupFormValues> = {};
  for (const key of PREFILLABLE_FIELDS) {
    const value = data[key];
    if (value === null || value === undefined || value === "" || value === 0) continue;
    values[key] = String(value);
  }
  return values;
}

export function prefillExtras(data: SpecificationData): PrefillExtras {
  const extras = {} as PrefillExtras;
  for (const key of PREFILL_EXTRA_KEYS) extras[key] = data[key] ?? null;
  return extras;
}

function formBreak(start: string, duration: string, label: string): Break | null {
  const minutes = Number(duration.trim() === "" ? 0 : duration);
  if (start === "" || !Number.isFinite(minutes) || minutes === 0) return null;
  return { start, duration: minutes, label };
}

/** Body of the first `PUT /api/project-settings`: the form, the methodology and the found extras. */
export function buildSettingsBody(
  form: SetupFormValues,
  methodology: Methodology,
  extras: PrefillExtras | null,
): ProjectSettingsInput {
  const breaks = [
    formBreak(form.breakMorningStart, form.breakMorningDuration, MORNING_BREAK_LABEL),
    formBreak(form.breakAfternoonStart, form.breakAfternoonDuration, AFTERNOON_BREAK_LABEL),
  ].filter((b): b is Break => b !== null);
  const body: ProjectSettingsInput = {
    projectName: form.projectName.trim(),
    candidateName: form.candidateName.trim(),
    companyName: form.companyName.trim(),
    startDate: form.startDate,
    endDate: form.endDate,
    methodology,
    workingHours: {
      morning: { start: form.morningStart, end: form.morningEnd },
      afternoon: { start: form.afternoonStart, end: form.afternoonEnd },
      breaks,
    },
  };
  if (extras) {
    const target = body as Record<string, unknown>;
    for (const key of PREFILL_EXTRA_KEYS) {
      const value = extras[key];
      if (typeof value === "string" ? value.trim() !== "" : Boolean(value)) {
        target[key] = typeof value === "string" ? value.trim() : value;
      }
    }
  }
  return body;
}
