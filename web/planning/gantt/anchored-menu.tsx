/**
 * A small menu opened at a point of the window (a day header, a row's context
 * menu): kept 8 pixels inside the window, closed by Escape or a press outside.
 */
import type { ReactNode } from 'react';
import { Menu, MenuContent, MenuTrigger } from '../../components';

export interface AnchoredMenuProps {
  /** Window coordinates of the anchor point. */
  x: number;
  y: number;
  /** Centred below the point, or with its corner at the point. */
  align: 'center' | 'start';
  label: string;
  onClose: () => void;
  /** Gets the focus back when the menu closes. */
  returnFocusTo?: HTMLElement | null;
  children: ReactNode;
}

export function AnchoredMenu({ x, y, align, label, onClose, returnFocusTo, children }: AnchoredMenuProps) {
  return (
    // Not modal: a press outside closes the menu and still reaches what it pressed.
    <Menu open modal={false} onOpenChange={(open) => !open && onClose()}>
      <MenuTrigger asChild>
        <span aria-hidden="true" tabIndex={-1} className="pointer-events-none fixed size-0" style={{ left: x, top: y }} />
      </MenuTrigger>
      <MenuContent
        aria-label={label}
        // The trigger is an empty point: the label names the menu, not the trigger.
        aria-labelledby={undefined}
        side="bottom"
        align={align}
        sideOffset={2}
        collisionPadding={8}
        className="min-w-40"
        onCloseAutoFocus={(event) => {
          if (!returnFocusTo?.isConnected) return;
          event.preventDefault();
          returnFocusTo.focus();
        }}
      >
        {children}
      </MenuContent>
    </Menu>
  );
}
