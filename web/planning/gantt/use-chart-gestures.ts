/**
 * The pointer gestures of the chart, one at a time: a task drag (move or
 * resize), a dependency drag, a drawing in create mode, or a pan. The
 * handlers sit on the scroll frame and forward to the active gesture.
 *
 * Per-move state lives in refs and small stores: a move re-renders the
 * dragged bar or the ghost, never the chart. React state changes only when a
 * gesture starts or ends (for the cursor).
 */
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
  type PointerEvent as ReactPointerEvent,
} from 'react';
import type { Id } from '../../records';
import { ValueStore, type BarDragBinding, type BarDragView } from './bar-drag-context';
import { HEADER_HEIGHT, type SnapStep, type ZoomLevel } from './constants';
import {
  canDrag,
  dragDistance,
  dragStateFor,
  moveResult,
  reachesThreshold,
  resizeResult,
  type DragMode,
  type DragState,
  type ScheduleChange,
} from './drag';
import { drawPoint, drawTargetAt, finishDrawing, ghostFor, type DrawnProposal, type DrawPoint, type DrawTarget, type Ghost } from './draw-create';
import type { GanttTask, PlacedBar } from './layout';
import type { GanttModel } from './use-gantt-model';

export type GestureKind = 'task' | 'dependency' | 'draw' | 'pan';

/** Pointer events a gesture started elsewhere (the dependency knob) receives from the frame. */
export interface ForwardedGesture {
  onMove?: (event: PointerEvent) => void;
  onUp?: (event: PointerEvent) => void;
  onCancel?: () => void;
}

export interface FinishedDrawing {
  target: DrawTarget;
  proposal: DrawnProposal;
  ghost: Ghost;
}

export interface ChartGestureOptions {
  frame: HTMLDivElement | null;
  model: GanttModel;
  zoom: ZoomLevel;
  snapStep: SnapStep;
  createMode: boolean;
  collapsedSections: ReadonlySet<Id>;
  /** A move or resize was released: send it, and call `settled` once the write has ended either way. */
  onReschedule: (task: GanttTask, change: ScheduleChange, settled: () => void) => void;
  /** A drawing starts: whatever card is open closes. */
  onDrawStart: () => void;
  /** A drawing was released with a proposal. */
  onDrawn: (drawing: FinishedDrawing) => void;
}

type Session =
  | { kind: 'task'; pointerId: number; state: DragState; captured: boolean; clientX: number; distance: number }
  | {
      kind: 'draw';
      pointerId: number;
      target: DrawTarget;
      pressed: DrawPoint;
      current: DrawPoint;
      startClientX: number;
      startScrollLeft: number;
      clientX: number;
    }
  | { kind: 'pan'; pointerId: number; startX: number; startY: number; scrollLeft: number; scrollTop: number }
  | { kind: 'dependency'; pointerId: number | null; forward: ForwardedGesture };

/** Presses on these never start a drawing or a pan. */
const INTERACTIVE = 'button, [role="button"], [role="menu"], [role="dialog"], input, textarea, select, a, [data-bar], [data-create-card]';

function isFreePress(target: EventTarget | null): boolean {
  return !(target instanceof Element) || target.closest(INTERACTIVE) === null;
}

function onScrollbar(frame: HTMLElement, event: { clientX: number; clientY: number }): boolean {
  const rect = frame.getBoundingClientRect();
  return event.clientX - rect.left - frame.clientLeft >= frame.clientWidth || event.clientY - rect.top - frame.clientTop >= frame.clientHeight;
}

function capture(frame: HTMLElement, pointerId: number) {
  try {
    frame.setPointerCapture(pointerId);
  } catch {
    // The pointer is already gone (released between events): nothing to hold.
  }
}

export interface ChartGestures {
  /** Given to the bars through `BarDragContext`. */
  binding: BarDragBinding;
  /** The ghost of the drawing under way, or of the proposal whose card is open. */
  ghost: ValueStore<Ghost | null>;
  frameGestures: {
    onPointerDown: (event: ReactPointerEvent<HTMLDivElement>) => void;
    onPointerMove: (event: ReactPointerEvent<HTMLDivElement>) => void;
    onPointerUp: (event: ReactPointerEvent<HTMLDivElement>) => void;
    onPointerCancel: (event: ReactPointerEvent<HTMLDivElement>) => void;
    onPointerLeave: (event: ReactPointerEvent<HTMLDivElement>) => void;
    onClickCapture: (event: ReactMouseEvent<HTMLDivElement>) => void;
    style: { cursor?: string } | undefined;
  };
  /** The gesture under way (once a task press has become a drag), or null. */
  active: GestureKind | null;
  /** Takes the gesture slot for a gesture driven elsewhere; false while another runs. */
  begin: (kind: 'dependency', forward: ForwardedGesture, pointerId?: number) => boolean;
  end: (kind: 'dependency') => void;
}

export function useChartGestures(options: ChartGestureOptions): ChartGestures {
  const latest = useRef(options);
  latest.current = options;
  const session = useRef<Session | null>(null);
  const suppressClick = useRef(false);
  const [active, setActive] = useState<GestureKind | null>(null);
  const [dragMode, setDragMode] = useState<DragMode>('move');
  const view = useMemo(() => new ValueStore<BarDragView | null>(null), []);
  const ghost = useMemo(() => new ValueStore<Ghost | null>(null), []);

  const finish = useCallback(() => {
    session.current = null;
    setActive(null);
  }, []);

  /** Grid coordinates of a pointer; `inGrid` is false over the sticky header or sidebar. */
  const gridPoint = useCallback((clientX: number, clientY: number) => {
    const { frame, model } = latest.current;
    const rect = frame!.getBoundingClientRect();
    const viewX = clientX - rect.left - frame!.clientLeft;
    const viewY = clientY - rect.top - frame!.clientTop;
    return {
      inGrid: viewX >= model.sidebarWidth && viewY >= HEADER_HEIGHT,
      // Over the sidebar a drawing stays at the grid's visible left edge.
      x: Math.max(viewX, model.sidebarWidth) + frame!.scrollLeft - model.sidebarWidth,
      y: viewY + frame!.scrollTop - HEADER_HEIGHT,
    };
  }, []);

  const updateTaskDrag = useCallback(() => {
    const s = session.current;
    const { frame, model } = latest.current;
    if (s?.kind !== 'task' || !frame) return;
    s.distance = dragDistance(s.state, s.clientX, frame.scrollLeft);
    if (!s.captured && reachesThreshold(s.distance)) {
      s.captured = true;
      capture(frame, s.pointerId);
      setDragMode(s.state.mode);
      setActive('task');
    }
    if (s.captured) view.set({ taskId: s.state.taskId, mode: s.state.mode, distance: s.distance, dayWidth: model.scale.dayWidth });
  }, [view]);

  const updateDrawing = useCallback(() => {
    const s = session.current;
    const { frame, model, snapStep, zoom } = latest.current;
    if (s?.kind !== 'draw' || !frame) return;
    // Only the horizontal position matters: the drawing stays in the section it started in.
    const { x } = gridPoint(s.clientX, 0);
    s.current = drawPoint(model.scale, x, snapStep, model.workingDays.length);
    ghost.set(ghostFor(model.scale, zoom, s.pressed, s.current, s.target.blockTop));
  }, [ghost, gridPoint]);

  // Scrolling during a drag or a drawing moves it as a pointer move would.
  useEffect(() => {
    const { frame } = options;
    if (!frame) return;
    const onScroll = () => {
      const kind = session.current?.kind;
      if (kind === 'task') updateTaskDrag();
      else if (kind === 'draw') updateDrawing();
    };
    frame.addEventListener('scroll', onScroll, { passive: true });
    return () => frame.removeEventListener('scroll', onScroll);
  }, [options.frame, updateTaskDrag, updateDrawing]);

  const press = useCallback(
    (bar: PlacedBar, mode: DragMode, event: ReactPointerEvent<HTMLElement>) => {
      suppressClick.current = false;
      const { frame, zoom } = latest.current;
      if (session.current || event.button !== 0 || !frame || !canDrag(bar.task, mode, zoom)) return;
      // No text selection or native drag while the bar follows the pointer.
      event.preventDefault();
      session.current = {
        kind: 'task',
        pointerId: event.pointerId,
        state: dragStateFor(bar, mode, event.clientX, frame.scrollLeft),
        captured: false,
        clientX: event.clientX,
        distance: 0,
      };
    },
    [],
  );

  const endTaskDrag = useCallback(
    (commit: boolean) => {
      const s = session.current;
      if (s?.kind !== 'task') return;
      const { model, snapStep, onReschedule } = latest.current;
      if (s.captured) suppressClick.current = true;
      finish();
      const change =
        commit && s.captured && reachesThreshold(s.distance)
          ? (s.state.mode === 'move' ? moveResult : resizeResult)(s.state, s.distance, model.scale, model.workingDayKeys, snapStep)
          : null;
      if (!change) {
        view.set(null);
        return;
      }
      // The bar stays where it was dropped until the list has been read again.
      const dropped = view.get();
      onReschedule(s.state.task, change, () => {
        if (view.get() === dropped) view.set(null);
      });
    },
    [finish, view],
  );

  const endDrawing = useCallback(
    (commit: boolean) => {
      const s = session.current;
      if (s?.kind !== 'draw') return;
      finish();
      const { frame, model, zoom, onDrawn } = latest.current;
      const moved = frame ? reachesThreshold(dragDistance({ startMouseX: s.startClientX, startScrollLeft: s.startScrollLeft }, s.clientX, frame.scrollLeft)) : false;
      const proposal = commit ? finishDrawing(s.pressed, s.current, moved, model.scale.workday, model.workingDayKeys) : null;
      if (!proposal) {
        ghost.set(null);
        return;
      }
      const shown = ghostFor(model.scale, zoom, proposal.start, proposal.end, s.target.blockTop);
      ghost.set(shown);
      onDrawn({ target: s.target, proposal, ghost: shown });
    },
    [finish, ghost],
  );

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<HTMLDivElement>) => {
      if (session.current) return; // a bar press or a dependency drag has it
      suppressClick.current = false;
      const frame = event.currentTarget;
      if (onScrollbar(frame, event) || !isFreePress(event.target)) return;
      const { model, createMode, collapsedSections, snapStep, zoom, onDrawStart } = latest.current;

      if (event.button === 0 && createMode) {
        const point = gridPoint(event.clientX, event.clientY);
        if (point.inGrid) {
          const target = drawTargetAt(model.layouts, model.vertical, collapsedSections, point.y);
          if (!target || model.workingDays.length === 0) return;
          event.preventDefault();
          onDrawStart();
          const pressed = drawPoint(model.scale, point.x, snapStep, model.workingDays.length);
          session.current = {
            kind: 'draw',
            pointerId: event.pointerId,
            target,
            pressed,
            current: pressed,
            startClientX: event.clientX,
            startScrollLeft: frame.scrollLeft,
            clientX: event.clientX,
          };
          capture(frame, event.pointerId);
          ghost.set(ghostFor(model.scale, zoom, pressed, pressed, target.blockTop));
          setActive('draw');
          return;
        }
      }
      if (event.button === 0 || event.button === 1) {
        // The middle button would otherwise start the browser's own scrolling mode.
        event.preventDefault();
        session.current = {
          kind: 'pan',
          pointerId: event.pointerId,
          startX: event.clientX,
          startY: event.clientY,
          scrollLeft: frame.scrollLeft,
          scrollTop: frame.scrollTop,
        };
        capture(frame, event.pointerId);
        setActive('pan');
      }
    },
    [ghost, gridPoint],
  );

  const onPointerMove = useCallback(
    (event: ReactPointerEvent<HTMLDivElement>) => {
      const s = session.current;
      if (!s || (s.pointerId !== null && event.pointerId !== s.pointerId)) return;
      if (s.kind === 'task') {
        s.clientX = event.clientX;
        updateTaskDrag();
      } else if (s.kind === 'draw') {
        s.clientX = event.clientX;
        updateDrawing();
      } else if (s.kind === 'pan') {
        const frame = event.currentTarget;
        frame.scrollLeft = s.scrollLeft - (event.clientX - s.startX);
        frame.scrollTop = s.scrollTop - (event.clientY - s.startY);
      } else {
        s.forward.onMove?.(event.nativeEvent);
      }
    },
    [updateTaskDrag, updateDrawing],
  );

  const onPointerUp = useCallback(
    (event: ReactPointerEvent<HTMLDivElement>) => {
      const s = session.current;
      if (!s || (s.pointerId !== null && event.pointerId !== s.pointerId)) return;
      if (s.kind === 'task') {
        s.clientX = event.clientX;
        updateTaskDrag();
        endTaskDrag(true);
      } else if (s.kind === 'draw') {
        s.clientX = event.clientX;
        updateDrawing();
        endDrawing(true);
      } else if (s.kind === 'pan') {
        finish();
      } else {
        s.forward.onUp?.(event.nativeEvent);
      }
    },
    [updateTaskDrag, endTaskDrag, updateDrawing, endDrawing, finish],
  );

  const onPointerCancel = useCallback(
    (event: ReactPointerEvent<HTMLDivElement>) => {
      const s = session.current;
      if (!s || (s.pointerId !== null && event.pointerId !== s.pointerId)) return;
      if (s.kind === 'task') endTaskDrag(false);
      else if (s.kind === 'draw') endDrawing(false);
      else if (s.kind === 'pan') finish();
      else s.forward.onCancel?.();
    },
    [endTaskDrag, endDrawing, finish],
  );

  // Leaving the chart before the drag has taken hold of the pointer ends it without change.
  const onPointerLeave = useCallback(() => {
    const s = session.current;
    if (s?.kind === 'task' && !s.captured) endTaskDrag(false);
  }, [endTaskDrag]);

  const onClickCapture = useCallback((event: ReactMouseEvent<HTMLDivElement>) => {
    if (!suppressClick.current) return;
    suppressClick.current = false;
    event.stopPropagation();
    event.preventDefault();
  }, []);

  const begin = useCallback((kind: 'dependency', forward: ForwardedGesture, pointerId?: number) => {
    if (session.current) return false;
    session.current = { kind, pointerId: pointerId ?? null, forward };
    setActive(kind);
    return true;
  }, []);

  const end = useCallback(
    (kind: 'dependency') => {
      if (session.current?.kind === kind) finish();
    },
    [finish],
  );

  const cursor =
    active === 'draw'
      ? 'crosshair'
      : active === 'pan'
        ? 'grabbing'
        : active === 'task'
          ? dragMode === 'resize'
            ? 'ew-resize'
            : 'grabbing'
          : active === null && options.createMode
            ? 'cell'
            : undefined;

  const binding = useMemo<BarDragBinding>(() => ({ view, press }), [view, press]);
  const style = useMemo(() => (cursor ? { cursor } : undefined), [cursor]);
  const frameGestures = useMemo(
    () => ({ onPointerDown, onPointerMove, onPointerUp, onPointerCancel, onPointerLeave, onClickCapture, style }),
    [onPointerDown, onPointerMove, onPointerUp, onPointerCancel, onPointerLeave, onClickCapture, style],
  );
  return { binding, ghost, frameGestures, active, begin, end };
}
