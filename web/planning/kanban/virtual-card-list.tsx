/**
 * A column's scrolled list of cards, with only the cards near the view in the
 * DOM. Drawn cards are measured as they appear; the card being dragged stays
 * mounted wherever the list is scrolled.
 */
import { memo, useLayoutEffect, useMemo, useReducer, useRef, useState, type ReactNode } from 'react';
import type { Id, Task } from '../../records';
import type { Span } from '../gantt/viewport';
import { drawnRange, layOutList, listSpan } from './virtual';

/** Height of a card not measured yet: one title line, section and date rows. */
const ESTIMATED_CARD_HEIGHT = 112;
const GAP = 10;
/** Before the list has been measured: enough for a tall screen. */
const FIRST_VIEW_HEIGHT = 1200;

function sameSpan(a: Span, b: Span): boolean {
  return a.from === b.from && a.to === b.to;
}

interface VirtualCardListProps {
  cards: readonly Task[];
  activeId: Id | null;
  renderCard: (task: Task) => ReactNode;
}

export const VirtualCardList = memo(function VirtualCardList({ cards, activeId, renderCard }: VirtualCardListProps) {
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [span, setSpan] = useState<Span>(() => listSpan(0, FIRST_VIEW_HEIGHT, FIRST_VIEW_HEIGHT / 2));
  const heights = useRef(new Map<Id, number>());
  const [measured, remeasure] = useReducer((count: number) => count + 1, 0);

  // Follows the list's scroll and size; a new span only when the view leaves the drawn one.
  useLayoutEffect(() => {
    if (!scroller) return;
    const update = () => {
      const height = scroller.clientHeight || FIRST_VIEW_HEIGHT;
      const next = listSpan(scroller.scrollTop, height, Math.max(200, height / 2));
      setSpan((previous) => (sameSpan(previous, next) ? previous : next));
    };
    update();
    scroller.addEventListener('scroll', update, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(update);
    observer?.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', update);
      observer?.disconnect();
    };
  }, [scroller]);

  // Drawn cards report their height; a change lays the list out again.
  const sizes = useMemo(
    () =>
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver((entries) => {
            let changed = false;
            for (const entry of entries) {
              const id = Number((entry.target as HTMLElement).dataset.cardSlot);
              const height = Math.round((entry.target as HTMLElement).offsetHeight);
              if (height > 0 && heights.current.get(id) !== height) {
                heights.current.set(id, height);
                changed = true;
              }
            }
            if (changed) remeasure();
          }),
    [],
  );
  useLayoutEffect(() => () => sizes?.disconnect(), [sizes]);

  const ids = useMemo(() => cards.map((card) => card.id), [cards]);
  // `measured` stands for the heights kept in the ref.
  const layout = useMemo(() => layOutList(ids, heights.current, ESTIMATED_CARD_HEIGHT, GAP), [ids, measured]);
  const range = drawnRange(layout, span);
  const activeIndex = activeId === null ? -1 : ids.indexOf(activeId);
  const activeOutside = activeIndex >= 0 && (activeIndex < range.first || activeIndex >= range.end);

  const slot = (task: Task) => (
    <div
      key={task.id}
      data-card-slot={task.id}
      ref={(node) => {
        if (!node || !sizes) return;
        sizes.observe(node);
        return () => sizes.unobserve(node);
      }}
    >
      {renderCard(task)}
    </div>
  );

  return (
    <div ref={setScroller} className="relative min-h-24 flex-1 overflow-y-auto overscroll-contain px-0.5 pb-1" data-column-scroller>
      <div className="relative flex flex-col gap-2.5" style={{ paddingTop: range.before, paddingBottom: range.after }}>
        {cards.slice(range.first, range.end).map(slot)}
      </div>
      {activeOutside && (
        // Kept mounted while dragged, out of the flow at its place in the list.
        <div className="absolute inset-x-0.5" style={{ top: layout.rows[activeIndex]!.top }}>
          {slot(cards[activeIndex]!)}
        </div>
      )}
    </div>
  );
});
