import { PAGE_BREAK } from "./text-lines";
import type { SpecificationData, SpecificationReadResult } from "./types";

export const NOTHING_FOUND_WARNING =
  "Aucune information n'a pu être extraite. Vérifiez que c'est bien un cahier des charges TPI.";

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/**
 * "dd.MM.yy" or "dd.MM.yyyy" (first match in the text) as "yyyy-MM-dd"; a two-digit year is in
 * the 2000s. Null when there is no such date or it is not a real calendar day (a three-digit year,
 * month 13, 31 February), so a typo never reaches the form as a bogus date.
 */
export function convertDate(text: string): string | null {
  const match = /(\d{2})\.(\d{2})\.(\d{2,4})/.exec(text);
  if (!match) return null;
  const [, day = "", month = "", rawYear = ""] = match;
  if (rawYear.length === 3) return null;
  const year = rawYear.length === 2 ? `20${rawYear}` : rawYear;
  const d = Number(day);
  const m = Number(month);
  const y = Number(year);
  const check = new Date(Date.UTC(y, m - 1, d));
  if (check.getUTCFullYear() !== y || check.getUTCMonth() !== m - 1 || check.getUTCDate() !== d) {
    return null;
  }
  return `${year}-${month}-${day}`;
}

/**
 * "Prénom Nom" of the person given after `label`, either on one line
 * ("Candidat Nom : Dupont Prénom : Marie") or spread over a few lines of a form.
 */
export function personName(text: string, label: string): string | null {
  const l = escapeRegExp(label);
  const compact = new RegExp(`${l}\\s+Nom\\s*:\\s*(\\S+)\\s+Prénom\\s*:\\s*(\\S+)`, "i");
  const spread = new RegExp(
    `${l}[\\s\\S]{0,30}?Nom\\s*:\\s*(\\S+)[\\s\\S]{0,30}?Prénom\\s*:\\s*(\\S+)`,
    "i",
  );
  const match = compact.exec(text) ?? spread.exec(text);
  if (!match) return null;
  return `${match[2]} ${match[1]}`;
}

const PAGE_FOOTER = /^Page \d+ sur \d+$/;

/**
 * The text after the first `start` up to the earliest of `stops`, without blank lines, page
 * breaks and page footers; null when nothing is left.
 */
export function textBlock(text: string, start: string, stops: readonly string[]): string | null {
  const startIndex = text.indexOf(start);
  if (startIndex < 0) return null;
  const after = text.slice(startIndex + start.length);
  let end = after.length;
  for (const stop of stops) {
    const i = after.indexOf(stop);
    if (i >= 0 && i < end) end = i;
  }
  const lines = after
    .slice(0, end)
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "" && line !== PAGE_BREAK && !PAGE_FOOTER.test(line));
  return lines.length > 0 ? lines.join("\n") : null;
}

const ORIENTATION_CODES = ["88612", "88613"] as const;
const MARK_WINDOW = 20;

function hasTickMark(window: string): boolean {
  return /[☒✓✗☑xX]/.test(window) || window.includes("true");
}

/** Which of the two orientations is ticked, else which one follows the word "Orientation" first. */
export function orientation(text: string): string | null {
  const positions = ORIENTATION_CODES.map((code) => text.indexOf(code));
  if (positions.some((p) => p < 0)) return null;
  for (const [i, code] of ORIENTATION_CODES.entries()) {
    const at = positions[i] ?? 0;
    if (hasTickMark(text.slice(Math.max(0, at - MARK_WINDOW), at))) return code;
  }
  const heading = text.indexOf("Orientation");
  if (heading < 0) return null;
  const after = text.slice(heading);
  let best: string | null = null;
  let bestAt = Infinity;
  for (const code of ORIENTATION_CODES) {
    const at = after.indexOf(code);
    if (at >= 0 && at < bestAt) {
      best = code;
      bestAt = at;
    }
  }
  return best;
}

const DASH = "[–\\-−]";
const PERIOD = new RegExp(
  `[Pp]ériode.*?(\\d{2}\\.\\d{2}\\.\\d{2,4})\\s*${DASH}\\s*(\\d{2}\\.\\d{2}\\.\\d{2,4})`,
);
const CLOCK = "(\\d{2}:\\d{2})";
const WORKING_HOURS = new RegExp(
  `[Hh]oraire.*?${CLOCK}\\s*${DASH}\\s*${CLOCK}\\s+${CLOCK}\\s*${DASH}\\s*${CLOCK}`,
);
const WORKPLACE = /Lieu de travail\s*:?\s*(.+?)(?=\n|Orientation)/i;
const MORNING_BREAK = /(\d+)\s*min\w*\s*pause\s*matin/i;
const AFTERNOON_BREAK = /(\d+)\s*min\w*\s*pause\s*apr[eè]s[\s-]*midi/i;
const TOTAL_HOURS = /[Nn]ombre d'heures *:? *(\d+)/;

/** A reading that found nothing: every field null. */
export function emptySpecificationData(): SpecificationData {
  return {
    projectName: null,
    candidateName: null,
    companyName: null,
    startDate: null,
    endDate: null,
    morningStart: null,
    morningEnd: null,
    afternoonStart: null,
    afternoonEnd: null,
    breakMorningDuration: null,
    breakAfternoonDuration: null,
    trainerName: null,
    expertName: null,
    expert2Name: null,
    orientation: null,
    workplace: null,
    totalHours: null,
    equipment: null,
    prerequisites: null,
    projectDescription: null,
    schedule: null,
  };
}

/** Every field the cahier des charges text gives, with the labels of those found. */
export function readSpecificationText(text: string): SpecificationReadResult {
  const data = emptySpecificationData();
  const filledFields: string[] = [];
  const found = (label: string) => filledFields.push(label);

  const people = [
    ["candidateName", "Candidat", "Nom du candidat"],
    ["trainerName", "Chef de projet", "Chef de projet"],
    ["expertName", "Expert 1", "Expert 1"],
    ["expert2Name", "Expert 2", "Expert 2"],
  ] as const;
  for (const [field, label, fieldLabel] of people) {
    const name = personName(text, label);
    if (name) {
      data[field] = name;
      found(fieldLabel);
    }
  }

  const workplace = WORKPLACE.exec(text)?.[1]?.trim();
  if (workplace) {
    data.workplace = workplace;
    found("Lieu de travail");
  }

  const chosen = orientation(text);
  if (chosen) {
    data.orientation = chosen;
    found(`Orientation (${chosen})`);
  }

  const period = PERIOD.exec(text);
  if (period) {
    data.startDate = convertDate(period[1] ?? "");
    data.endDate = convertDate(period[2] ?? "");
    if (data.startDate) found("Date de début");
    if (data.endDate) found("Date de fin");
  }

  const hours = WORKING_HOURS.exec(text);
  if (hours) {
    const [, a = "", b = "", c = "", d = ""] = hours;
    data.morningStart = a;
    data.morningEnd = b;
    data.afternoonStart = c;
    data.afternoonEnd = d;
    data.schedule = `${a} - ${b} / ${c} - ${d}`;
    found("Horaires de travail");
  }

  const morningBreak = MORNING_BREAK.exec(text);
  if (morningBreak) {
    data.breakMorningDuration = Number.parseInt(morningBreak[1] ?? "", 10);
    found("Pause matin");
  }
  const afternoonBreak = AFTERNOON_BREAK.exec(text);
  if (afternoonBreak) {
    data.breakAfternoonDuration = Number.parseInt(afternoonBreak[1] ?? "", 10);
    found("Pause après-midi");
  }

  const totalHours = TOTAL_HOURS.exec(text);
  if (totalHours) {
    data.totalHours = Number.parseInt(totalHours[1] ?? "", 10);
    found("Nombre d'heures");
  }

  const titleBlock = textBlock(text, "TITRE", ["MATÉRIEL", "MATERIEL", "MATÉRIEL ET LOGICIEL"]);
  const projectName = titleBlock?.split("\n")[0]?.trim() ?? "";
  if (projectName.length > 3) {
    data.projectName = projectName;
    found("Nom du projet");
  }

  data.equipment = textBlock(text, "DISPOSITION", ["PRÉREQUIS", "PREREQUIS"]);
  if (data.equipment) found("Matériel et logiciel");

  data.prerequisites =
    textBlock(text, "PRÉREQUIS", ["DESCRIPTIF"]) ?? textBlock(text, "PREREQUIS", ["DESCRIPTIF"]);
  if (data.prerequisites) found("Prérequis");

  data.projectDescription = textBlock(text, "DESCRIPTIF DU PROJET", ["LIVRABLES"]);
  if (data.projectDescription) found("Descriptif du projet");

  return {
    data,
    filledFields,
    warnings: filledFields.length === 0 ? [NOTHING_FOUND_WARNING] : [],
  };
}
