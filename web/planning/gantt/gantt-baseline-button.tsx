/**
 * The "Baseline" button and its popover: save the current plan under a name,
 * choose a saved baseline to compare with (or clear the choice), delete one,
 * and show or hide the ghost bars of the chosen one.
 */
import { useState } from 'react';
import { format, isValid, parseISO } from 'date-fns';
import { fr } from 'date-fns/locale';
import { Eye, EyeOff, GitCompareArrows, Save, Trash2 } from 'lucide-react';
import { useCreateBaseline, useDeleteBaseline } from '../../api';
import { Button, cn, ConfirmDialog, Input, Popover, PopoverContent, PopoverTrigger, toast } from '../../components';
import type { Baseline, Id } from '../../records';

function createdText(baseline: Baseline): string {
  const moment = parseISO(baseline.createdAt ?? '');
  const when = isValid(moment) ? format(moment, 'd MMM yyyy HH:mm', { locale: fr }) : '';
  return `${when} · ${baseline.taskCount} tâches`;
}

/** The name a baseline is saved under: the trimmed input, or "Baseline" and the local day, month and time. */
export function baselineName(input: string, now: Date = new Date()): string {
  const name = input.trim();
  return name !== '' ? name : `Baseline ${format(now, 'dd/MM HH:mm')}`;
}

interface BaselineButtonProps {
  baselines: readonly Baseline[];
  chosenId?: Id | null;
  barsShown?: boolean;
  onChoose?: (id: Id | null) => void;
  onBarsShown?: (shown: boolean) => void;
  /** A baseline was deleted (the page clears its choice when it was this one). */
  onDeleted?: (id: Id) => void;
}

export function BaselineButton({ baselines, chosenId = null, barsShown = true, onChoose, onBarsShown, onDeleted }: BaselineButtonProps) {
  const [name, setName] = useState('');
  const [toDelete, setToDelete] = useState<Baseline | null>(null);
  const create = useCreateBaseline({
    onError: (error) => {
      console.error('Échec sauvegarde baseline:', error);
      toast({ variant: 'destructive', title: 'Erreur', description: 'Impossible de sauvegarder la baseline.' });
    },
  });
  const remove = useDeleteBaseline({
    onSuccess: (_data, { id }) => onDeleted?.(id),
    onError: (error) => {
      console.error('Échec suppression baseline:', error);
      toast({ variant: 'destructive', title: 'Impossible de supprimer la baseline' });
    },
    onSettled: () => setToDelete(null),
  });
  const chosen = chosenId !== null && baselines.some((b) => b.id === chosenId);
  const active = chosen && barsShown;

  function save() {
    if (create.isPending) return;
    create.mutate({ data: { name: baselineName(name) } });
    setName('');
  }

  return (
    <>
      <Popover>
        <PopoverTrigger asChild>
          <Button
            id="gantt-baseline-btn"
            variant="outline"
            size="sm"
            title="Comparer avec une baseline"
            data-active={active || undefined}
            className={cn(active && 'border-indigo-500 bg-indigo-500/10 text-indigo-600 dark:text-indigo-300')}
          >
            <GitCompareArrows aria-hidden="true" />
            Baseline
          </Button>
        </PopoverTrigger>
        <PopoverContent align="end" className="w-80" data-baseline-popover>
          <h2 className="text-sm font-semibold">Baselines</h2>
          <p className="mt-0.5 text-xs text-muted-foreground">Sauvegardez l'état actuel pour comparer plus tard</p>
          <div className="mt-3 flex gap-2">
            <Input
              value={name}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') {
                  event.preventDefault();
                  save();
                }
              }}
              placeholder="Nom (optionnel)"
              aria-label="Nom de la baseline"
              className="h-8"
            />
            <Button size="sm" onClick={save} disabled={create.isPending}>
              <Save aria-hidden="true" />
              Sauvegarder
            </Button>
          </div>
          {baselines.length === 0 ? (
            <p className="mt-3 text-sm text-muted-foreground">Aucune baseline sauvegardée</p>
          ) : (
            <ul className="mt-3 max-h-64 space-y-1 overflow-y-auto" aria-label="Baselines sauvegardées">
              {baselines.map((baseline) => {
                const selected = baseline.id === chosenId;
                return (
                  <li key={baseline.id} className={cn('flex items-start gap-1 rounded-md', selected && 'bg-indigo-500/10')}>
                    <button
                      type="button"
                      aria-pressed={selected}
                      onClick={() => onChoose?.(selected ? null : baseline.id)}
                      className="flex min-w-0 flex-1 items-start gap-2 rounded-md px-2 py-1.5 text-left hover:bg-muted"
                    >
                      <span
                        className={cn('mt-1.5 size-2.5 shrink-0 rounded-full border-2 border-indigo-500', selected && 'bg-indigo-500')}
                        aria-hidden="true"
                      />
                      <span className="min-w-0">
                        <span className="block truncate text-sm font-medium">{baseline.name}</span>
                        <span className="block text-xs text-muted-foreground">{createdText(baseline)}</span>
                      </span>
                    </button>
                    <button
                      type="button"
                      title="Supprimer"
                      aria-label={`Supprimer la baseline ${baseline.name}`}
                      onClick={() => setToDelete(baseline)}
                      className="mt-1 rounded-md p-1.5 text-muted-foreground hover:bg-destructive/10 hover:text-destructive"
                    >
                      <Trash2 className="size-4" aria-hidden="true" />
                    </button>
                  </li>
                );
              })}
            </ul>
          )}
          {chosen && (
            <button
              type="button"
              onClick={() => onBarsShown?.(!barsShown)}
              className="mt-2 flex w-full items-center gap-2 rounded-md border-t px-2 pb-1 pt-2.5 text-left text-sm hover:bg-muted"
            >
              {barsShown ? <EyeOff className="size-4" aria-hidden="true" /> : <Eye className="size-4" aria-hidden="true" />}
              {barsShown ? 'Masquer les barres baseline' : 'Afficher les barres baseline'}
            </button>
          )}
        </PopoverContent>
      </Popover>
      <ConfirmDialog
        open={toDelete !== null}
        onOpenChange={(open) => {
          if (!open) setToDelete(null);
        }}
        title="Supprimer la baseline ?"
        description="Cette action est irréversible. Les données de cette baseline seront définitivement supprimées."
        confirmLabel="Supprimer"
        cancelLabel="Annuler"
        destructive
        pending={remove.isPending}
        onConfirm={() => toDelete && remove.mutate({ id: toDelete.id })}
      />
    </>
  );
}
