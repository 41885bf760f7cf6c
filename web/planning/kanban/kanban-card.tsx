/**
 * One task on the board. The card is dragged by its grip handle only; a click
 * anywhere else opens the task. The card's content is memoised apart from the
 * drag wiring, so a drag re-renders only the small outer part of each card.
 */
import { memo, type MouseEvent } from 'react';
import { useDraggable } from '@dnd-kit/core';
import { AlertTriangle, CalendarDays, GripVertical, Tag } from 'lucide-react';
import { cn } from '../../components';
import { TASK_PRIORITY_LABELS, type Id, type Task, type TaskPriority, type TaskStatus } from '../../records';
import { dateChip, dependencyNote } from './board';
import type { DraggedCard } from './keyboard';

const PRIORITY_CLASSES: Record<TaskPriority, string> = {
  low: 'border-slate-300 bg-slate-100 text-slate-600 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-300',
  medium: 'border-blue-200 bg-blue-50 text-blue-700 dark:border-blue-800 dark:bg-blue-950 dark:text-blue-300',
  high: 'border-orange-200 bg-orange-50 text-orange-700 dark:border-orange-800 dark:bg-orange-950 dark:text-orange-300',
  critical: 'border-red-200 bg-red-50 text-red-700 dark:border-red-800 dark:bg-red-950 dark:text-red-300',
};

export function PriorityBadge({ priority }: { priority: TaskPriority }) {
  const known = Object.prototype.hasOwnProperty.call(PRIORITY_CLASSES, priority);
  return (
    <span
      className={cn(
        'inline-flex shrink-0 items-center rounded-full border px-2 py-0.5 text-[11px] font-semibold',
        known ? PRIORITY_CLASSES[priority] : PRIORITY_CLASSES.low,
      )}
      data-priority={priority}
    >
      {known ? TASK_PRIORITY_LABELS[priority] : priority}
    </span>
  );
}

export interface CardContentProps {
  task: Task;
  /** The column the card is drawn in. */
  status: TaskStatus;
  sectionName: string | undefined;
  awaitedCount: number;
}

/** What a card shows, without the handle's wiring (also drawn in the drag overlay). */
const CardContent = memo(function CardContent({ task, status, sectionName, awaitedCount }: CardContentProps) {
  return (
    <>
      <span className="absolute inset-y-0 left-0 w-1 bg-linear-to-b from-primary to-accent" aria-hidden="true" />
      <div className="mt-2 flex items-center justify-between gap-2">
        <span className="flex min-w-0 items-center gap-1 text-xs text-muted-foreground">
          <Tag className="size-3 shrink-0" aria-hidden="true" />
          <span className="truncate">{sectionName || 'Section'}</span>
        </span>
        <PriorityBadge priority={task.priority} />
      </div>
      <div className="mt-2 flex items-center gap-2">
        <span className="inline-flex items-center gap-1 rounded-md bg-muted px-2 py-0.5 text-[11px] text-muted-foreground">
          <CalendarDays className="size-3" aria-hidden="true" />
          {dateChip(task.startDate, task.endDate)}
        </span>
        {status === 'in_progress' && <span className="size-2 animate-pulse rounded-full bg-primary" aria-hidden="true" data-pulse />}
      </div>
      {status !== 'done' && awaitedCount > 0 && (
        <p className="mt-2 flex items-center gap-1 rounded-md bg-amber-500/10 px-2 py-1 text-[11px] font-medium text-amber-700 dark:text-amber-300" data-awaited>
          <AlertTriangle className="size-3 shrink-0" aria-hidden="true" />
          {dependencyNote(awaitedCount)}
        </p>
      )}
    </>
  );
});

const CARD_CLASSES =
  'group relative cursor-pointer overflow-hidden rounded-xl border bg-card p-3 pl-4 text-card-foreground shadow-sm transition-[transform,box-shadow] duration-150';

/** The copy that follows the pointer while a card is dragged. */
export function DraggedCardView(props: CardContentProps) {
  return (
    <div className={cn(CARD_CLASSES, 'scale-105 cursor-grabbing shadow-2xl ring-1 ring-primary/30')} data-drag-overlay>
      <div className="flex items-start gap-2">
        <p className="min-w-0 flex-1 text-sm font-medium leading-snug">{props.task.title}</p>
        <GripVertical className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
      </div>
      <CardContent {...props} />
    </div>
  );
}

interface KanbanCardProps extends CardContentProps {
  onOpen: (id: Id) => void;
}

export const KanbanCard = memo(function KanbanCard({ task, status, sectionName, awaitedCount, onOpen }: KanbanCardProps) {
  const data: DraggedCard = { title: task.title, status, awaitedCount };
  const { setNodeRef, setActivatorNodeRef, listeners, attributes, isDragging } = useDraggable({
    id: task.id,
    data,
    attributes: { roleDescription: 'tâche déplaçable' },
  });
  const open = () => onOpen(task.id);
  return (
    <div
      ref={setNodeRef}
      className={cn(
        CARD_CLASSES,
        'hover:-translate-y-0.5 hover:shadow-md',
        status === 'done' && 'opacity-75',
        isDragging && 'opacity-40',
      )}
      onClick={open}
      data-task-card
      data-task-id={task.id}
    >
      <div className="flex items-start gap-2">
        {/* The title is the card's keyboard way to open the task; a click anywhere on the card does the same. */}
        <button type="button" className="min-w-0 flex-1 text-left text-sm font-medium leading-snug focus-visible:underline focus-visible:outline-none">
          {task.title}
        </button>
        <button
          type="button"
          ref={setActivatorNodeRef}
          {...attributes}
          {...listeners}
          aria-label={`Déplacer la tâche ${task.title}`}
          className="-m-1 shrink-0 cursor-grab touch-none rounded-md p-1 text-muted-foreground hover:bg-muted hover:text-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          onClick={stopClick}
          data-drag-handle
        >
          <GripVertical className="size-4" aria-hidden="true" />
        </button>
      </div>
      <CardContent task={task} status={status} sectionName={sectionName} awaitedCount={awaitedCount} />
    </div>
  );
});

function stopClick(event: MouseEvent) {
  event.stopPropagation();
}
