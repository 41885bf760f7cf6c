// Rules of the dossier editor with no React in them: which document opens, the report's
// target and the colours of its lengths, the editor's limit, and the texts built from values.

import { format, isValid, parseISO } from "date-fns";
import { fr } from "date-fns/locale";
import { DOCUMENT_STATUSES, type Document, type DocumentStatus } from "../../records";

/** The report's target: from 15'000 to 22'000 characters; below 10'000 it is far off. */
export const REPORT_TARGET = { lower: 15_000, upper: 22_000, warning: 10_000 } as const;

export type LengthTone = "emerald" | "amber" | "muted" | "primary" | "red" | "default";

/**
 * The document the page opens: the one named by the address's `id` when it is listed, else
 * the first report, else the first document; null when there is none.
 */
export function chooseDocument(documents: readonly Document[], idParam: string | null): Document | null {
  if (idParam !== null && /^\d+$/.test(idParam.trim())) {
    const wanted = Number(idParam.trim());
    const named = documents.find((d) => d.id === wanted);
    if (named) return named;
  }
  return documents.find((d) => d.type === "rapport") ?? documents[0] ?? null;
}

const groupedNumber = new Intl.NumberFormat("fr-CH");

/** A count in Swiss French grouping. */
export function formatCount(value: number): string {
  return groupedNumber.format(value);
}

/** Colour of the report length in the header. */
export function reportLengthTone(length: number): LengthTone {
  if (length >= REPORT_TARGET.lower && length <= REPORT_TARGET.upper) return "emerald";
  if (length >= REPORT_TARGET.warning) return "amber";
  return "muted";
}

export interface Bar {
  /** Width in percent, from 0 to 100. */
  percent: number;
  tone: LengthTone;
}

function share(value: number, of: number): number {
  if (of <= 0) return 100;
  return Math.min(100, Math.max(0, (value / of) * 100));
}

/** The bar under the header: the way to the lower bound of the target. */
export function reportBar(length: number): Bar {
  const tone: LengthTone =
    length >= REPORT_TARGET.lower ? "emerald" : length >= REPORT_TARGET.warning ? "primary" : "amber";
  return { percent: share(length, REPORT_TARGET.lower), tone };
}

/** The small bar of a section's header: its plain length against its minimum. */
export function sectionHeaderBar(length: number, minChars: number | null): Bar | null {
  if (minChars === null) return null;
  return { percent: share(length, minChars), tone: length >= minChars ? "emerald" : "amber" };
}

/** The thin bar under the editor: the editor's count against the section's minimum. */
export function editorMinimumBar(count: number, minChars: number | null): Bar | null {
  if (minChars === null) return null;
  const reached = minChars <= 0 ? 100 : (count / minChars) * 100;
  const tone: LengthTone = reached >= 100 ? "emerald" : reached >= 60 ? "primary" : "amber";
  return { percent: share(count, minChars), tone };
}

/** Colour of the editor's count: red above the maximum, amber below the minimum. */
export function editorCountTone(count: number, minChars: number | null, maxChars: number | null): LengthTone {
  if (maxChars !== null && count > maxChars) return "red";
  if (minChars !== null && count < minChars) return "amber";
  return "default";
}

/**
 * Whether a change of the editor's text is allowed under `maxChars`: never above it, except
 * a change that leaves a text already longer than the maximum no longer than it was.
 */
export function acceptsLength(before: number, after: number, maxChars: number | null): boolean {
  if (maxChars === null || after <= maxChars) return true;
  return before > maxChars && after <= before;
}

/** Text colour classes of the tones. */
export const TONE_TEXT: Record<LengthTone, string> = {
  emerald: "text-emerald-600 dark:text-emerald-400",
  amber: "text-amber-600 dark:text-amber-400",
  muted: "text-muted-foreground",
  primary: "text-primary",
  red: "text-red-600 dark:text-red-400",
  default: "text-muted-foreground",
};

/** Fill classes of the tones, for bars. */
export const TONE_FILL: Record<LengthTone, string> = {
  emerald: "bg-emerald-500",
  amber: "bg-amber-500",
  muted: "bg-muted-foreground",
  primary: "bg-primary",
  red: "bg-red-500",
  default: "bg-muted-foreground",
};

/** "d MMM yyyy, HH:mm" in French; the text itself when it is not a date-time. */
export function formatVersionMoment(createdAt: string): string {
  const moment = parseISO(createdAt);
  return isValid(moment) ? format(moment, "d MMM yyyy, HH:mm", { locale: fr }) : createdAt;
}

export function isDocumentStatus(value: string): value is DocumentStatus {
  return (DOCUMENT_STATUSES as readonly string[]).includes(value);
}

/** Name the print dialog proposes for the dossier's PDF. */
export function dossierPrintTitle(today: Date): string {
  return `Dossier_TPI_${format(today, "yyyy-MM-dd")}`;
}

/** The unsaved banner's text. */
export function pendingSectionsText(count: number): string {
  return `${count} section(s) modifiée(s) non sauvegardée(s)`;
}
