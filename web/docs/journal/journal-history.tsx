// The journal's history: day headers and entry cards in the order received. Only the rows
// near the viewport are in the document; the others are stood in for by padding.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { PhaseBadge } from "../../app/timer/phase-badge";
import { Badge } from "../../components/badge";
import { Button } from "../../components/button";
import { cn } from "../../components/cn";
import { formatHours } from "../../planning/clock";
import { formatDateFr } from "../../planning/date-keys";
import type { WorkdayBounds } from "../../planning/workday";
import type { JournalEntry } from "../../records";
import { rowOffsets, visibleRange } from "./history-window";
import { dayBadgeText, entryClockRange, type HistoryRow } from "./journal-rules";

const OVERSCAN_PX = 800;
const DAY_HEADER_ESTIMATE = 48;

const NOTE_BOXES = [
  { key: "difficulties", title: "Points de vigilance", tone: "border-amber-500/30 bg-amber-500/10 text-amber-900 dark:text-amber-100" },
  { key: "problems", title: "Problèmes rencontrés", tone: "border-red-500/30 bg-red-500/10 text-red-900 dark:text-red-100" },
  { key: "solutions", title: "Solutions apportées", tone: "border-emerald-500/30 bg-emerald-500/10 text-emerald-900 dark:text-emerald-100" },
  { key: "nextSteps", title: "Prochaines étapes", tone: "border-blue-500/30 bg-blue-500/10 text-blue-900 dark:text-blue-100" },
  { key: "helpReceived", title: "Aide reçue", tone: "border-violet-500/30 bg-violet-500/10 text-violet-900 dark:text-violet-100" },
] as const;

/** A first guess of a card's height from what it holds, until it is measured. */
function estimateHeight(row: HistoryRow): number {
  if (row.kind === "day") return DAY_HEADER_ESTIMATE;
  const entry = row.entry;
  let height = 150 + Math.ceil(entry.content.length / 90) * 20;
  for (const box of NOTE_BOXES) {
    const text = entry[box.key];
    if (text) height += 56 + Math.ceil(text.length / 90) * 20;
  }
  return height;
}

function DayHeader({ date, row }: { date: string; row: Extract<HistoryRow, { kind: "day" }> }) {
  return (
    <div className="flex items-center justify-between gap-3 pb-2 pt-4" data-testid="journal-day">
      <h3 className="font-heading text-base font-semibold">{formatDateFr(date, "EEEE d MMMM")}</h3>
      <Badge variant={row.status.isOver ? "warning" : "success"}>{dayBadgeText(row.status)}</Badge>
    </div>
  );
}

function EntryCard({
  entry,
  bounds,
  onEdit,
  onDelete,
}: {
  entry: JournalEntry;
  bounds: WorkdayBounds;
  onEdit: (entry: JournalEntry) => void;
  onDelete: (entry: JournalEntry) => void;
}) {
  const range = entryClockRange(entry, bounds);
  return (
    <article className="relative flex gap-4 pb-4" data-testid="journal-entry">
      <span className="relative mt-2 flex w-3 shrink-0 justify-center" aria-hidden="true">
        <span className="absolute top-3 bottom-[-1rem] w-px bg-border" />
        <span className="size-3 rounded-full border-2 border-primary bg-card" />
      </span>
      <div className="grid min-w-0 flex-1 gap-3 rounded-xl border bg-card p-4 shadow-sm">
        <div className="flex flex-wrap items-center gap-2">
          <p className="mr-auto text-sm font-semibold">{formatDateFr(entry.date, "EEEE d MMMM yyyy")}</p>
          <Badge variant="secondary">{formatHours(entry.durationMinutes)}</Badge>
          {range && <Badge variant="outline">{range}</Badge>}
          {entry.phase && <PhaseBadge phase={entry.phase} />}
          {entry.visaChecked && <Badge variant="success">Visa</Badge>}
        </div>
        <p className="whitespace-pre-wrap break-words text-sm">{entry.content}</p>
        {NOTE_BOXES.map((box) => {
          const text = entry[box.key];
          if (!text) return null;
          return (
            <div key={box.key} className={cn("grid gap-1 rounded-lg border p-3 text-sm", box.tone)}>
              <p className="text-xs font-semibold uppercase tracking-wide">{box.title}</p>
              <p className="whitespace-pre-wrap break-words">{text}</p>
            </div>
          );
        })}
        <div className="flex justify-end gap-2">
          <Button variant="outline" size="sm" onClick={() => onEdit(entry)}>
            Modifier
          </Button>
          <Button variant="ghost" size="sm" onClick={() => onDelete(entry)}>
            Supprimer
          </Button>
        </div>
      </div>
    </article>
  );
}

export interface JournalHistoryProps {
  rows: readonly HistoryRow[];
  bounds: WorkdayBounds;
  onEdit: (entry: JournalEntry) => void;
  onDelete: (entry: JournalEntry) => void;
}

export function JournalHistory({ rows, bounds, onEdit, onDelete }: JournalHistoryProps) {
  const listRef = useRef<HTMLDivElement | null>(null);
  const measured = useRef(new Map<string, number>());
  const [measureVersion, setMeasureVersion] = useState(0);
  const [view, setView] = useState({ top: 0, bottom: typeof window === "undefined" ? 1000 : window.innerHeight });
  const frame = useRef<number | null>(null);

  const offsets = useMemo(
    () => rowOffsets(rows.map((row) => measured.current.get(row.key) ?? estimateHeight(row))),
    // measureVersion: heights changed in the map.
    [rows, measureVersion],
  );

  const readViewport = useCallback(() => {
    frame.current = null;
    const list = listRef.current;
    if (!list) return;
    const top = -list.getBoundingClientRect().top;
    const next = { top, bottom: top + window.innerHeight };
    setView((previous) => (previous.top === next.top && previous.bottom === next.bottom ? previous : next));
  }, []);

  useLayoutEffect(() => {
    readViewport();
  }, [readViewport]);

  useEffect(() => {
    const schedule = () => {
      if (frame.current === null) frame.current = window.requestAnimationFrame(readViewport);
    };
    window.addEventListener("scroll", schedule, { passive: true });
    window.addEventListener("resize", schedule);
    return () => {
      window.removeEventListener("scroll", schedule);
      window.removeEventListener("resize", schedule);
      if (frame.current !== null) window.cancelAnimationFrame(frame.current);
    };
  }, [readViewport]);

  // Measured heights replace the estimates; one redraw per frame however many rows changed.
  const observer = useMemo(() => {
    if (typeof ResizeObserver === "undefined") return null;
    let pending: number | null = null;
    return new ResizeObserver((records) => {
      let changed = false;
      for (const record of records) {
        const key = (record.target as HTMLElement).dataset.rowKey;
        if (!key) continue;
        const height = (record.target as HTMLElement).offsetHeight;
        if (height > 0 && measured.current.get(key) !== height) {
          measured.current.set(key, height);
          changed = true;
        }
      }
      if (changed && pending === null) {
        pending = window.requestAnimationFrame(() => {
          pending = null;
          setMeasureVersion((version) => version + 1);
        });
      }
    });
  }, []);
  useEffect(() => () => observer?.disconnect(), [observer]);

  const observe = useCallback(
    (element: HTMLDivElement | null) => {
      if (!element || !observer) return;
      observer.observe(element);
      return () => observer.unobserve(element);
    },
    [observer],
  );

  const { start, end } = visibleRange(offsets, view.top, view.bottom, OVERSCAN_PX);
  const total = offsets[offsets.length - 1] ?? 0;
  const shown = rows.slice(start, end);

  return (
    <div
      ref={listRef}
      data-testid="journal-history"
      style={{ paddingTop: offsets[start] ?? 0, paddingBottom: Math.max(0, total - (offsets[end] ?? total)) }}
    >
      {shown.map((row) => (
        <div key={row.key} ref={observe} data-row-key={row.key}>
          {row.kind === "day" ? (
            <DayHeader date={row.date} row={row} />
          ) : (
            <EntryCard entry={row.entry} bounds={bounds} onEdit={onEdit} onDelete={onDelete} />
          )}
        </div>
      ))}
    </div>
  );
}
