import { useCallback, useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useNavigate } from "react-router";
import { CalendarDays, FileCheck, NotebookPen, Search, SquareCheck, X, type LucideIcon } from "lucide-react";
import type { UseQueryResult } from "@tanstack/react-query";
import { useChecklist, useJournal, useMilestones, useTasks } from "../../api";
import { Badge, cn } from "../../components";
import {
  moveHighlight,
  noResultText,
  prepareSearchLists,
  RESULT_TYPE_LABELS,
  SEARCH_TEXTS,
  searchAll,
  type SearchList,
  type SearchResult,
  type SearchResultType,
} from "./search-rules";

const RESULT_ICONS: Record<SearchResultType, LucideIcon> = {
  task: SquareCheck,
  journal: NotebookPen,
  milestone: CalendarDays,
  deliverable: FileCheck,
};

function asSearchList<T>(query: UseQueryResult<T[]>): SearchList<T> {
  return { data: query.data, failed: query.isError };
}

/** The lists the search runs on, straight from the query cache. */
export function useSearchLists() {
  const tasks = useTasks();
  const journal = useJournal();
  const milestones = useMilestones();
  const checklist = useChecklist();
  return useMemo(
    () => ({
      tasks: asSearchList(tasks),
      journal: asSearchList(journal),
      milestones: asSearchList(milestones),
      checklist: asSearchList(checklist),
    }),
    // Only the data and the failure matter; the query objects change on every render.
    [tasks.data, tasks.isError, journal.data, journal.isError, milestones.data, milestones.isError, checklist.data, checklist.isError],
  );
}

function ResultRow({
  result,
  id,
  highlighted,
  onPick,
  onHover,
}: {
  result: SearchResult;
  id: string;
  highlighted: boolean;
  onPick: () => void;
  onHover: () => void;
}) {
  const Icon = RESULT_ICONS[result.type];
  return (
    <li
      id={id}
      role="option"
      aria-selected={highlighted}
      data-result-type={result.type}
      // Keep the focus in the field: the pick happens on click.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onPick}
      onMouseEnter={onHover}
      className={cn(
        "flex cursor-pointer items-start gap-2.5 rounded-lg px-2.5 py-2 text-sm",
        highlighted ? "bg-primary/12" : "hover:bg-muted",
      )}
    >
      <Icon className="mt-0.5 size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
      <span className="min-w-0 flex-1">
        <span className="block truncate font-medium" data-part="title">
          {result.title}
        </span>
        <span className="block truncate text-xs text-muted-foreground" data-part="subtitle">
          {result.subtitle}
        </span>
      </span>
      <Badge variant="secondary" className="shrink-0">
        {RESULT_TYPE_LABELS[result.type]}
      </Badge>
    </li>
  );
}

/** The sidebar's search over tasks, journal, milestones and deliverables. */
export function GlobalSearch() {
  const navigate = useNavigate();
  const lists = useSearchLists();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [highlight, setHighlight] = useState(0);
  const rootRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const listId = useId();

  // Fold each new list version while the page is idle, so no keystroke pays for it.
  useEffect(() => {
    if ("requestIdleCallback" in window) {
      const handle = window.requestIdleCallback(() => prepareSearchLists(lists), { timeout: 2000 });
      return () => window.cancelIdleCallback(handle);
    }
    const timer = setTimeout(() => prepareSearchLists(lists), 200);
    return () => clearTimeout(timer);
  }, [lists]);

  const outcome = useMemo(() => searchAll(query, lists), [query, lists]);
  const results = outcome.kind === "results" ? outcome.results : [];

  const openSearch = useCallback(() => {
    // A new field focuses itself as it mounts (before the next key can arrive); an open one here.
    inputRef.current?.focus();
    setOpen(true);
  }, []);

  const closeAndClear = useCallback(() => {
    setOpen(false);
    setQuery("");
    setHighlight(0);
  }, []);

  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "k") {
        event.preventDefault();
        openSearch();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [openSearch]);

  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      if (rootRef.current && !rootRef.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", onPointer);
    return () => document.removeEventListener("pointerdown", onPointer);
  }, [open]);

  const pick = (result: SearchResult) => {
    closeAndClear();
    navigate(result.href);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      closeAndClear();
      inputRef.current?.blur();
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const key = event.key;
      setHighlight((current) => moveHighlight(current, key, results.length));
    } else if (event.key === "Enter") {
      const result = results[highlight];
      if (result) {
        event.preventDefault();
        pick(result);
      }
    }
  };

  const shownHighlight = Math.min(highlight, Math.max(0, results.length - 1));

  return (
    <div ref={rootRef} className="relative" data-testid="global-search">
      {!open ? (
        <button
          type="button"
          onClick={openSearch}
          className="flex h-9 w-full items-center gap-2 rounded-lg border border-input bg-card px-3 text-sm text-muted-foreground transition-colors hover:bg-muted focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
        >
          <Search className="size-4 shrink-0" aria-hidden="true" />
          <span className="flex-1 text-left">{query || SEARCH_TEXTS.button}</span>
          <kbd className="rounded border bg-muted px-1.5 py-0.5 font-sans text-[10px] font-medium">{SEARCH_TEXTS.shortcut}</kbd>
        </button>
      ) : (
        <div className="relative">
          <Search className="pointer-events-none absolute left-2.5 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden="true" />
          <input
            ref={inputRef}
            autoFocus
            type="text"
            role="combobox"
            aria-expanded={true}
            aria-controls={listId}
            aria-autocomplete="list"
            aria-activedescendant={results.length ? `${listId}-${shownHighlight}` : undefined}
            aria-label={SEARCH_TEXTS.placeholder}
            placeholder={SEARCH_TEXTS.placeholder}
            autoComplete="off"
            spellCheck={false}
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setHighlight(0);
            }}
            onKeyDown={onKeyDown}
            className="h-9 w-full rounded-lg border border-input bg-card pl-8 pr-8 text-sm shadow-xs placeholder:text-xs placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          />
          {query !== "" && (
            <button
              type="button"
              aria-label={SEARCH_TEXTS.clear}
              title={SEARCH_TEXTS.clear}
              onClick={() => {
                setQuery("");
                setHighlight(0);
                inputRef.current?.focus();
              }}
              className="absolute right-1.5 top-1/2 -translate-y-1/2 rounded p-1 text-muted-foreground hover:bg-muted"
            >
              <X className="size-3.5" aria-hidden="true" />
            </button>
          )}
        </div>
      )}

      {open && (
        <div
          className="absolute left-0 top-full z-50 mt-1.5 w-[22rem] max-w-[calc(100vw-2rem)] rounded-xl border bg-popover p-2 text-popover-foreground shadow-lg"
          data-testid="search-panel"
          data-query={outcome.kind === "results" ? outcome.query : ""}
        >
          {outcome.kind === "hint" ? (
            <p className="px-2 py-3 text-center text-sm text-muted-foreground">{SEARCH_TEXTS.hint}</p>
          ) : (
            <>
              {outcome.incomplete && (
                <p role="alert" className="mb-1 rounded-lg bg-amber-500/15 px-2.5 py-2 text-xs text-amber-800 dark:text-amber-200">
                  {SEARCH_TEXTS.incomplete}
                </p>
              )}
              {results.length === 0 ? (
                <p className="px-2 py-3 text-center text-sm text-muted-foreground">{noResultText(outcome.query)}</p>
              ) : null}
            </>
          )}
          <ul id={listId} role="listbox" aria-label="Résultats de recherche" className="flex flex-col gap-0.5">
            {results.map((result, index) => (
              <ResultRow
                key={result.id}
                id={`${listId}-${index}`}
                result={result}
                highlighted={index === shownHighlight}
                onPick={() => pick(result)}
                onHover={() => setHighlight(index)}
              />
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
