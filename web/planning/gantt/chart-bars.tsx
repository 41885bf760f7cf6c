/** The bars of the visible tracks: task bars (cut around breaks in day zoom), diamonds and skipped occurrences. */
import { memo, useRef, type FocusEvent, type KeyboardEvent, type MouseEvent, type PointerEvent } from 'react';
import { EyeOff, Pencil, Repeat } from 'lucide-react';
import { cn } from '../../components';
import type { Id } from '../../records';
import { BAR_HEIGHT, BAR_OFFSET, DIAMOND_SIZE, type ColorMode, type ZoomLevel } from './constants';
import { barAccessibleName, barGradient } from './bar-text';
import { RESIZE_HANDLE_ATTRIBUTE, useBarDrag, useDraggedTaskId } from './bar-drag-context';
import { charsPerLine, splitAtBreaks, titleFits, type BarPiece, type TimeScale } from './geometry';
import type { GanttTask, PlacedBar, RowSlot } from './layout';
import type { GanttModel } from './use-gantt-model';
import { meetsSpan, type Span } from './viewport';
import type { SectionPaletteEntry } from '../vocabularies';
import { markRecurrenceHintSeen } from './occurrences/hint';

/** What the dependency, critical-path and occurrence features add to the bars. */
export interface BarDecorations {
  /** Ids of the stored tasks on the critical path (occurrences never are). */
  criticalIds?: ReadonlySet<Id>;
  /** Pointer pressed on a task bar's link knob (given in day zoom only). */
  onLinkStart?: (bar: PlacedBar, event: PointerEvent<HTMLElement>) => void;
  /** Context menu of an occurrence, at the pointer or at the bar's centre. */
  onOccurrenceMenu?: (bar: PlacedBar, anchor: { x: number; y: number }, element: HTMLElement) => void;
}

export interface BarHoverHandlers {
  onSelect: (task: GanttTask) => void;
  /** A bar was entered (pointer or focus); null when it was left. */
  onHover: (bar: PlacedBar | null, element: HTMLElement | null) => void;
}

interface BarsProps extends BarHoverHandlers {
  model: GanttModel;
  zoom: ZoomLevel;
  colorMode: ColorMode;
  trackRows: readonly Extract<RowSlot, { kind: 'track' }>[];
  spanX: Span;
  decorations?: BarDecorations | undefined;
}

export const ChartBars = memo(function ChartBars({ model, zoom, colorMode, trackRows, spanX, onSelect, onHover, decorations }: BarsProps) {
  const criticalIds = decorations?.criticalIds;
  const bars = [];
  // A dragged bar stays drawn wherever the drag has scrolled the view.
  const draggedId = useDraggedTaskId();
  for (const row of trackRows) {
    const layout = model.layouts[row.block]!;
    const track = layout.tracks[row.track]!;
    for (const bar of track.bars) {
      const dragged = bar.task.id === draggedId && !bar.task._isVirtualInstance;
      if (!dragged && !meetsSpan(bar.box.left, bar.box.left + bar.box.width, spanX)) continue;
      bars.push(
        <Bar
          // Occurrence ids and task ids may coincide: keyed apart.
          key={bar.task._isVirtualInstance ? `o${bar.task.id}` : bar.task.id}
          bar={bar}
          top={row.top + BAR_OFFSET}
          zoom={zoom}
          scale={model.scale}
          colorMode={colorMode}
          palette={layout.block.palette}
          onSelect={onSelect}
          onHover={onHover}
          critical={!bar.task._isVirtualInstance && (criticalIds?.has(bar.task.id) ?? false)}
          onLinkStart={bar.task._isVirtualInstance ? undefined : decorations?.onLinkStart}
          onOccurrenceMenu={bar.task._isVirtualInstance ? decorations?.onOccurrenceMenu : undefined}
        />,
      );
    }
  }
  // The layer lets the pointer through between bars, to the arrows drawn below it.
  return (
    <div className="pointer-events-none absolute inset-0" data-layer="bars">
      {bars}
    </div>
  );
});

interface BarProps extends BarHoverHandlers {
  bar: PlacedBar;
  top: number;
  zoom: ZoomLevel;
  scale: TimeScale;
  colorMode: ColorMode;
  palette: SectionPaletteEntry;
  critical?: boolean;
  onLinkStart?: BarDecorations['onLinkStart'];
  onOccurrenceMenu?: BarDecorations['onOccurrenceMenu'];
}

function centreOf(element: HTMLElement): { x: number; y: number } {
  const rect = element.getBoundingClientRect();
  return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
}

const Bar = memo(function Bar({ bar, top, zoom, scale, colorMode, palette, onSelect, onHover, critical = false, onLinkStart, onOccurrenceMenu }: BarProps) {
  const { task, geometry } = bar;
  const drag = useBarDrag(bar, zoom);
  // While dragged the bar is drawn where the drag puts it, translucent, above the others.
  const box = drag.dragged ?? bar.box;
  const dragStyle = drag.dragged ? { opacity: 0.6, zIndex: 20 } : undefined;
  const label = barAccessibleName(task);
  // The context-menu key may also raise a contextmenu event after its keydown: one menu is enough.
  const keyboardMenuAt = useRef(-Infinity);
  const handlers = {
    onPointerDown: drag.onPointerDown,
    onClick: () => onSelect(task),
    onKeyDown: (event: KeyboardEvent<HTMLDivElement>) => {
      if (onOccurrenceMenu && (event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey) || (task._isSkipped && event.key === 'Enter'))) {
        event.preventDefault();
        keyboardMenuAt.current = performance.now();
        onOccurrenceMenu(bar, centreOf(event.currentTarget), event.currentTarget);
        return;
      }
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        onSelect(task);
      }
    },
    onContextMenu: onOccurrenceMenu
      ? (event: MouseEvent<HTMLDivElement>) => {
          event.preventDefault();
          if (performance.now() - keyboardMenuAt.current < 1000) return;
          // A context menu raised from the keyboard has no pointer position: open at the bar's centre.
          const fromPointer = event.button === 2;
          onOccurrenceMenu(bar, fromPointer ? { x: event.clientX, y: event.clientY } : centreOf(event.currentTarget), event.currentTarget);
        }
      : undefined,
    onPointerEnter: (event: PointerEvent<HTMLDivElement>) => onHover(bar, event.currentTarget),
    onPointerLeave: () => {
      if (task._isVirtualInstance) markRecurrenceHintSeen();
      onHover(null, null);
    },
    onFocus: (event: FocusEvent<HTMLDivElement>) => onHover(bar, event.currentTarget),
    onBlur: () => onHover(null, null),
  };
  const common = {
    role: 'button' as const,
    tabIndex: 0,
    'aria-label': label,
    'data-bar': task.id,
    'data-critical': critical || undefined,
    ...handlers,
  };
  const ring = critical ? 'rounded-lg ring-2 ring-red-500 ring-offset-1 ring-offset-card' : '';
  const knob = onLinkStart && zoom === 'day' ? <LinkKnob bar={bar} left={box.width} onLinkStart={onLinkStart} /> : null;

  if (task.isMilestone) {
    return (
      <div
        {...common}
        className={cn('group pointer-events-auto absolute flex items-center justify-center outline-none', ring)}
        style={{ left: box.left, top, width: box.width, height: BAR_HEIGHT, ...dragStyle }}
      >
        <span
          className="rotate-45 rounded-[3px] bg-linear-to-br from-amber-300 to-amber-500 shadow-md shadow-amber-500/40 ring-primary group-focus-visible:ring-2"
          style={{ width: DIAMOND_SIZE, height: DIAMOND_SIZE }}
        />
        {knob}
      </div>
    );
  }

  if (task._isSkipped) {
    return (
      <div
        {...common}
        className="pointer-events-auto absolute flex items-center justify-center rounded-lg border-2 border-dashed border-slate-400 opacity-40 outline-none focus-visible:ring-2 focus-visible:ring-primary"
        style={{ left: box.left, top, width: box.width, height: BAR_HEIGHT }}
      >
        <EyeOff className="size-4 text-slate-500" aria-hidden="true" />
      </div>
    );
  }

  const gradient = barGradient(task, colorMode, palette).className;
  const dayZoom = zoom === 'day';
  // Pieces are cut at the stored place and move with the bar; a bar being stretched is one box.
  const pieces: BarPiece[] = dayZoom && box.width === bar.box.width
    ? splitAtBreaks(bar.box, geometry, scale, task.progress)
    : [{ offset: 0, width: box.width, progressWidth: (box.width * Math.min(100, Math.max(0, task.progress || 0))) / 100 }];
  const showTitle = dayZoom && titleFits(task.title, box.width);
  const titlePiece = showTitle ? pieces.findIndex((piece) => charsPerLine(piece.width) >= 4) : -1;
  const assigneePiece =
    showTitle && task.assignee && box.width > 120
      ? pieces.length === 1
        ? 0
        : (pieces[pieces.length - 1]?.width ?? 0) > 80
          ? pieces.length - 1
          : -1
      : -1;
  const progress = task.progress || 0;
  const occurrenceIcon = dayZoom && task._isVirtualInstance ? (task._exceptionId !== undefined ? Pencil : Repeat) : null;

  return (
    <div
      {...common}
      className={cn('group pointer-events-auto absolute outline-none', ring)}
      style={{ left: box.left, top, width: box.width, height: BAR_HEIGHT, ...dragStyle }}
    >
      {pieces.map((piece, index) => (
        <div
          key={index}
          className={cn(
            'absolute inset-y-0 overflow-hidden rounded-lg border border-white/30 bg-linear-to-r shadow-sm transition-shadow group-hover:shadow-md group-focus-visible:ring-2 group-focus-visible:ring-primary',
            gradient,
          )}
          style={{ left: piece.offset, width: piece.width }}
          data-bar-piece
        >
          {piece.progressWidth > 0 && <div className="absolute inset-y-0 left-0 bg-white/25" style={{ width: piece.progressWidth }} />}
          {progress > 0 && progress < 100 && piece.progressWidth > 0 && piece.progressWidth < piece.width && (
            <div className="absolute inset-y-0 w-0.5 bg-white" style={{ left: piece.progressWidth - 1 }} />
          )}
          {index === titlePiece && (
            <span
              className={cn(
                'absolute inset-x-2.5 line-clamp-2 font-semibold text-white drop-shadow-sm',
                // With the assignee below, the title keeps to the upper part of the bar.
                assigneePiece === index ? 'top-0.5 text-[11px] leading-[13px]' : 'top-1/2 -translate-y-1/2 text-xs leading-tight',
              )}
            >
              {task.title}
            </span>
          )}
          {index === assigneePiece && (
            <span className="absolute bottom-0 right-1.5 max-w-[60%] truncate text-[9px] font-medium leading-[11px] text-white/90">{task.assignee}</span>
          )}
        </div>
      ))}
      {drag.resizable && (
        <span
          {...{ [RESIZE_HANDLE_ATTRIBUTE]: '' }}
          aria-hidden="true"
          className="absolute inset-y-0 right-0 z-10 w-2 cursor-ew-resize rounded-r-lg bg-white/45 opacity-0 transition-opacity group-hover:opacity-100"
        />
      )}
      {occurrenceIcon && (
        <OccurrenceMark Icon={occurrenceIcon} right={Math.max(0, box.width - ((pieces.at(-1)?.offset ?? 0) + (pieces.at(-1)?.width ?? 0)))} />
      )}
      {knob}
    </div>
  );
});

/**
 * The round handle a link is drawn from: just outside the bar's right end, so
 * it never covers the resize handle along the bar's last pixels.
 */
function LinkKnob({ bar, left, onLinkStart }: { bar: PlacedBar; left: number; onLinkStart: NonNullable<BarDecorations['onLinkStart']> }) {
  return (
    <span
      data-link-knob
      title="Glisser pour créer une dépendance"
      className="absolute top-1/2 z-10 size-5 -translate-y-1/2 cursor-crosshair rounded-full border-2 border-white bg-primary opacity-0 shadow transition-opacity group-hover:opacity-100"
      style={{ left: left + 1 }}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        // The knob's gesture is its own: the bar under it must not start a move or take the click.
        event.stopPropagation();
        event.preventDefault();
        onLinkStart(bar, event);
      }}
      onClick={(event) => event.stopPropagation()}
    />
  );
}

function OccurrenceMark({ Icon, right }: { Icon: typeof Repeat; right: number }) {
  return (
    <span className="pointer-events-none absolute top-0.5 text-white/90" style={{ right: right + 3 }}>
      <Icon className="size-3" aria-hidden="true" />
    </span>
  );
}
