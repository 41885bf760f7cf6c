// Conversions between what the forms hold and what the service stores.

import type { TaskPriority, TaskStatus, JournalStartTimePrefill } from "./enums";
import type { Break, Id, ProjectSettings, ProjectSettingsInput, TaskInput, WorkingHours } from "./types";
import { roundHalfUp } from "../planning/rounding";

/** Trimmed text, or null when nothing is left. */
export function nullIfBlank(value: string | null | undefined): string | null {
  if (value == null) return null;
  const trimmed = value.trim();
  return trimmed === "" ? null : trimmed;
}

/** Hours typed in a form to whole minutes (halves round up). */
export function hoursToMinutes(hours: number): number {
  // Half-up on the decimal value: 2.675 h is 161 minutes, not 160.
  return roundHalfUp(hours * 60);
}

export interface TaskFormInput {
  title: string;
  sectionId: number;
  status: TaskStatus;
  priority: TaskPriority;
  isMilestone?: boolean | null;
  isRecurring?: boolean | null;
  progress?: number | null;
  assignee?: string | null;
  startDate: string;
  endDate: string;
  startTime?: string | null;
  estimatedHours: number;
}

/**
 * The task dialog's values to the body of a create or update, fields in the order sent.
 * A milestone has no effort and one date; progress 100 means done.
 */
export function taskFormToInput(form: TaskFormInput): TaskInput {
  const isMilestone = form.isMilestone ?? false;
  const isRecurring = form.isRecurring ?? false;
  const progress = form.progress ?? 0;
  return {
    title: form.title,
    sectionId: form.sectionId,
    status: progress >= 100 ? "done" : form.status,
    priority: form.priority,
    startDate: form.startDate,
    endDate: isMilestone ? form.startDate : form.endDate,
    startTime: form.startTime ? form.startTime : null,
    estimatedMinutes: isMilestone ? 0 : hoursToMinutes(form.estimatedHours),
    isMilestone,
    isRecurring,
    recurrenceRule: isRecurring ? "daily" : null,
    progress,
    assignee: nullIfBlank(form.assignee),
  };
}

/** Journal duration typed as hours and minutes apart. */
export function journalDurationToMinutes(hours: number, minutes: number): number {
  return hours * 60 + minutes;
}

/** Reading a stored duration back into the journal form. */
export function splitDurationMinutes(total: number): { hours: number; minutes: number } {
  const whole = Math.max(0, Math.round(total));
  return { hours: Math.floor(whole / 60), minutes: whole % 60 };
}

/**
 * `linkedTaskIds` is the text of a JSON array of numbers. Anything that does not parse as
 * an array means no links; entries that are not numbers are dropped.
 */
export function parseLinkedTaskIds(text: string | null | undefined): Id[] {
  if (!text) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.filter((entry): entry is number => typeof entry === "number" && Number.isFinite(entry));
}

/** Links back to their stored text; null when there are none. */
export function formatLinkedTaskIds(ids: readonly Id[]): string | null {
  return ids.length === 0 ? null : JSON.stringify(ids);
}

export const MORNING_BREAK_LABEL = "Pause matin";
export const AFTERNOON_BREAK_LABEL = "Pause après-midi";

/** The settings form: every text as text (empty for a missing value), working time flattened. */
export interface SettingsFormValues {
  projectName: string;
  candidateName: string;
  companyName: string;
  expertName: string;
  expert2Name: string;
  trainerName: string;
  cexpName: string;
  orientation: string;
  workplace: string;
  schedule: string;
  totalHours: string;
  equipment: string;
  prerequisites: string;
  projectDescription: string;
  technicalPoints: string;
  startDate: string;
  endDate: string;
  excludedDays: number[];
  journalStartTimePrefill: JournalStartTimePrefill | "";
  sendWeeklyDigest: boolean;
  morningStart: string;
  morningEnd: string;
  afternoonStart: string;
  afternoonEnd: string;
  breakMorningStart: string;
  breakMorningDuration: string;
  breakAfternoonStart: string;
  breakAfternoonDuration: string;
}

const OPTIONAL_TEXT_KEYS = [
  "expertName",
  "expert2Name",
  "trainerName",
  "cexpName",
  "orientation",
  "workplace",
  "schedule",
  "equipment",
  "prerequisites",
  "projectDescription",
  "technicalPoints",
] as const;

export const EMPTY_SETTINGS_FORM: SettingsFormValues = {
  projectName: "",
  candidateName: "",
  companyName: "",
  expertName: "",
  expert2Name: "",
  trainerName: "",
  cexpName: "",
  orientation: "",
  workplace: "",
  schedule: "",
  totalHours: "",
  equipment: "",
  prerequisites: "",
  projectDescription: "",
  technicalPoints: "",
  startDate: "",
  endDate: "",
  excludedDays: [0, 6],
  journalStartTimePrefill: "auto",
  sendWeeklyDigest: true,
  morningStart: "",
  morningEnd: "",
  afternoonStart: "",
  afternoonEnd: "",
  breakMorningStart: "",
  breakMorningDuration: "",
  breakAfternoonStart: "",
  breakAfternoonDuration: "",
};

/** Loads a stored record into the settings form. */
export function settingsToForm(settings: ProjectSettings | null | undefined): SettingsFormValues {
  if (!settings) return { ...EMPTY_SETTINGS_FORM, excludedDays: [0, 6] };
  const form: SettingsFormValues = {
    ...EMPTY_SETTINGS_FORM,
    projectName: settings.projectName ?? "",
    candidateName: settings.candidateName ?? "",
    companyName: settings.companyName ?? "",
    startDate: settings.startDate ?? "",
    endDate: settings.endDate ?? "",
    totalHours: settings.totalHours == null ? "" : String(settings.totalHours),
    excludedDays: Array.isArray(settings.excludedDays) ? [...settings.excludedDays] : [0, 6],
    journalStartTimePrefill: settings.journalStartTimePrefill ?? "auto",
    sendWeeklyDigest: settings.sendWeeklyDigest ?? true,
  };
  for (const key of OPTIONAL_TEXT_KEYS) form[key] = settings[key] ?? "";
  const hours = settings.workingHours;
  if (hours) {
    form.morningStart = hours.morning?.start ?? "";
    form.morningEnd = hours.morning?.end ?? "";
    form.afternoonStart = hours.afternoon?.start ?? "";
    form.afternoonEnd = hours.afternoon?.end ?? "";
    const morningBreak = hours.breaks?.find((b) => b.label === MORNING_BREAK_LABEL);
    const afternoonBreak = hours.breaks?.find((b) => b.label === AFTERNOON_BREAK_LABEL);
    form.breakMorningStart = morningBreak?.start ?? "";
    form.breakMorningDuration = morningBreak ? String(morningBreak.duration) : "";
    form.breakAfternoonStart = afternoonBreak?.start ?? "";
    form.breakAfternoonDuration = afternoonBreak ? String(afternoonBreak.duration) : "";
  }
  return form;
}

function formBreak(start: string, duration: string, label: string): Break | null {
  if (!start || duration.trim() === "") return null;
  const minutes = Number(duration);
  if (!Number.isFinite(minutes)) return null;
  return { start, duration: minutes, label };
}

/** Working hours only when all four period times are filled; breaks need a time and a duration. */
export function formWorkingHours(form: SettingsFormValues): WorkingHours | null {
  if (!form.morningStart || !form.morningEnd || !form.afternoonStart || !form.afternoonEnd) return null;
  const breaks = [
    formBreak(form.breakMorningStart, form.breakMorningDuration, MORNING_BREAK_LABEL),
    formBreak(form.breakAfternoonStart, form.breakAfternoonDuration, AFTERNOON_BREAK_LABEL),
  ].filter((b): b is Break => b !== null);
  return {
    morning: { start: form.morningStart, end: form.morningEnd },
    afternoon: { start: form.afternoonStart, end: form.afternoonEnd },
    breaks,
  };
}

/** The settings form to the body of `PUT /api/project-settings` (the methodology is not sent). */
export function settingsFormToInput(form: SettingsFormValues): ProjectSettingsInput {
  const totalText = form.totalHours.trim();
  const total = totalText === "" ? null : Number(totalText);
  const body: ProjectSettingsInput = {
    projectName: form.projectName.trim(),
    candidateName: form.candidateName.trim(),
    companyName: form.companyName.trim(),
    totalHours: total !== null && Number.isFinite(total) ? total : null,
    startDate: form.startDate,
    endDate: form.endDate,
    workingHours: formWorkingHours(form),
    excludedDays: [...form.excludedDays],
    journalStartTimePrefill: form.journalStartTimePrefill || "auto",
    sendWeeklyDigest: form.sendWeeklyDigest ?? true,
  };
  for (const key of OPTIONAL_TEXT_KEYS) body[key] = nullIfBlank(form[key]);
  return body;
}
