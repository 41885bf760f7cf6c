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

/** Starts every record in the folded text, so that no match can run from one record into the next. */
const SEPARATOR = "\u0000";

/**
 * One list folded for searching: its records' searchable fields folded and laid end to end in one
 * text, each record and each field opened by the separator, with where each record starts.
 * Searching one long text costs one pass of the engine's string search, where a search per field
 * would set that search up again for each of thousands of fields.
 */
interface FoldedList<T> {
  records: readonly T[];
  text: string;
  /** starts[i]: where record i begins in `text`; starts[records.length] = text.length. */
  starts: Int32Array;
  /** The folded fields of each record, for a query that holds the separator itself. */
  fields: string[][];
}

type Extractor<T> = (record: T) => ReadonlyArray<string | null | undefined>;

function foldList<T>(list: readonly T[], extract: Extractor<T>): FoldedList<T> {
  const starts = new Int32Array(list.length + 1);
  const pieces: string[] = [];
  const fields: string[][] = [];
  let length = 0;
  list.forEach((record, i) => {
    const folded = extract(record)
      .filter((value): value is string => typeof value === "string" && value !== "")
      .map(foldText);
    fields.push(folded);
    const piece = folded.length ? SEPARATOR + folded.join(SEPARATOR) : SEPARATOR;
    starts[i] = length;
    pieces.push(piece);
    length += piece.length;
  });
  starts[list.length] = length;
  return { records: list, text: pieces.join(""), starts, fields };
}

/**
 * The cache hands out a new array whenever a list changes and the same array otherwise, so the
 * array itself is the list's version: its folded copy is kept beside it until it is dropped.
 */
function foldedListCache<T extends object>(extract: Extractor<T>) {
  const cache = new WeakMap<readonly T[], FoldedList<T>>();
  return (list: readonly T[]): FoldedList<T> => {
    let folded = cache.get(list);
    if (!folded) {
      folded = foldList(list, extract);
      cache.set(list, folded);
    }
    return folded;
  };
}

const foldedTasks = foldedListCache<Task>((t) => [t.title, t.sectionName]);
const foldedJournal = foldedListCache<JournalEntry>((e) => [e.content, e.difficulties, e.problems, e.solutions]);
const foldedMilestones = foldedListCache<Milestone>((m) => [m.name, m.description]);
const foldedChecklist = foldedListCache<ChecklistItem>((c) => [c.label, c.description]);

/** Folds every list now (the search does it on first use otherwise); returns how many records are ready. */
export function prepareSearchLists(lists: SearchLists): number {
  let count = 0;
  if (lists.tasks.data) count += foldedTasks(lists.tasks.data).records.length;
  if (lists.journal.data) count += foldedJournal(lists.journal.data).records.length;
  if (lists.milestones.data) count += foldedMilestones(lists.milestones.data).records.length;
  if (lists.checklist.data) count += foldedChecklist(lists.checklist.data).records.length;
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

/** The record whose stretch of the folded text holds `position`. */
function recordAt(starts: Int32Array, count: number, position: number): number {
  let low = 0;
  let high = count - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle]! <= position) low = middle;
    else high = middle - 1;
  }
  return low;
}

// Characters of folded French text, most frequent first. The engine's string search starts by
// scanning for the pattern's first character, so a pattern that starts with "e" or a space
// stops at nearly every character of a journal; one that starts with "k" or "ph" runs ahead.
const FREQUENT_FIRST = " eaisnrtulodcpm'vqfgbh,.jxyzkw";

/** Where the rarest character of the needle is: the search looks for the needle from there. */
export function anchorIndex(needle: string): number {
  let best = 0;
  let bestRank = -1;
  for (let i = 0; i < needle.length; i += 1) {
    const found = FREQUENT_FIRST.indexOf(needle[i]!);
    const rank = found < 0 ? FREQUENT_FIRST.length : found;
    if (rank > bestRank) {
      best = i;
      bestRank = rank;
    }
  }
  return best;
}

/** The first occurrence of `needle` at or after `from`, found through its part from `anchor` on. */
function findFrom(text: string, needle: string, anchor: number, from: number): number {
  if (anchor === 0) return text.indexOf(needle, from);
  const tail = needle.slice(anchor);
  for (let at = text.indexOf(tail, from + anchor); at >= 0; at = text.indexOf(tail, at + 1)) {
    if (text.startsWith(needle, at - anchor)) return at - anchor;
  }
  return -1;
}

function collect<T>(list: FoldedList<T>, needle: string, toResult: (record: T) => SearchResult, into: SearchResult[]): void {
  const count = list.records.length;
  if (needle.includes(SEPARATOR)) {
    // Never typed, but the rule holds for any text: look at each field alone.
    for (let i = 0; i < count && into.length < MAX_RESULTS; i += 1) {
      if (list.fields[i]!.some((field) => field.includes(needle))) into.push(toResult(list.records[i]!));
    }
    return;
  }
  const anchor = anchorIndex(needle);
  let from = 0;
  while (into.length < MAX_RESULTS) {
    const position = findFrom(list.text, needle, anchor, from);
    if (position < 0) return;
    const record = recordAt(list.starts, count, position);
    into.push(toResult(list.records[record]!));
    from = list.starts[record + 1]!; // one result per record: go on with the next one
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
