// Rules of the milestones page: timeline order, the next milestone, the body sent and the texts
// built from a milestone.

import { MILESTONE_COLORS, type Milestone, type MilestoneFormValues, type MilestoneInput } from "../../records";
import { formatDateFr, toDateKey } from "../../planning/date-keys";

/** Moment at which a "yyyy-MM-dd" day begins in UTC; NaN when the text is not such a date. */
export function utcDayStart(date: string): number {
  return /^\d{4}-\d{2}-\d{2}$/.test(date) ? Date.parse(`${date}T00:00:00Z`) : Number.NaN;
}

/** By date ascending; milestones of the same day keep the service's order. */
export function sortMilestones(milestones: readonly Milestone[]): Milestone[] {
  // Array.prototype.sort is stable, and date texts compare as dates.
  return [...milestones].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}

/**
 * The first milestone (of a sorted list) whose day, begun in UTC, is not yet past: a milestone
 * of today stops being the next one once that day has begun in UTC.
 */
export function nextMilestone(sorted: readonly Milestone[], now: Date): Milestone | null {
  const moment = now.getTime();
  return sorted.find((milestone) => utcDayStart(milestone.date) >= moment) ?? null;
}

export const DEFAULT_MILESTONE_COLOR = MILESTONE_COLORS[0].value;

/** The form's values for a new milestone (today, local) or for an existing one. */
export function milestoneFormValues(milestone: Milestone | null, today: Date = new Date()): MilestoneFormValues {
  if (!milestone) return { name: "", date: toDateKey(today), description: "", color: DEFAULT_MILESTONE_COLOR };
  return {
    name: milestone.name,
    date: milestone.date,
    description: milestone.description ?? "",
    color: milestone.color,
  };
}

/** Body of a create or an update: texts trimmed, an empty description as null. */
export function milestoneBody(values: MilestoneFormValues): MilestoneInput {
  const description = (values.description ?? "").trim();
  return {
    name: values.name.trim(),
    date: values.date,
    description: description === "" ? null : description,
    color: values.color,
  };
}

/** Question asked before a deletion. */
export function deleteMilestoneQuestion(name: string): string {
  return `Supprimer le jalon "${name}" ?`;
}

/** "mardi 10 mars 2026". */
export function milestoneDateText(date: string): string {
  return formatDateFr(date, "EEEE d MMMM yyyy");
}

/** Date badge: the milestone's colour on a faint background of the same colour. */
export function milestoneBadgeColors(color: string): { color: string; backgroundColor: string } {
  return { color, backgroundColor: `${color}15` };
}
