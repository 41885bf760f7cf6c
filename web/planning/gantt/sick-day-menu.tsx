/** The day header's menu: mark a working day as a sick day, or remove the mark. */
import { HeartPulse, Undo2 } from 'lucide-react';
import { MenuItem, MenuLabel, MenuSeparator } from '../../components';
import type { SickDay } from '../../records';
import { AnchoredMenu } from './anchored-menu';
import type { DayMenuAnchor } from './chart-header';
import { sickDayMenuHeading } from './sick-days';

interface SickDayMenuProps {
  dateKey: string;
  /** The day's mark, when it is a sick day. */
  sickDay: SickDay | null;
  anchor: DayMenuAnchor;
  onClose: () => void;
  onMark: (dateKey: string) => void;
  onUnmark: (sickDay: SickDay) => void;
}

export function SickDayMenu({ dateKey, sickDay, anchor, onClose, onMark, onUnmark }: SickDayMenuProps) {
  const heading = sickDayMenuHeading(dateKey);
  return (
    <AnchoredMenu
      x={anchor.x}
      y={anchor.y}
      align={anchor.centred ? 'center' : 'start'}
      label={heading}
      onClose={onClose}
      returnFocusTo={anchor.cell}
    >
      <MenuLabel className="text-foreground">{heading}</MenuLabel>
      <MenuSeparator />
      {sickDay ? (
        <>
          <MenuItem onSelect={() => onUnmark(sickDay)}>
            <Undo2 aria-hidden="true" />
            Retirer le jour malade
          </MenuItem>
          <p className="max-w-56 px-2 pb-1.5 pt-0.5 text-xs text-muted-foreground">Le retrait ne re-décale pas les tâches.</p>
        </>
      ) : (
        <MenuItem onSelect={() => onMark(dateKey)}>
          <HeartPulse aria-hidden="true" />
          Marquer comme malade
        </MenuItem>
      )}
    </AnchoredMenu>
  );
}
