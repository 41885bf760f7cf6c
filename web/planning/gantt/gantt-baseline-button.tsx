/** The "Baseline" button and its popover listing the saved baselines (comparison comes with its own feature). */
import { format, isValid, parseISO } from 'date-fns';
import { fr } from 'date-fns/locale';
import { GitCompareArrows } from 'lucide-react';
import { Button, cn, Popover, PopoverContent, PopoverTrigger } from '../../components';
import type { Baseline } from '../../records';

function createdText(baseline: Baseline): string {
  const moment = parseISO(baseline.createdAt ?? '');
  const when = isValid(moment) ? format(moment, 'd MMM yyyy HH:mm', { locale: fr }) : '';
  return `${when} · ${baseline.taskCount} tâches`;
}

export function BaselineButton({ baselines, active = false }: { baselines: readonly Baseline[]; active?: boolean }) {
  return (
    <Popover>
      <PopoverTrigger asChild>
        <Button
          id="gantt-baseline-btn"
          variant="outline"
          size="sm"
          title="Comparer avec une baseline"
          className={cn(active && 'border-indigo-500 bg-indigo-500/10 text-indigo-600 dark:text-indigo-300')}
        >
          <GitCompareArrows aria-hidden="true" />
          Baseline
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" className="w-80">
        <h2 className="text-sm font-semibold">Baselines</h2>
        <p className="mt-0.5 text-xs text-muted-foreground">Sauvegardez l'état actuel pour comparer plus tard</p>
        {baselines.length === 0 ? (
          <p className="mt-3 text-sm text-muted-foreground">Aucune baseline sauvegardée</p>
        ) : (
          <ul className="mt-3 max-h-64 space-y-1 overflow-y-auto">
            {baselines.map((baseline) => (
              <li key={baseline.id} className="flex items-start gap-2 rounded-md px-2 py-1.5">
                <span className="mt-1.5 size-2.5 shrink-0 rounded-full border-2 border-indigo-500" aria-hidden="true" />
                <span className="min-w-0">
                  <span className="block truncate text-sm font-medium">{baseline.name}</span>
                  <span className="block text-xs text-muted-foreground">{createdText(baseline)}</span>
                </span>
              </li>
            ))}
          </ul>
        )}
      </PopoverContent>
    </Popover>
  );
}
