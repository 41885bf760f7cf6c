/** What the import found: warnings, a summary line and the sections with their tasks. */
import { AlertTriangle, Diamond } from 'lucide-react';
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

function TaskRow({ task }: { task: PreviewTask }) {
  return (
    <tr className="border-b border-border/50 last:border-0" data-testid="import-task-row">
      <td className="py-1 pl-6 pr-2">
        <span className={cn('flex items-center gap-1.5', task.isMilestone && 'text-amber-600 dark:text-amber-400')}>
          {task.isMilestone && <Diamond className="size-3 shrink-0" aria-label="Jalon" />}
          <span className="truncate">{task.title}</span>
        </span>
      </td>
      <td className="whitespace-nowrap px-2 py-1 text-muted-foreground">{dateRangeText(task.startDate, task.endDate)}</td>
      <td className="px-2 py-1">
        <span className="flex items-center gap-1.5">
          <span className="h-1.5 w-12 overflow-hidden rounded-full bg-muted" aria-hidden="true">
            <span className="block h-full rounded-full bg-primary" style={{ width: `${task.progress}%` }} />
          </span>
          <span className="text-xs tabular-nums">{task.progress}%</span>
        </span>
      </td>
      <td className="px-2 py-1 text-muted-foreground">{task.assignee ?? '—'}</td>
    </tr>
  );
}

function SectionRows({ name, phase, tasks }: { name: string; phase: string | null; tasks: PreviewTask[] }) {
  return (
    <>
      <tr className="border-b bg-muted/40" data-testid="import-section-row">
        <td colSpan={4} className="px-2 py-1.5 font-semibold">
          {name}
          {phase && <PhaseBadge phase={phase} />}
        </td>
      </tr>
      {tasks.map((task, index) => (
        <TaskRow key={index} task={task} />
      ))}
    </>
  );
}

export function ImportPreviewView({ preview }: { preview: ImportPreview }) {
  const tasksBySection = new Map<string | null, PreviewTask[]>();
  for (const task of preview.tasks) {
    const list = tasksBySection.get(task.csvSectionId);
    if (list) list.push(task);
    else tasksBySection.set(task.csvSectionId, [task]);
  }
  const unassigned = tasksBySection.get(null) ?? [];
  const shownKeys = new Set<string>();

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
      <div className="max-h-[40vh] overflow-auto rounded-lg border">
        <table className="w-full text-sm">
          <thead className="sticky top-0 bg-card text-left text-xs text-muted-foreground">
            <tr className="border-b">
              <th className="px-2 py-1.5 font-medium">Nom</th>
              <th className="px-2 py-1.5 font-medium">Dates</th>
              <th className="px-2 py-1.5 font-medium">Avancement</th>
              <th className="px-2 py-1.5 font-medium">Assigné</th>
            </tr>
          </thead>
          <tbody>
            {preview.sections.map((section, index) => {
              // A key given twice lists its tasks under the first section only.
              const first = !shownKeys.has(section.csvId);
              shownKeys.add(section.csvId);
              return (
                <SectionRows
                  key={index}
                  name={section.name}
                  phase={section.phase}
                  tasks={first ? (tasksBySection.get(section.csvId) ?? []) : []}
                />
              );
            })}
            {unassigned.length > 0 && <SectionRows name="Non assigné" phase={null} tasks={unassigned} />}
          </tbody>
        </table>
      </div>
    </div>
  );
}
