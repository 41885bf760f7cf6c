/**
 * The four columns and the drag-and-drop around them. Columns are the drop
 * zones, keyed by status; a moved card follows the pointer as an overlay while
 * the card itself stays in place until the drop.
 */
import { memo, useCallback, useState } from 'react';
import {
  DndContext,
  DragOverlay,
  KeyboardSensor,
  PointerSensor,
  pointerWithin,
  rectIntersection,
  useDroppable,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DragEndEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { AlertTriangle } from 'lucide-react';
import { Badge, cn } from '../../components';
import type { Id, Task, TaskStatus } from '../../records';
import { isTaskStatus } from '../vocabularies';
import { KANBAN_COLUMNS, type ColumnCards, type KanbanColumn } from './board';
import { DraggedCardView, KanbanCard } from './kanban-card';
import { VirtualCardList } from './virtual-card-list';
import { columnCoordinates, createAnnouncements, screenReaderInstructions } from './keyboard';

const MARKERS: Record<TaskStatus, string> = {
  todo: 'bg-slate-400',
  in_progress: 'bg-primary',
  blocked: '',
  done: 'bg-emerald-500',
};

function ColumnMarker({ status }: { status: TaskStatus }) {
  if (status === 'blocked') return <AlertTriangle className="size-4 text-amber-500" aria-hidden="true" data-marker={status} />;
  return <span className={cn('size-2.5 rounded-full', MARKERS[status])} aria-hidden="true" data-marker={status} />;
}

interface ColumnProps {
  column: KanbanColumn;
  cards: readonly Task[];
  activeId: Id | null;
  sectionNames: ReadonlyMap<Id, string>;
  awaitedCounts: ReadonlyMap<Id, number>;
  onOpen: (id: Id) => void;
}

const Column = memo(function Column({ column, cards, activeId, sectionNames, awaitedCounts, onOpen }: ColumnProps) {
  const { setNodeRef, isOver } = useDroppable({ id: column.status });
  const headingId = `kanban-column-${column.status}`;
  const status = column.status;
  // Kept apart from the drop highlight: a column lit up does not redraw its cards.
  const renderCard = useCallback(
    (task: Task) => (
      <KanbanCard
        task={task}
        status={status}
        sectionName={task.sectionName ?? sectionNames.get(task.sectionId)}
        awaitedCount={awaitedCounts.get(task.id) ?? 0}
        onOpen={onOpen}
      />
    ),
    [status, sectionNames, awaitedCounts, onOpen],
  );
  return (
    <section
      ref={setNodeRef}
      aria-labelledby={headingId}
      className={cn(
        'flex max-h-[70dvh] min-h-40 min-w-0 shrink-0 flex-col gap-3 rounded-2xl border-2 border-transparent bg-muted/40 p-3 transition-colors',
        'lg:h-full lg:max-h-none lg:min-w-[260px] lg:max-w-[450px] lg:flex-1 lg:shrink',
        isOver && 'border-dashed border-primary bg-primary/5',
      )}
      data-kanban-column={column.status}
      data-over={isOver || undefined}
    >
      <header className="flex items-center gap-2 px-1">
        <ColumnMarker status={column.status} />
        <h2 id={headingId} className="font-heading text-sm font-semibold">
          {column.heading}
        </h2>
        <Badge variant="secondary" className="ml-auto" data-column-count>
          {cards.length}
        </Badge>
      </header>
      <VirtualCardList cards={cards} activeId={activeId} renderCard={renderCard} />
    </section>
  );
});

// The pointer decides where a mouse drop lands (outside every column: nowhere);
// the keyboard has no pointer and places the card inside a column.
/**
 * Only the board and the page follow the pointer: a column's list is not scrolled by a
 * card dragged elsewhere (cards are not reordered within a column).
 */
function scrollsWhileDragging(element: Element): boolean {
  return !element.hasAttribute('data-column-scroller');
}

const collisionDetection: CollisionDetection = (args) => (args.pointerCoordinates ? pointerWithin(args) : rectIntersection(args));

export interface KanbanBoardProps {
  columns: ColumnCards<Task>;
  sectionNames: ReadonlyMap<Id, string>;
  awaitedCounts: ReadonlyMap<Id, number>;
  onOpen: (id: Id) => void;
  /** A card let go over a column (or over none: null). */
  onDrop: (id: Id, target: TaskStatus | null) => void;
}

export function KanbanBoard({ columns, sectionNames, awaitedCounts, onOpen, onDrop }: KanbanBoardProps) {
  const [activeId, setActiveId] = useState<Id | null>(null);
  const [announcements] = useState(createAnnouncements);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 4 } }),
    useSensor(KeyboardSensor, { coordinateGetter: columnCoordinates, scrollBehavior: 'auto' }),
  );

  const onDragStart = useCallback((event: DragStartEvent) => setActiveId(Number(event.active.id)), []);
  const onDragEnd = useCallback(
    (event: DragEndEvent) => {
      setActiveId(null);
      const target = event.over?.id;
      onDrop(Number(event.active.id), isTaskStatus(target) ? target : null);
    },
    [onDrop],
  );
  const onDragCancel = useCallback(() => setActiveId(null), []);

  let active: { task: Task; status: TaskStatus } | null = null;
  if (activeId !== null) {
    for (const { status } of KANBAN_COLUMNS) {
      const task = columns[status].find((candidate) => candidate.id === activeId);
      if (task) active = { task, status };
    }
  }

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={collisionDetection}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragCancel={onDragCancel}
      accessibility={{ announcements, screenReaderInstructions }}
      autoScroll={{ canScroll: scrollsWhileDragging }}
    >
      <div className="flex flex-col gap-4 lg:min-h-0 lg:flex-1 lg:flex-row lg:overflow-x-auto lg:overflow-y-hidden lg:pb-2" data-kanban-board>
        {KANBAN_COLUMNS.map((column) => (
          <Column
            key={column.status}
            column={column}
            cards={columns[column.status]}
            activeId={activeId}
            sectionNames={sectionNames}
            awaitedCounts={awaitedCounts}
            onOpen={onOpen}
          />
        ))}
      </div>
      <DragOverlay dropAnimation={null}>
        {active && (
          <DraggedCardView
            task={active.task}
            status={active.status}
            sectionName={active.task.sectionName ?? sectionNames.get(active.task.sectionId)}
            awaitedCount={awaitedCounts.get(active.task.id) ?? 0}
          />
        )}
      </DragOverlay>
    </DndContext>
  );
}
