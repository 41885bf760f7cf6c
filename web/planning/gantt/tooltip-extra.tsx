/** Lines the baseline comparison and the occurrences add at the end of a bar's tooltip. */
import type { BaselineMatch } from './baselines/compare';
import { baselineTooltipLines } from './baselines/compare';
import type { PlacedBar } from './layout';
import { RECURRENCE_HINT_TEXT, useRecurrenceHintShown } from './occurrences/hint';

export function TooltipExtraLines({ bar, match }: { bar: PlacedBar; match: BaselineMatch | null }) {
  const { task } = bar;
  const hintShown = useRecurrenceHintShown();
  if (task._isVirtualInstance) {
    return hintShown ? <p className="mt-1.5 border-t pt-1.5 italic text-muted-foreground">{RECURRENCE_HINT_TEXT}</p> : null;
  }
  const entry = match?.byTaskId.get(task.id);
  if (!entry) return null;
  const lines = baselineTooltipLines(entry, task);
  return (
    <div className="mt-1.5 border-t pt-1.5" data-tooltip-baseline>
      <p className="font-semibold text-indigo-600 dark:text-indigo-300">Baseline</p>
      <p className="mt-0.5 text-muted-foreground">
        {lines.dates}
        {lines.shift && ' '}
        {lines.shift && <span className="font-semibold text-amber-600 dark:text-amber-400">{lines.shift}</span>}
      </p>
      {lines.progress && <p className="mt-0.5">{lines.progress}</p>}
    </div>
  );
}
