/**
 * The context menu of a daily occurrence, opened at the pointer (or at the
 * bar's centre from the keyboard) and kept 8 px inside the window.
 */
import { CalendarOff, Pencil, RotateCcw } from 'lucide-react';
import { Menu, MenuContent, MenuItem, MenuLabel, MenuTrigger } from '../../../components';
import { DATE_FORMATS, formatDateFr } from '../../date-keys';
import type { GanttTask } from '../layout';

export interface OccurrenceMenuTarget {
  occurrence: GanttTask;
  x: number;
  y: number;
  /** The bar, given the focus back when the menu closes. */
  element: HTMLElement;
}

interface OccurrenceMenuProps {
  target: OccurrenceMenuTarget;
  onClose: () => void;
  onSkip: () => void;
  onModify: () => void;
  onRestore: () => void;
}

export function OccurrenceMenu({ target, onClose, onSkip, onModify, onRestore }: OccurrenceMenuProps) {
  const { occurrence } = target;
  const hasException = occurrence._exceptionId !== undefined;
  let keepFocus = false;
  return (
    <Menu open onOpenChange={(open) => !open && onClose()}>
      <MenuTrigger asChild>
        <span aria-hidden="true" className="pointer-events-none fixed size-0" style={{ left: target.x, top: target.y }} />
      </MenuTrigger>
      <MenuContent
        align="start"
        side="bottom"
        sideOffset={0}
        collisionPadding={8}
        className="min-w-52"
        data-occurrence-menu
        onCloseAutoFocus={(event) => {
          event.preventDefault();
          if (!keepFocus && target.element.isConnected) target.element.focus({ preventScroll: true });
        }}
      >
        <MenuLabel>{formatDateFr(occurrence._occurrenceDate ?? occurrence.startDate, DATE_FORMATS.shortWeekdayDate)}</MenuLabel>
        {!hasException && (
          <MenuItem onSelect={onSkip}>
            <CalendarOff aria-hidden="true" />
            Passer cette occurrence
          </MenuItem>
        )}
        <MenuItem
          onSelect={() => {
            // The dialog that opens takes the focus.
            keepFocus = true;
            onModify();
          }}
        >
          <Pencil aria-hidden="true" />
          Modifier cette occurrence
        </MenuItem>
        {hasException && (
          <MenuItem onSelect={onRestore}>
            <RotateCcw aria-hidden="true" />
            Restaurer cette occurrence
          </MenuItem>
        )}
      </MenuContent>
    </Menu>
  );
}
