/** The "Plus d'options" menu: import, exports, critical path, non-working hours and snapping. */
import { Clock, FileDown, FileUp, Magnet, MoreHorizontal, Route } from 'lucide-react';
import { Button, Menu, MenuContent, MenuItem, MenuSeparator, MenuTrigger } from '../../components';
import type { SnapStep, ZoomLevel } from './constants';
import { SNAP_STEPS, snapLabel } from './page-text';

export type ExportKind = 'pdf' | 'png' | 'svg' | 'mermaid' | 'json' | 'xlsx';

const EXPORTS: readonly { kind: ExportKind; label: string }[] = [
  { kind: 'pdf', label: 'Exporter PDF' },
  { kind: 'png', label: 'Exporter PNG' },
  { kind: 'svg', label: 'Exporter SVG' },
  { kind: 'mermaid', label: 'Exporter Mermaid' },
  { kind: 'json', label: 'Exporter JSON' },
  { kind: 'xlsx', label: 'Exporter XLSX' },
];

interface MoreMenuProps {
  zoom: ZoomLevel;
  /** Import and exports stay disabled until their handlers are given. */
  onImport?: () => void;
  onExport?: (kind: ExportKind) => void;
  hasDependencies: boolean;
  criticalPathShown: boolean;
  onToggleCriticalPath: () => void;
  showNonWorkingHours: boolean;
  onToggleNonWorkingHours: () => void;
  snapStep: SnapStep;
  onSnapStep: (step: SnapStep) => void;
}

function ActiveMark() {
  return <span className="ml-auto rounded-full bg-primary/15 px-1.5 text-[10px] font-semibold text-primary">actif</span>;
}

export function MoreMenu(props: MoreMenuProps) {
  const { onImport, onExport } = props;
  return (
    <Menu>
      <MenuTrigger asChild>
        <Button id="gantt-more-options" variant="outline" size="sm" aria-label="Plus d'options" title="Plus d'options">
          <MoreHorizontal aria-hidden="true" />
        </Button>
      </MenuTrigger>
      <MenuContent align="end" className="w-60">
        <MenuItem disabled={!onImport} onSelect={() => onImport?.()}>
          <FileUp aria-hidden="true" />
          Importer CSV / JSON
        </MenuItem>
        <MenuSeparator />
        {EXPORTS.map(({ kind, label }) => (
          <MenuItem key={kind} disabled={!onExport} onSelect={() => onExport?.(kind)}>
            <FileDown aria-hidden="true" />
            {label}
          </MenuItem>
        ))}
        <MenuSeparator />
        <MenuItem disabled={!props.hasDependencies} onSelect={props.onToggleCriticalPath}>
          <Route aria-hidden="true" />
          {props.criticalPathShown ? 'Masquer chemin critique' : 'Chemin critique'}
          {props.criticalPathShown && <ActiveMark />}
        </MenuItem>
        <MenuSeparator />
        {props.zoom === 'day' && (
          <>
            <MenuItem onSelect={props.onToggleNonWorkingHours}>
              <Clock aria-hidden="true" />
              {props.showNonWorkingHours ? 'Masquer heures non ouvrées' : 'Afficher heures non ouvrées'}
            </MenuItem>
            <MenuSeparator />
          </>
        )}
        {SNAP_STEPS.map((step) => (
          <MenuItem key={step} onSelect={() => props.onSnapStep(step)}>
            <Magnet aria-hidden="true" />
            {snapLabel(step)}
            {props.snapStep === step && <ActiveMark />}
          </MenuItem>
        ))}
      </MenuContent>
    </Menu>
  );
}
