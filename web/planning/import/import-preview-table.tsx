/** What the import found: warnings, a summary line and the sections with their tasks. */
import { AlertTriangle, Diamond } from 'lucide-react';
import { useMemo, useState } from 'react';
import { cn } from '../../components';
import { dateRangeText, previewSummary } from './import-texts';
import type { ImportPreview, PreviewTask } from './preview';

// Colours of the five HERMES phases; any other phase key shows uncoloured.
const PHASE_BADGE_CLASSES: Readonly<Record<string, string>> = {
  initialisation: 'border-transparent bg-cyan-500/15 text-cyan-700 dark:text-cyan-300',
  conception: 'border-transparent bg-pink-500/15 text-pink-700 dark:text-pink-300',
  realisation: 'border-transparent bg-emerald-500/15 text-emerald-700 dark:text-emerald-300',
  deploiement: 'border-transparent bg-amber-500/15 text-amber-700 dark:text-amber-300',
  cloture: 'border-transparent bg-red-500/15 text-red-700 dark:text-red-300',
};

function PhaseBadge({ phase }: { phase: string }) {
  return (
    <span
      data-phase={phase}
      className={cn(
        'ml-2 inline-flex rounded-full border px-1.5 py-px text-[10px] font-medium',
        PHASE_BADGE_CLASSES[phase] ?? 'border-border text-muted-foreground',
      )}
    >
      {phase}
    </span>
  );
}

type PreviewRow =
  | { kind: 'section'; name: string; phase: string | null }
  | { kind: 'task'; task: PreviewTask };

/** Sections in file order, each followed by its tasks; tasks without section last, under "Non assigné". */
export function previewRows(preview: ImportPreview): PreviewRow[] {
  const tasksBySection = new Map<string | null, PreviewTask[]>();
  for (const task of preview.tasks) {
    const list = tasksBySection.get(task.csvSectionId);
    if (list) list.push(task);
    else tasksBySection.set(task.csvSectionId, [task]);
  }
  const rows: PreviewRow[] = [];
  const shownKeys = new Set<string>();
  for (const section of preview.sections) {
    rows.push({ kind: 'section', name: section.name, phase: section.phase });
    // A key given twice lists its tasks under the first section only.
    if (shownKeys.has(section.csvId)) continue;
    shownKeys.add(section.csvId);
    for (const task of tasksBySection.get(section.csvId) ?? []) rows.push({ kind: 'task', task });
  }
  const unassigned = tasksBySection.get(null) ?? [];
  if (unassigned.length > 0) {
    rows.push({ kind: 'section', name: 'Non assigné', phase: null });
    for (const task of unassigned) rows.push({ kind: 'task', task });
  }
  return rows;
}

// Rows have one fixed height so that only those in view need to be in the page: a file of
// a thousand tasks previews as fast as a small one.
const ROW_HEIGHT = 30;
const OVERSCAN = 10;
/** Rows drawn before the scroll box has been measured. */
const FIRST_WINDOW = 40;

function TaskRow({ task }: { task: PreviewTask }) {
  return (
    <tr className="border-b border-border/50" style={{ height: ROW_HEIGHT }} data-testid="import-task-row">
      <td className="truncate py-0 pl-6 pr-2" title={task.title}>
        {task.isMilestone ? (
          <span className="text-amber-600 dark:text-amber-400">
            <Diamond className="mr-1.5 inline size-3 align-[-1px]" aria-label="Jalon" />
            {task.title}
          </span>
        ) : (
          task.title
        )}
      </td>
      <td className="truncate px-2 py-0 text-xs tabular-nums text-muted-foreground">{dateRangeText(task.startDate, task.endDate)}</td>
      <td className="px-2 py-0">
        <span className="flex items-center gap-1.5">
          <span className="h-1.5 w-12 overflow-hidden rounded-full bg-muted" aria-hidden="true">
            <span className="block h-full rounded-full bg-primary" style={{ width: `${task.progress}%` }} />
          </span>
          <span className="text-xs tabular-nums">{task.progress}%</span>
        </span>
      </td>
      <td className="truncate px-2 py-0 text-muted-foreground" title={task.assignee ?? undefined}>
        {task.assignee ?? '—'}
      </td>
    </tr>
  );
}

function SectionRow({ name, phase }: { name: string; phase: string | null }) {
  return (
    <tr className="border-b bg-muted/40" style={{ height: ROW_HEIGHT }} data-testid="import-section-row">
      <td colSpan={4} className="truncate px-2 py-0 font-semibold">
        {name}
        {phase && <PhaseBadge phase={phase} />}
      </td>
    </tr>
  );
}

function Spacer({ rows }: { rows: number }) {
  return rows > 0 ? <tr aria-hidden="true" style={{ height: rows * ROW_HEIGHT }} /> : null;
}

export function ImportPreviewView({ preview }: { preview: ImportPreview }) {
  const rows = useMemo(() => previewRows(preview), [preview]);
  const [view, setView] = useState({ top: 0, height: 0 });
  const first = Math.max(0, Math.floor(view.top / ROW_HEIGHT) - OVERSCAN);
  const count = view.height > 0 ? Math.ceil(view.height / ROW_HEIGHT) + 2 * OVERSCAN : FIRST_WINDOW;
  const last = Math.min(rows.length, first + count);

  return (
    <div className="grid gap-3">
      {preview.warnings.length > 0 && (
        <div className="rounded-lg border border-amber-500/40 bg-amber-500/10 p-3 text-sm text-amber-800 dark:text-amber-200" role="status">
          <p className="flex items-center gap-1.5 font-medium">
            <AlertTriangle className="size-4" aria-hidden="true" />
            {preview.warnings.length} avertissement(s)
          </p>
          <ul className="mt-1 max-h-32 list-disc overflow-y-auto pl-6 text-xs">
            {preview.warnings.map((warning, index) => (
              <li key={index}>{warning}</li>
            ))}
          </ul>
        </div>
      )}
      <p className="text-sm font-medium" data-testid="import-summary">
        {previewSummary(preview)}
      </p>
      <div
        className="max-h-[40vh] overflow-auto rounded-lg border"
        data-testid="import-preview-scroll"
        ref={(box) => {
          if (box && box.clientHeight !== view.height) setView({ top: box.scrollTop, height: box.clientHeight });
        }}
        onScroll={(event) => setView({ top: event.currentTarget.scrollTop, height: event.currentTarget.clientHeight })}
      >
        <table className="w-full table-fixed text-sm">
          <colgroup>
            <col className="w-[39%]" />
            <col className="w-[31%]" />
            <col className="w-[15%]" />
            <col className="w-[15%]" />
          </colgroup>
          <thead className="sticky top-0 z-10 bg-card text-left text-xs text-muted-foreground">
            <tr className="border-b">
              <th className="px-2 py-1.5 font-medium">Nom</th>
              <th className="px-2 py-1.5 font-medium">Dates</th>
              <th className="px-2 py-1.5 font-medium">Avancement</th>
              <th className="px-2 py-1.5 font-medium">Assigné</th>
            </tr>
          </thead>
          <tbody>
            <Spacer rows={first} />
            {rows.slice(first, last).map((row, offset) =>
              row.kind === 'section' ? (
                <SectionRow key={first + offset} name={row.name} phase={row.phase} />
              ) : (
                <TaskRow key={first + offset} task={row.task} />
              ),
            )}
            <Spacer rows={rows.length - last} />
          </tbody>
        </table>
      </div>
    </div>
  );
}
