// The cahier des charges sheet's values: fallbacks, the period, the hours per section and the
// print title. Pure, so every rule is checked on its own.

import { format } from "date-fns";
import { formatHours } from "../../planning/clock";
import { formatDateFr } from "../../planning/date-keys";
import { roundHalfUp } from "../../planning/rounding";
import type { Id, Section, Task } from "../../records";

export const TO_FILL = "À renseigner";
export const TO_COMPLETE = "À compléter dans les paramètres du projet.";
export const UNASSIGNED_ROW = "Non assigné";

/** The value when it holds more than spaces, else the fallback. */
export function fillIn(value: string | null | undefined, fallback: string = TO_FILL): string {
  return typeof value === "string" && value.trim() !== "" ? value : fallback;
}

/** "2 mars 2026 — 27 mars 2026"; the fallback when either date is missing or not a date. */
export function formatPeriod(startDate: string | null | undefined, endDate: string | null | undefined): string {
  const start = formatDateFr(startDate, "d MMM yyyy");
  const end = formatDateFr(endDate, "d MMM yyyy");
  return start !== "" && end !== "" ? `${start} — ${end}` : TO_FILL;
}

/** "80 h", or the fallback when the number is absent or 0. */
export function formatTotalHours(totalHours: number | null | undefined): string {
  return typeof totalHours === "number" && Number.isFinite(totalHours) && totalHours !== 0 ? `${totalHours} h` : TO_FILL;
}

/** The name given to the project, or null when there is none (a name of spaces is a name). */
export function projectNameOf(settings: { projectName?: string | null } | null | undefined): string | null {
  const name = settings?.projectName;
  return typeof name === "string" && name !== "" ? name : null;
}

/** "Ordonnance " and the orientation, or null without one. */
export function ordinanceLine(orientation: string | null | undefined): string | null {
  return typeof orientation === "string" && orientation.trim() !== "" ? `Ordonnance ${orientation}` : null;
}

export interface HoursRow {
  name: string;
  taskCount: number;
  minutes: number;
  hours: string;
  /** "60%", or "—" when all tasks total 0 minutes. */
  share: string;
}

export interface HoursTable {
  rows: HoursRow[];
  total: { taskCount: number; minutes: number; hours: string; share: "100%" };
}

function minutesOf(task: Pick<Task, "estimatedMinutes">): number {
  const minutes = task.estimatedMinutes;
  return typeof minutes === "number" && Number.isFinite(minutes) ? minutes : 0;
}

/**
 * One row per section in the given order, then "Non assigné" for tasks without a section or
 * with one that is not listed (only when there are such tasks); shares of the total minutes.
 */
export function hoursBySection(
  sections: readonly Pick<Section, "id" | "name">[],
  tasks: readonly (Pick<Task, "estimatedMinutes"> & { sectionId: Id | null | undefined })[],
): HoursTable {
  const bySection = new Map<Id, { taskCount: number; minutes: number }>();
  for (const section of sections) bySection.set(section.id, { taskCount: 0, minutes: 0 });
  const unassigned = { taskCount: 0, minutes: 0 };
  for (const task of tasks) {
    const tally = (task.sectionId !== null && task.sectionId !== undefined && bySection.get(task.sectionId)) || unassigned;
    tally.taskCount += 1;
    tally.minutes += minutesOf(task);
  }
  const counted = sections.map((s) => ({ name: s.name, ...bySection.get(s.id)! }));
  if (unassigned.taskCount > 0) counted.push({ name: UNASSIGNED_ROW, ...unassigned });

  const totalMinutes = counted.reduce((sum, row) => sum + row.minutes, 0);
  const rows = counted.map((row) => ({
    ...row,
    hours: formatHours(row.minutes),
    share: totalMinutes === 0 ? "—" : `${roundHalfUp((row.minutes / totalMinutes) * 100)}%`,
  }));
  return {
    rows,
    total: { taskCount: tasks.length, minutes: totalMinutes, hours: formatHours(totalMinutes), share: "100%" },
  };
}

/** Name the print dialog proposes: "CdC_TPI_" + project (or "Projet") + "_" + today. */
export function specificationPrintTitle(projectName: string | null, today: Date): string {
  return `CdC_TPI_${projectName ?? "Projet"}_${format(today, "yyyy-MM-dd")}`;
}
