/** The context menu of a task row: move the task up or down within its section. */
import { ArrowDown, ArrowUp } from 'lucide-react';
import { MenuItem } from '../../components';
import { AnchoredMenu } from './anchored-menu';
import type { ReorderDirection } from './reorder';

interface TaskRowMenuProps {
  left: number;
  top: number;
  title: string;
  canMoveUp: boolean;
  canMoveDown: boolean;
  onMove: (direction: ReorderDirection) => void;
  onClose: () => void;
  returnFocusTo?: HTMLElement | null;
}

export function TaskRowMenu({ left, top, title, canMoveUp, canMoveDown, onMove, onClose, returnFocusTo }: TaskRowMenuProps) {
  return (
    <AnchoredMenu x={left} y={top} align="start" label={`Réordonner ${title}`} onClose={onClose} returnFocusTo={returnFocusTo}>
      <MenuItem disabled={!canMoveUp} onSelect={() => onMove('up')}>
        <ArrowUp aria-hidden="true" />
        Monter
      </MenuItem>
      <MenuItem disabled={!canMoveDown} onSelect={() => onMove('down')}>
        <ArrowDown aria-hidden="true" />
        Descendre
      </MenuItem>
    </AnchoredMenu>
  );
}
