/**
 * Drawing a link from a bar's knob to another bar. The drag state lives in a
 * small store outside React so that a pointer move redraws only the drag
 * layer, at most once per animation frame, and never the bars.
 */
import { memo, useCallback, useId, useMemo, useRef, useSyncExternalStore, type PointerEvent as ReactPointerEvent } from 'react';
import type { Id } from '../../records';
import type { BarPositions } from './bar-positions';
import { ArrowHead } from './dependency-arrows';
import { ARROW_START_GAP } from './arrows';
import type { PlacedBar } from './layout';
import { hoveredBarAt, type DepDragState } from './link-drag';

export interface LinkDragStore {
  get: () => DepDragState | null;
  set: (state: DepDragState | null) => void;
  subscribe: (listener: () => void) => () => void;
}

export function createLinkDragStore(): LinkDragStore {
  let state: DepDragState | null = null;
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    set: (next) => {
      state = next;
      for (const listener of listeners) listener();
    },
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/**
 * Starts a link drag from a knob: the pointer is captured, its position is
 * read in grid pixels (scrolling during the drag counts), and a release over
 * another task bar links the two, the source being the task waited for.
 * Escape or a lost pointer cancels.
 */
export function useLinkDrag(positions: BarPositions, onLink: (awaitedTaskId: Id, dependentTaskId: Id) => void) {
  const store = useMemo(createLinkDragStore, []);
  const positionsRef = useRef(positions);
  positionsRef.current = positions;
  const onLinkRef = useRef(onLink);
  onLinkRef.current = onLink;
  const cancelCurrent = useRef<(() => void) | null>(null);

  const start = useCallback(
    (bar: PlacedBar, event: ReactPointerEvent<HTMLElement>) => {
      const sourceTaskId = bar.task.id;
      const source = positionsRef.current.tasks.get(sourceTaskId);
      const knob = event.currentTarget;
      const grid = knob.closest<HTMLElement>('[data-gantt-grid]');
      if (!source || !grid) return;
      cancelCurrent.current?.();
      const pointerId = event.pointerId;
      try {
        knob.setPointerCapture(pointerId);
      } catch {
        // A pointer that is already gone: the window listeners still end the drag.
      }
      const frame = knob.closest<HTMLElement>('[data-gantt-frame]');
      let clientX = event.clientX;
      let clientY = event.clientY;
      let frameRequest = 0;

      const pointer = () => {
        const rect = grid.getBoundingClientRect();
        const x = clientX - rect.left;
        const y = clientY - rect.top;
        return { x, y, hovered: hoveredBarAt(positionsRef.current, x, y, sourceTaskId) };
      };
      const draw = () => {
        frameRequest = 0;
        const { x, y, hovered } = pointer();
        store.set({ sourceTaskId, sourceX: source.right + ARROW_START_GAP, sourceY: source.centerY, currentX: x, currentY: y, hoveredTaskId: hovered });
      };
      const schedule = () => {
        if (frameRequest === 0) frameRequest = requestAnimationFrame(draw);
      };
      const onMove = (move: PointerEvent) => {
        if (move.pointerId !== pointerId) return;
        clientX = move.clientX;
        clientY = move.clientY;
        schedule();
      };
      const finish = (drop: boolean) => {
        cleanup();
        const target = drop ? pointer().hovered : null;
        store.set(null);
        if (target !== null && target !== sourceTaskId) onLinkRef.current(sourceTaskId, target);
      };
      const onUp = (up: PointerEvent) => {
        if (up.pointerId !== pointerId) return;
        clientX = up.clientX;
        clientY = up.clientY;
        finish(true);
      };
      const onCancel = (cancel: PointerEvent) => {
        if (cancel.pointerId === pointerId) finish(false);
      };
      const onKey = (key: KeyboardEvent) => {
        if (key.key !== 'Escape') return;
        key.preventDefault();
        key.stopPropagation();
        finish(false);
      };
      function cleanup() {
        if (frameRequest !== 0) cancelAnimationFrame(frameRequest);
        frameRequest = 0;
        window.removeEventListener('pointermove', onMove);
        window.removeEventListener('pointerup', onUp);
        window.removeEventListener('pointercancel', onCancel);
        window.removeEventListener('keydown', onKey, true);
        frame?.removeEventListener('scroll', schedule);
        try {
          if (knob.hasPointerCapture(pointerId)) knob.releasePointerCapture(pointerId);
        } catch {
          // Released already.
        }
        cancelCurrent.current = null;
      }
      window.addEventListener('pointermove', onMove);
      window.addEventListener('pointerup', onUp);
      window.addEventListener('pointercancel', onCancel);
      window.addEventListener('keydown', onKey, true);
      frame?.addEventListener('scroll', schedule, { passive: true });
      cancelCurrent.current = () => finish(false);
      draw();
    },
    [store],
  );

  return { store, start };
}

/** The link being drawn: a dashed line from the source to the pointer, and a ring on the bar under it. */
export const LinkDragLayer = memo(function LinkDragLayer({ store, positions }: { store: LinkDragStore; positions: BarPositions }) {
  const state = useSyncExternalStore(store.subscribe, store.get, store.get);
  const headId = useId();
  if (!state) return null;
  const target = state.hoveredTaskId !== null ? positions.tasks.get(state.hoveredTaskId) : undefined;
  return (
    <div className="pointer-events-none absolute inset-0 z-10" data-layer="link-drag" data-hovered-task={state.hoveredTaskId ?? undefined}>
      {target && (
        <div
          className="absolute rounded-lg ring-2 ring-primary ring-offset-1"
          style={{ left: target.left, top: target.centerY - 20, width: target.right - target.left, height: 40 }}
          data-link-target={state.hoveredTaskId}
        />
      )}
      <svg className="absolute left-0 top-0 overflow-visible" width={1} height={1}>
        <defs>
          <ArrowHead id={headId} colour="#60a5fa" />
        </defs>
        <line
          x1={state.sourceX}
          y1={state.sourceY}
          x2={state.currentX}
          y2={state.currentY}
          stroke="#60a5fa"
          strokeWidth={2}
          strokeOpacity={0.8}
          strokeDasharray="6 4"
          markerEnd={`url(#${headId})`}
        />
      </svg>
    </div>
  );
});
