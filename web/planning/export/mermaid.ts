// The planning as a Mermaid gantt diagram: stored tasks (no occurrences), one
// section block per section, dependencies written as "after".

import type { Section, Task } from "../../records";
import { parseDateKey } from "../date-keys";
import { DEFAULT_EXCLUDED_DAYS, MAX_CALENDAR_DAYS } from "../working-days";
import type { PlanningExportData } from "./export-data";

export const MERMAID_MEDIA_TYPE = "text/plain";

const INDENT = "    ";
const WEEKDAY_NAMES = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"];
const UNASSIGNED_SECTION = "Non assigné";
const UNTITLED = "Sans titre";

// Line starts that Mermaid's gantt grammar reads as a statement, a date or a
// comment (case ignored); a task titled so would be dropped or refused.
const STATEMENT_WORDS = [
  "gantt",
  "section",
  "title",
  "click",
  "call",
  "href",
  "excludes",
  "includes",
  "weekday",
  "weekend",
  "dateformat",
  "axisformat",
  "tickinterval",
  "todaymarker",
  "inclusiveenddates",
  "topaxis",
];
const STATEMENT_START = new RegExp(`^(?:%|\\d{4}-\\d\\d-\\d\\d|acc(?:title|descr)|(?:${STATEMENT_WORDS.join("|")})\\b)`, "i");
// A zero-width space keeps the title visible as written while no statement rule matches it.
const PROTECT = "\u200B";

// Mermaid strips "%%{…}" directives wherever they stand, before parsing.
function guardPercents(text: string): string {
  return text.replace(/%(?=%)/g, `%${PROTECT}`);
}

/** Replaces the characters Mermaid treats as separators or comments, and line breaks, by spaces; trims. */
export function cleanMermaidText(text: string | null | undefined): string {
  return (text ?? "").replace(/[:;#\r\n]/g, " ").trim();
}

/** A task title that Mermaid reads back as that task's title. */
export function mermaidTaskTitle(title: string | null | undefined): string {
  const cleaned = cleanMermaidText(title);
  if (cleaned === "") return UNTITLED;
  let guarded = guardPercents(cleaned);
  if (STATEMENT_START.test(guarded)) guarded = PROTECT + guarded;
  // Any character followed by "%" at the start of a line is read as a comment.
  if (guarded[1] === "%") guarded = guarded[0] + PROTECT + guarded.slice(1);
  return guarded;
}

function cleanName(text: string | null | undefined): string {
  const cleaned = guardPercents(cleanMermaidText(text));
  return cleaned === "" ? UNTITLED : cleaned;
}

/** Days from start to end, both included, that are neither excluded weekdays nor sick days; at least 1. */
export function mermaidLength(
  startDate: string,
  endDate: string,
  excludedDays: readonly number[],
  sickDates: ReadonlySet<string>,
): number {
  const start = parseDateKey(startDate);
  const end = parseDateKey(endDate);
  if (!start || !end) return 1;
  let count = 0;
  const day = new Date(start);
  for (let i = 0; day <= end && i < MAX_CALENDAR_DAYS; i += 1) {
    const key = `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, "0")}-${String(day.getDate()).padStart(2, "0")}`;
    if (!excludedDays.includes(day.getDay()) && !sickDates.has(key)) count += 1;
    day.setDate(day.getDate() + 1);
  }
  return Math.max(1, count);
}

function statusTag(task: Task): string {
  switch (task.status) {
    case "done":
      return "done, ";
    case "in_progress":
      return "active, ";
    case "blocked":
      return "crit, ";
    default:
      return "";
  }
}

const byStartDate = (a: Task, b: Task) => (a.startDate < b.startDate ? -1 : a.startDate > b.startDate ? 1 : 0);

export function buildMermaidGantt(data: PlanningExportData): string {
  const { settings } = data;
  const excludedDays = settings?.excludedDays ?? DEFAULT_EXCLUDED_DAYS;
  const sickDates = data.sickDays.map((day) => day.date);
  const sickSet = new Set(sickDates);

  const lines = ["gantt", `${INDENT}title ${guardPercents(cleanMermaidText(settings?.projectName)) || "TPI"} - Planning Gantt`, `${INDENT}dateFormat YYYY-MM-DD`];
  const excludes = [...excludedDays.filter((d) => d >= 0 && d <= 6).map((d) => WEEKDAY_NAMES[d]!), ...sickDates];
  if (excludes.length > 0) lines.push(`${INDENT}excludes ${excludes.join(", ")}`);
  lines.push("");

  // Every task is written: those whose section is unknown go under a last block,
  // so that no "after" can name a task that is not in the text.
  const sections = [...data.sections].sort((a, b) => a.order - b.order);
  const known = new Set(sections.map((section) => section.id));
  const blocks: { name: string; tasks: Task[] }[] = sections.map((section: Section) => ({
    name: cleanName(section.name),
    tasks: data.tasks.filter((task) => task.sectionId === section.id),
  }));
  blocks.push({ name: UNASSIGNED_SECTION, tasks: data.tasks.filter((task) => !known.has(task.sectionId)) });

  const written = new Set(data.tasks.map((task) => task.id));
  const waitsFor = new Map<number, number[]>();
  for (const dependency of data.dependencies) {
    if (!written.has(dependency.taskId) || !written.has(dependency.dependsOnTaskId)) continue;
    const list = waitsFor.get(dependency.taskId) ?? [];
    if (!list.includes(dependency.dependsOnTaskId)) list.push(dependency.dependsOnTaskId);
    waitsFor.set(dependency.taskId, list);
  }

  for (const block of blocks) {
    if (block.tasks.length === 0) continue;
    lines.push(`${INDENT}section ${block.name}`);
    for (const task of [...block.tasks].sort(byStartDate)) {
      const id = `task_${task.id}`;
      const predecessors = waitsFor.get(task.id);
      const start = predecessors ? `after ${predecessors.map((p) => `task_${p}`).join(" ")}` : task.startDate;
      const body = task.isMilestone
        ? `milestone, ${id}, ${start}, 0d`
        : `${statusTag(task)}${id}, ${start}, ${mermaidLength(task.startDate, task.endDate, excludedDays, sickSet)}d`;
      lines.push(`${INDENT}${mermaidTaskTitle(task.title)} :${body}`);
    }
    lines.push("");
  }
  return lines.join("\n");
}
