/** The toolbar of the Gantt page, left to right as the user meets it. */
import type { ReactNode } from 'react';
import { CalendarClock, Layers, Maximize2, Minimize2, Minus, MousePointerSquareDashed, Plus } from 'lucide-react';
import { Button, cn, Tooltip, TooltipContent, TooltipTrigger } from '../../components';
import { phaseGradient, phaseLabelsFor, phasesFor, methodologyLabel, STATUS_STYLES } from '../vocabularies';
import { TASK_STATUSES } from '../../records';
import { ZOOM_FACTOR_MAX, ZOOM_FACTOR_MIN, type ColorMode, type ZoomLevel } from './constants';
import { formatZoomFactor } from './geometry';

interface ToolbarProps {
  period: string;
  fullscreen: boolean;
  onToggleFullscreen: () => void;
  createMode: boolean;
  onToggleCreateMode: () => void;
  onOpenSections: () => void;
  colorMode: ColorMode;
  onColorMode: (mode: ColorMode) => void;
  methodology: string | null | undefined;
  zoom: ZoomLevel;
  onZoom: (zoom: ZoomLevel) => void;
  zoomFactor: number;
  onZoomStep: (direction: 1 | -1) => void;
  onZoomReset: () => void;
  onToday: () => void;
  /** Filter popover, options menu and baseline button, in that order. */
  trailing: ReactNode;
}

export function GanttToolbar(props: ToolbarProps) {
  return (
    <div className="no-print flex flex-wrap items-center justify-between gap-x-4 gap-y-2" data-gantt-toolbar>
      <div className="min-w-0">
        <h1 className="page-heading text-2xl font-bold leading-tight">Planning Gantt</h1>
        <p className="text-sm text-muted-foreground" data-gantt-period>
          {props.period}
        </p>
      </div>
      <div className="flex flex-wrap items-center gap-1.5">
        <Button
          variant="outline"
          size="icon"
          className="size-8"
          onClick={props.onToggleFullscreen}
          title={props.fullscreen ? 'Quitter le plein écran' : 'Plein écran'}
          aria-label={props.fullscreen ? 'Quitter le plein écran' : 'Plein écran'}
          aria-pressed={props.fullscreen}
        >
          {props.fullscreen ? <Minimize2 aria-hidden="true" /> : <Maximize2 aria-hidden="true" />}
        </Button>

        <Button
          id="gantt-edit-mode"
          variant="outline"
          size="sm"
          onClick={props.onToggleCreateMode}
          aria-pressed={props.createMode}
          title={props.createMode ? 'Désactiver le mode création' : 'Activer le mode création (clic/drag sur la grille)'}
          className={cn(props.createMode && 'border-emerald-500 bg-emerald-500 text-white hover:bg-emerald-600')}
        >
          <MousePointerSquareDashed aria-hidden="true" />
          Créer
        </Button>

        <Button id="gantt-sections-btn" variant="outline" size="sm" onClick={props.onOpenSections}>
          <Layers aria-hidden="true" />
          Sections
        </Button>

        <Tooltip>
          <TooltipTrigger asChild>
            <div>
              <Segmented
                label="Couleurs"
                value={props.colorMode}
                onChange={props.onColorMode}
                options={[
                  { value: 'phase', label: 'Phase' },
                  { value: 'status', label: 'Statut' },
                ]}
              />
            </div>
          </TooltipTrigger>
          <TooltipContent side="bottom" className="max-w-none bg-popover p-3 text-popover-foreground ring-1 ring-border">
            <ColorLegend mode={props.colorMode} methodology={props.methodology} />
          </TooltipContent>
        </Tooltip>

        <Segmented
          label="Niveau de zoom"
          value={props.zoom}
          onChange={props.onZoom}
          options={[
            { value: 'day', label: 'Jour' },
            { value: 'week', label: 'Semaine' },
            { value: 'month', label: 'Mois' },
          ]}
        />

        <div className="flex items-center rounded-lg border bg-card" role="group" aria-label="Facteur de zoom">
          <button
            type="button"
            className="rounded-l-lg p-1.5 hover:bg-muted disabled:opacity-40"
            onClick={() => props.onZoomStep(-1)}
            disabled={props.zoomFactor <= ZOOM_FACTOR_MIN}
            title="Dézoomer"
            aria-label="Dézoomer"
          >
            <Minus className="size-4" aria-hidden="true" />
          </button>
          <button
            type="button"
            className="min-w-12 px-1 text-xs font-semibold tabular-nums hover:bg-muted"
            onClick={props.onZoomReset}
            title="Réinitialiser le zoom"
            data-zoom-factor
          >
            {formatZoomFactor(props.zoomFactor)}
          </button>
          <button
            type="button"
            className="rounded-r-lg p-1.5 hover:bg-muted disabled:opacity-40"
            onClick={() => props.onZoomStep(1)}
            disabled={props.zoomFactor >= ZOOM_FACTOR_MAX}
            title="Zoomer"
            aria-label="Zoomer"
          >
            <Plus className="size-4" aria-hidden="true" />
          </button>
        </div>

        <Button variant="outline" size="sm" onClick={props.onToday} title="Aller à aujourd'hui">
          <CalendarClock aria-hidden="true" />
          Aujourd'hui
        </Button>

        {props.trailing}
      </div>
    </div>
  );
}

interface SegmentedProps<T extends string> {
  label: string;
  value: T;
  onChange: (value: T) => void;
  options: readonly { value: T; label: string }[];
}

function Segmented<T extends string>({ label, value, onChange, options }: SegmentedProps<T>) {
  return (
    <div className="flex rounded-lg border bg-muted/60 p-0.5" role="group" aria-label={label}>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          aria-pressed={value === option.value}
          onClick={() => onChange(option.value)}
          className={cn(
            'rounded-md px-2.5 py-1 text-xs font-semibold text-muted-foreground transition-colors hover:text-foreground',
            value === option.value && 'bg-card text-primary shadow-sm ring-1 ring-border dark:bg-primary/20',
          )}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

function ColorLegend({ mode, methodology }: { mode: ColorMode; methodology: string | null | undefined }) {
  const entries =
    mode === 'phase'
      ? phasesFor(methodology).map((key) => ({ key, label: phaseLabelsFor(methodology)[key] ?? key, colour: phaseGradient(key)?.from }))
      : TASK_STATUSES.map((key) => ({ key, label: STATUS_STYLES[key].label, colour: STATUS_STYLES[key].accent }));
  return (
    <div className="text-xs" data-color-legend>
      <p className="mb-1.5 font-semibold">{mode === 'phase' ? `Phases ${methodologyLabel(methodology)} :` : 'Statut :'}</p>
      <ul className="space-y-1">
        {entries.map((entry) => (
          <li key={entry.key} className="flex items-center gap-2">
            <span className="h-2.5 w-5 rounded-sm" style={{ background: entry.colour }} aria-hidden="true" />
            {entry.label}
          </li>
        ))}
      </ul>
    </div>
  );
}
