/**
 * How a bar takes part in a task drag. The page's gesture controller puts a
 * binding in context; each bar reads only its own slice of the drag, so a
 * pointer move re-renders the dragged bar and nothing else. Without a
 * binding (prints, pictures, tests) bars are inert.
 */
import { createContext, useContext, useSyncExternalStore, type PointerEvent } from 'react';
import type { Id } from '../../records';
import type { ZoomLevel } from './constants';
import { canDrag, draggedBox, type DraggedBox, type DragMode } from './drag';
import type { PlacedBar } from './layout';

/** A value with subscribers, read by `useSyncExternalStore`. */
export class ValueStore<T> {
  private value: T;
  private readonly listeners = new Set<() => void>();

  constructor(initial: T) {
    this.value = initial;
  }

  get = (): T => this.value;

  set = (value: T): void => {
    if (Object.is(value, this.value)) return;
    this.value = value;
    for (const listener of this.listeners) listener();
  };

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

/** The drag as bars see it: which stored task, how, and how far. */
export interface BarDragView {
  taskId: Id;
  mode: DragMode;
  distance: number;
  dayWidth: number;
}

export interface BarDragBinding {
  view: ValueStore<BarDragView | null>;
  /** A press on a bar (`resize` on its handle). */
  press: (bar: PlacedBar, mode: DragMode, event: PointerEvent<HTMLElement>) => void;
}

export const BarDragContext = createContext<BarDragBinding | null>(null);

const idle = new ValueStore<BarDragView | null>(null);

export interface BarDragProps {
  /** Where the bar is drawn while dragged, else null. */
  dragged: DraggedBox | null;
  /** Whether the bar shows the resize handle. */
  resizable: boolean;
  onPointerDown: ((event: PointerEvent<HTMLElement>) => void) | undefined;
}

/** Marks the element a press on which stretches the bar instead of moving it. */
export const RESIZE_HANDLE_ATTRIBUTE = 'data-resize-handle';

export function useBarDrag(bar: PlacedBar, zoom: ZoomLevel): BarDragProps {
  const binding = useContext(BarDragContext);
  const store = binding?.view ?? idle;
  const movable = binding !== null && canDrag(bar.task, 'move', zoom);
  const taskId = bar.task.id;
  // Occurrence ids may equal a stored task's id: only a movable (stored) bar follows the drag.
  const view = useSyncExternalStore(store.subscribe, () => {
    const current = store.get();
    return movable && current !== null && current.taskId === taskId ? current : null;
  });
  return {
    dragged: view ? draggedBox(bar.box, view.mode, view.distance, view.dayWidth) : null,
    resizable: binding !== null && canDrag(bar.task, 'resize', zoom),
    onPointerDown: movable
      ? (event) => {
          const onHandle = (event.target as Element).closest?.(`[${RESIZE_HANDLE_ATTRIBUTE}]`) != null;
          binding!.press(bar, onHandle ? 'resize' : 'move', event);
        }
      : undefined,
  };
}

/** Id of the stored task being dragged, or null; changes only when a drag starts or ends. */
export function useDraggedTaskId(): Id | null {
  const store = useContext(BarDragContext)?.view ?? idle;
  return useSyncExternalStore(store.subscribe, () => store.get()?.taskId ?? null);
}
