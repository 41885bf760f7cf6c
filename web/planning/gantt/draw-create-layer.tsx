/** The ghost of a drawing in create mode and the card that names the new task. */
import { useState, useSyncExternalStore, type KeyboardEvent } from 'react';
import { Button, Input } from '../../components';
import type { ValueStore } from './bar-drag-context';
import { cardPosition, cardTimeText, CARD_WIDTH, GHOST_HEIGHT, ghostVisible, type Ghost } from './draw-create';
import type { FinishedDrawing } from './use-chart-gestures';

export function DrawGhost({ store }: { store: ValueStore<Ghost | null> }) {
  const ghost = useSyncExternalStore(store.subscribe, store.get);
  if (!ghost || !ghostVisible(ghost)) return null;
  return (
    <div
      className="pointer-events-none absolute z-30 flex items-center justify-center overflow-hidden rounded-md border-2 border-dashed border-emerald-500 bg-emerald-500/15"
      style={{ left: ghost.ghostLeft, top: ghost.ghostTop, width: ghost.ghostWidth, height: GHOST_HEIGHT }}
      data-create-ghost
    >
      {ghost.label && <span className="whitespace-nowrap text-xs font-semibold tabular-nums text-emerald-700 dark:text-emerald-300">{ghost.label}</span>}
    </div>
  );
}

interface CardProps {
  drawing: FinishedDrawing;
  gridWidth: number;
  onCreate: (title: string) => void;
  onCancel: () => void;
}

export function DrawCreateCard({ drawing, gridWidth, onCreate, onCancel }: CardProps) {
  const [title, setTitle] = useState('');
  const { left, top } = cardPosition(drawing.ghost, gridWidth);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      onCancel();
    } else if (event.key === 'Enter' && (event.target as HTMLElement).tagName === 'INPUT') {
      event.preventDefault();
      onCreate(title);
    }
  };
  return (
    <div
      role="dialog"
      aria-label={`Nouvelle tâche dans ${drawing.target.sectionName}`}
      className="absolute z-40 flex flex-col gap-2 rounded-lg border bg-popover p-3 text-popover-foreground shadow-lg"
      style={{ left, top, width: CARD_WIDTH }}
      onKeyDown={onKeyDown}
      data-create-card
    >
      <div className="truncate text-xs font-semibold text-muted-foreground">{drawing.target.sectionName}</div>
      <div className="text-sm font-semibold tabular-nums">{cardTimeText(drawing.proposal)}</div>
      <Input
        autoFocus
        className="h-8"
        placeholder="Nom de la tâche..."
        aria-label="Nom de la tâche"
        value={title}
        onChange={(event) => setTitle(event.target.value)}
      />
      <div className="flex justify-end gap-2">
        <Button type="button" size="sm" variant="ghost" onClick={onCancel}>
          Annuler
        </Button>
        <Button type="button" size="sm" onClick={() => onCreate(title)}>
          Créer
        </Button>
      </div>
    </div>
  );
}
