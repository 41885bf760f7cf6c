// Rules of the deliverables page: the status cycle, lateness, the figures, which typed dates are
// sent, and the texts and badge styles of deliverables and documents.

import type { BadgeVariant } from "../../components";
import { formatDateFr } from "../../planning/date-keys";
import {
  CHECKLIST_STATUSES,
  type ChecklistItem,
  type ChecklistItemUpdate,
  type ChecklistStatus,
  type DocumentStatus,
} from "../../records";

const CYCLE: Record<ChecklistStatus, ChecklistStatus> = {
  todo: "in_progress",
  in_progress: "ready",
  ready: "validated",
  validated: "todo",
};

function isChecklistStatus(status: string): status is ChecklistStatus {
  return (CHECKLIST_STATUSES as readonly string[]).includes(status);
}

/** A status the page does not know is shown as "todo". */
export function shownStatus(status: string | null | undefined): ChecklistStatus {
  return status != null && isChecklistStatus(status) ? status : "todo";
}

/** The status after a click on the round button; an unknown status goes to "todo". */
export function nextChecklistStatus(status: string | null | undefined): ChecklistStatus {
  return status != null && isChecklistStatus(status) ? CYCLE[status] : "todo";
}

/** A status change always carries `isDone`, true exactly for "validated". */
export function statusUpdate(status: ChecklistStatus): ChecklistItemUpdate {
  return { status, isDone: status === "validated" };
}

/** Moment at which a "yyyy-MM-dd" day begins in UTC; NaN when the text is not such a date. */
function utcDayStart(date: string): number {
  return /^\d{4}-\d{2}-\d{2}$/.test(date) ? Date.parse(`${date}T00:00:00Z`) : Number.NaN;
}

/**
 * Late: planned, not done (no actual date, not validated), and the planned day has begun in UTC
 * (in Switzerland from 01:00 or 02:00 local time on that day).
 */
export function isDeliverableLate(item: ChecklistItem, now: Date): boolean {
  if (!item.plannedDate || item.actualDate || item.status === "validated") return false;
  return utcDayStart(item.plannedDate) < now.getTime();
}

export interface DeliverableFigures {
  total: number;
  validated: number;
  ready: number;
  inProgress: number;
  /** validated ÷ total as a whole percentage; 0 without deliverables. */
  percent: number;
}

export function deliverableFigures(items: readonly ChecklistItem[]): DeliverableFigures {
  const count = (status: ChecklistStatus) => items.filter((item) => item.status === status).length;
  const total = items.length;
  const validated = count("validated");
  return {
    total,
    validated,
    ready: count("ready"),
    inProgress: count("in_progress"),
    percent: total === 0 ? 0 : Math.round((validated / total) * 100),
  };
}

export type DateFieldValue = { send: true; value: string | null } | { send: false };

/**
 * What a date field's change sends. While a year is typed the browser reports 0002-…, 0020-…
 * and so on, and a half-cleared field reports "" with `badInput`: neither is sent. A field
 * emptied altogether sends null; a complete date sends itself once its year has four digits
 * and is at least 1900.
 */
export function dateFieldValue(value: string, badInput: boolean): DateFieldValue {
  if (value === "") return badInput ? { send: false } : { send: true, value: null };
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  if (!match) return { send: false };
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (year < 1900) return { send: false };
  const date = new Date(Date.UTC(year, month - 1, day));
  if (date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return { send: false };
  return { send: true, value };
}

/** "5 mars 2026" for a date or a date-time; "" when unreadable. */
export function shortDateText(value: string | null | undefined): string {
  return formatDateFr(value, "d MMM yyyy");
}

export const CHECKLIST_STATUS_BADGES: Record<ChecklistStatus, BadgeVariant> = {
  todo: "outline",
  in_progress: "default",
  ready: "warning",
  validated: "success",
};

const DOCUMENT_STATUS_BADGES: Record<DocumentStatus, BadgeVariant> = {
  draft: "outline",
  ready: "warning",
  validated: "success",
  archived: "default",
};

/** Badge style of a document status; a status the page does not know is drawn as an outline. */
export function documentStatusBadge(status: string): BadgeVariant {
  return Object.prototype.hasOwnProperty.call(DOCUMENT_STATUS_BADGES, status)
    ? DOCUMENT_STATUS_BADGES[status as DocumentStatus]
    : "outline";
}

/** Question asked before a document is deleted. */
export function deleteDocumentQuestion(title: string): string {
  return `Supprimer le document "${title}" ?`;
}

/** Where a document opens: the dossier editor. */
export function documentHref(id: number): string {
  return `/dossier?id=${id}`;
}
