// The global search: matching over the cached lists, the order and cut of the results and the
// texts each result shows. No service call: it runs on whatever the cache holds.

import type { ChecklistItem, JournalEntry, Milestone, Task } from "../../records";
import { TASK_STATUS_LABELS } from "../../records";
import { formatDateFr } from "../../planning/date-keys";
import { foldText } from "./fold";

export type SearchResultType = "task" | "journal" | "milestone" | "deliverable";

export interface SearchResult {
  id: string;
  type: SearchResultType;
  title: string;
  subtitle: string;
  href: string;
}

export const RESULT_TYPE_LABELS: Readonly<Record<SearchResultType, string>> = {
  task: "Tâche",
  journal: "Journal",
  milestone: "Jalon",
  deliverable: "Livrable",
};

export const MAX_RESULTS = 10;
export const MIN_QUERY_LENGTH = 2;
export const PREVIEW_LENGTH = 80;

export const SEARCH_TEXTS = {
  button: "Rechercher...",
  shortcut: "Ctrl+K",
  placeholder: "Rechercher dans les tâches, journal, jalons...",
  clear: "Effacer la recherche",
  hint: "Tapez au moins 2 caractères pour rechercher",
  incomplete: "Recherche incomplète : certaines données n'ont pas pu être chargées.",
} as const;

export function noResultText(query: string): string {
  return `Aucun résultat pour "${query}"`;
}

/** One cached list as the search sees it: its data, and whether reading it failed with nothing to show. */
export interface SearchList<T> {
  data: readonly T[] | undefined;
  failed: boolean;
}

export interface SearchLists {
  tasks: SearchList<Task>;
  journal: SearchList<JournalEntry>;
  milestones: SearchList<Milestone>;
  checklist: SearchList<ChecklistItem>;
}

export type SearchOutcome =
  | { kind: "hint" }
  | { kind: "results"; query: string; results: SearchResult[]; incomplete: boolean };

// ---- Folded lists, computed once per list version

interface Indexed<T> {
  record: T;
  /** Folded searchable fields (absent ones left out). */
  fields: string[];
}

type Extractor<T> = (record: T) => ReadonlyArray<string | null | undefined>;

/**
 * The cache hands out a new array whenever a list changes and the same array otherwise, so the
 * array itself is the list's version: its folded copy is kept beside it until it is dropped.
 */
function foldedListCache<T extends object>(extract: Extractor<T>) {
  const cache = new WeakMap<readonly T[], Indexed<T>[]>();
  return (list: readonly T[]): Indexed<T>[] => {
    let folded = cache.get(list);
    if (!folded) {
      folded = list.map((record) => ({
        record,
        fields: extract(record)
          .filter((value): value is string => typeof value === "string" && value !== "")
          .map(foldText),
      }));
      cache.set(list, folded);
    }
    return folded;
  };
}

const foldedTasks = foldedListCache<Task>((t) => [t.title, t.sectionName]);
const foldedJournal = foldedListCache<JournalEntry>((e) => [e.content, e.difficulties, e.problems, e.solutions]);
const foldedMilestones = foldedListCache<Milestone>((m) => [m.name, m.description]);
const foldedChecklist = foldedListCache<ChecklistItem>((c) => [c.label, c.description]);

/** Folds every list now (the search does it lazily on first use); returns how many records were folded. */
export function prepareSearchLists(lists: SearchLists): number {
  let count = 0;
  if (lists.tasks.data) count += foldedTasks(lists.tasks.data).length;
  if (lists.journal.data) count += foldedJournal(lists.journal.data).length;
  if (lists.milestones.data) count += foldedMilestones(lists.milestones.data).length;
  if (lists.checklist.data) count += foldedChecklist(lists.checklist.data).length;
  return count;
}

// ---- Result texts

let graphemes: Intl.Segmenter | null | undefined;

function graphemeSegmenter(): Intl.Segmenter | null {
  if (graphemes === undefined) {
    graphemes = typeof Intl !== "undefined" && "Segmenter" in Intl ? new Intl.Segmenter("fr", { granularity: "grapheme" }) : null;
  }
  return graphemes;
}

/**
 * The first `max` characters of a text and "..." when it is longer. A character is what the
 * reader sees as one (a grapheme cluster), so an emoji, a flag or an accented letter written
 * with a combining mark is never cut in half.
 */
export function previewText(text: string, max = PREVIEW_LENGTH): string {
  const segmenter = graphemeSegmenter();
  let kept = "";
  let count = 0;
  const pieces: Iterable<string> = segmenter
    ? (function* () {
        for (const { segment } of segmenter.segment(text)) yield segment;
      })()
    : text; // iterating a string walks code points: never half a surrogate pair
  for (const piece of pieces) {
    if (count === max) return `${kept}...`;
    kept += piece;
    count += 1;
  }
  return kept;
}

function taskResult(task: Task): SearchResult {
  return {
    id: `task-${task.id}`,
    type: "task",
    title: task.title,
    subtitle: `${task.sectionName ?? ""} · ${TASK_STATUS_LABELS[task.status] ?? task.status}`,
    href: "/kanban",
  };
}

function journalResult(entry: JournalEntry): SearchResult {
  return {
    id: `journal-${entry.id}`,
    type: "journal",
    title: formatDateFr(entry.date, "EEEE d MMMM yyyy") || entry.date,
    subtitle: previewText(entry.content ?? ""),
    href: "/journal",
  };
}

function milestoneResult(milestone: Milestone): SearchResult {
  return {
    id: `milestone-${milestone.id}`,
    type: "milestone",
    title: milestone.name,
    subtitle: formatDateFr(milestone.date, "d MMM yyyy") || milestone.date,
    href: "/jalons",
  };
}

function deliverableResult(item: ChecklistItem): SearchResult {
  return {
    id: `deliverable-${item.id}`,
    type: "deliverable",
    title: item.label,
    subtitle: item.description?.trim() ? item.description : "Livrable TPI",
    href: "/livrables",
  };
}

// ---- Matching

/** The query as typed, lowered and trimmed: what the "no result" text repeats. */
export function normalizeQuery(raw: string): string {
  return raw.toLowerCase().trim();
}

function collect<T>(
  indexed: Indexed<T>[],
  needle: string,
  toResult: (record: T) => SearchResult,
  into: SearchResult[],
): void {
  for (const { record, fields } of indexed) {
    if (into.length >= MAX_RESULTS) return;
    for (const field of fields) {
      if (field.includes(needle)) {
        into.push(toResult(record));
        break;
      }
    }
  }
}

/**
 * Searches tasks, journal entries, milestones and deliverables in that order and keeps the first
 * ten matches. A list that failed to load makes the outcome incomplete rather than silently empty.
 */
export function searchAll(rawQuery: string, lists: SearchLists): SearchOutcome {
  const query = normalizeQuery(rawQuery);
  if (Array.from(query).length < MIN_QUERY_LENGTH) return { kind: "hint" };
  const needle = foldText(query);
  const results: SearchResult[] = [];
  // A query of nothing but combining marks folds to nothing: it matches no text, not every text.
  if (needle !== "") {
    if (lists.tasks.data) collect(foldedTasks(lists.tasks.data), needle, taskResult, results);
    if (lists.journal.data) collect(foldedJournal(lists.journal.data), needle, journalResult, results);
    if (lists.milestones.data) collect(foldedMilestones(lists.milestones.data), needle, milestoneResult, results);
    if (lists.checklist.data) collect(foldedChecklist(lists.checklist.data), needle, deliverableResult, results);
  }
  const incomplete = [lists.tasks, lists.journal, lists.milestones, lists.checklist].some(
    (list) => list.failed && !list.data,
  );
  return { kind: "results", query, results, incomplete };
}

/** Arrow keys move the highlight within the results, never past either end. */
export function moveHighlight(current: number, key: "ArrowDown" | "ArrowUp", count: number): number {
  if (count === 0) return 0;
  const next = key === "ArrowDown" ? current + 1 : current - 1;
  return Math.min(count - 1, Math.max(0, next));
}
