/**
 * Moving a card without a mouse: the grip handle lifts it (Space or Enter), the
 * arrows reach the neighbouring column (Left/Right side by side, Up/Down when
 * stacked), Space or Enter drops, Escape cancels. What a screen reader hears is
 * written here, in French.
 */
import type { Announcements, ClientRect, KeyboardCoordinateGetter, ScreenReaderInstructions } from '@dnd-kit/core';
import { TASK_STATUS_LABELS, TASK_STATUSES, type TaskStatus } from '../../records';
import { isTaskStatus } from '../vocabularies';

/** What a dragged card carries for the announcements and the drop. */
export interface DraggedCard {
  title: string;
  /** The column the card was drawn in when lifted. */
  status: TaskStatus;
  /** Number of unfinished tasks it waits for. */
  awaitedCount: number;
}

export type BoardLayout = 'row' | 'stack';

type Box = Pick<ClientRect, 'top' | 'left' | 'bottom' | 'right'>;

/** Side by side when the second column starts beside the first, stacked when it starts below it. */
export function boardLayout(rects: ReadonlyMap<TaskStatus, Box>): BoardLayout {
  const first = rects.get('todo');
  const second = rects.get('in_progress');
  if (!first || !second) return 'row';
  return second.top >= first.bottom - 1 && second.left < first.right ? 'stack' : 'row';
}

const FORWARD: Record<BoardLayout, string> = { row: 'ArrowRight', stack: 'ArrowDown' };
const BACKWARD: Record<BoardLayout, string> = { row: 'ArrowLeft', stack: 'ArrowUp' };

/** The column an arrow key leads to, or null (other key, or no column that way). */
export function neighbourColumn(current: TaskStatus, code: string, layout: BoardLayout): TaskStatus | null {
  const step = code === FORWARD[layout] ? 1 : code === BACKWARD[layout] ? -1 : 0;
  if (step === 0) return null;
  return TASK_STATUSES[TASK_STATUSES.indexOf(current) + step] ?? null;
}

/** Top-left corner that puts a card of the given size inside the column, near its top. */
export function placeInColumn(column: Box, card: { width: number; height: number }): { x: number; y: number } {
  const width = column.right - column.left;
  return { x: column.left + Math.max(0, (width - card.width) / 2), y: column.top + Math.min(48, Math.max(0, (column.bottom - column.top - card.height) / 2)) };
}

/** The arrow keys' target for dnd-kit's keyboard sensor: the centre line of the neighbouring column. */
export const columnCoordinates: KeyboardCoordinateGetter = (event, { context }) => {
  // An arrow never scrolls the page while a card is lifted.
  if (event.code.startsWith('Arrow')) event.preventDefault();
  const rects = new Map<TaskStatus, ClientRect>();
  for (const status of TASK_STATUSES) {
    const rect = context.droppableRects.get(status);
    if (rect) rects.set(status, rect);
  }
  const overId = context.over?.id;
  const dragged = context.active?.data.current as DraggedCard | undefined;
  const current = typeof overId === 'string' && isTaskStatus(overId) ? overId : dragged?.status;
  if (!current || !context.collisionRect) return undefined;
  const target = neighbourColumn(current, event.code, boardLayout(rects));
  const rect = target ? rects.get(target) : undefined;
  if (!rect) return undefined;
  return placeInColumn(rect, context.collisionRect);
};

export const screenReaderInstructions: ScreenReaderInstructions = {
  draggable:
    'Pour déplacer la tâche vers une autre colonne, appuyez sur Espace ou Entrée. ' +
    'Choisissez la colonne avec les flèches, puis appuyez sur Espace ou Entrée pour déposer la tâche, ou sur Échap pour annuler.',
};

function columnName(status: unknown): string {
  return isTaskStatus(status) ? `« ${TASK_STATUS_LABELS[status]} »` : '';
}

function cardOf(data: unknown): DraggedCard | undefined {
  return data && typeof data === 'object' && 'title' in data ? (data as DraggedCard) : undefined;
}

/**
 * What the live region says during a drag. The column under the card is
 * announced when it changes; the card's own column, found at once on lifting,
 * is already named by the lift message.
 */
export function createAnnouncements(): Announcements {
  let lastOver: unknown = null;
  return {
    onDragStart({ active }) {
      const card = cardOf(active.data.current);
      if (!card) return undefined;
      lastOver = card.status;
      return `Tâche « ${card.title} » saisie dans la colonne ${columnName(card.status)}.`;
    },
    onDragOver({ active, over }) {
      const card = cardOf(active.data.current);
      const overId = over?.id ?? null;
      if (!card || overId === lastOver) return undefined;
      lastOver = overId;
      if (overId === null) return `Tâche « ${card.title} » hors des colonnes.`;
      return `Tâche « ${card.title} » au-dessus de la colonne ${columnName(overId)}.`;
    },
    onDragEnd({ active, over }) {
      const card = cardOf(active.data.current);
      if (!card) return undefined;
      const target = over?.id;
      if (!isTaskStatus(target) || target === card.status) {
        return `Tâche « ${card.title} » reposée dans la colonne ${columnName(card.status)}.`;
      }
      if (target === 'done' && card.awaitedCount > 0) {
        return `Déplacement refusé : la tâche « ${card.title} » attend des dépendances non terminées. Elle reste dans la colonne ${columnName(card.status)}.`;
      }
      return `Tâche « ${card.title} » déposée dans la colonne ${columnName(target)}.`;
    },
    onDragCancel({ active }) {
      const card = cardOf(active.data.current);
      if (!card) return undefined;
      return `Déplacement annulé. La tâche « ${card.title} » reste dans la colonne ${columnName(card.status)}.`;
    },
  };
}
