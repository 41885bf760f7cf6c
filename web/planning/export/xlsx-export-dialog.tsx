import { Check } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { saveContent, savedFileMessage } from '../../api';
import {
  Button,
  cn,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Popover,
  PopoverContent,
  PopoverTrigger,
  toast,
} from '../../components';
import type { Section } from '../../records';
import { phasesFor } from '../vocabularies';
import { exportFileName, type PlanningExportData } from './export-data';
import {
  colourOnScreen,
  PHASE_EXPORT_STYLES,
  SECTION_COLOUR_CHOICES,
  sectionColour,
  type SectionColourChoices,
} from './xlsx-colours';

export interface XlsxExportDialogProps {
  open: boolean;
  onClose: () => void;
  data: PlanningExportData;
}

export interface SectionGroup {
  /** The phase key, or null for "Autres". */
  phase: string | null;
  label: string;
  sections: Section[];
}

/**
 * The sections by phase of the project's methodology, in phase order; sections
 * without one of those phases last under "Autres". Empty groups are left out.
 */
export function groupSectionsByPhase(sections: readonly Section[], methodology: string | null | undefined): SectionGroup[] {
  const sorted = [...sections].sort((a, b) => a.order - b.order || a.id - b.id);
  const phases = phasesFor(methodology);
  const groups: SectionGroup[] = phases.map((phase) => ({
    phase,
    label: PHASE_EXPORT_STYLES[phase]?.label ?? phase,
    sections: sorted.filter((section) => section.phase === phase),
  }));
  groups.push({
    phase: null,
    label: 'Autres',
    sections: sorted.filter((section) => section.phase === null || !phases.includes(section.phase)),
  });
  return groups.filter((group) => group.sections.length > 0);
}

function nextFrame(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 16);
  });
}

/** Section colours and day separators for the XLSX export, then the workbook itself. */
export function XlsxExportDialog({ open, onClose, data }: XlsxExportDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      {/* The form lives inside the content, which unmounts on close: each opening starts afresh. */}
      {open && <XlsxExportForm onClose={onClose} data={data} />}
    </Dialog>
  );
}

function XlsxExportForm({ onClose, data }: Omit<XlsxExportDialogProps, 'open'>) {
  const [colours, setColours] = useState<SectionColourChoices>({});
  const [daySeparators, setDaySeparators] = useState(false);
  const [exporting, setExporting] = useState(false);
  // The writer is large: fetch it while the user chooses colours, so "Exporter" does not wait for it.
  useEffect(() => {
    import('./xlsx-workbook').then(
      (module) => module.preloadWorkbookWriter(),
      () => {},
    );
  }, []);
  const groups = useMemo(
    () => groupSectionsByPhase(data.sections, data.settings?.methodology),
    [data.sections, data.settings?.methodology],
  );

  async function exportWorkbook() {
    setExporting(true);
    toast({ title: 'Export XLSX en cours...', description: 'Veuillez patienter.' });
    try {
      // Let the busy button and the toast paint before the work starts.
      await nextFrame();
      const { buildPlanningWorkbook, XLSX_MEDIA_TYPE } = await import('./xlsx-workbook');
      const bytes = await buildPlanningWorkbook(data, { colours, daySeparators });
      const name = saveContent(bytes, exportFileName('xlsx'), XLSX_MEDIA_TYPE);
      toast({ title: 'Export terminé', description: savedFileMessage(name) });
      onClose();
    } catch (error) {
      console.error('XLSX export failed:', error);
      toast({ title: 'Erreur', description: "L'export XLSX a échoué.", variant: 'destructive' });
      setExporting(false);
    }
  }

  return (
    <DialogContent
      className="max-w-xl"
      hideClose={exporting}
      onEscapeKeyDown={(event) => exporting && event.preventDefault()}
      onInteractOutside={(event) => exporting && event.preventDefault()}
    >
      <DialogHeader>
        <DialogTitle>Export XLSX</DialogTitle>
        <DialogDescription>Personnalisez les couleurs des sections avant l'export.</DialogDescription>
      </DialogHeader>

      <div className="flex max-h-[50vh] flex-col gap-4 overflow-y-auto pr-1" data-testid="xlsx-section-groups">
        {groups.map((group) => (
          <section key={group.phase ?? 'autres'} aria-label={group.label}>
            <h3 className="mb-1.5 text-xs font-semibold uppercase tracking-wide text-muted-foreground">{group.label}</h3>
            <ul className="flex flex-col gap-1.5">
              {group.sections.map((section) => (
                <li key={section.id} className="flex items-center gap-3">
                  <ColourPicker
                    sectionName={section.name}
                    value={sectionColour(section, colours)}
                    disabled={exporting}
                    onPick={(value) => setColours((current) => ({ ...current, [section.id]: value }))}
                  />
                  <span className="truncate text-sm">{section.name}</span>
                </li>
              ))}
            </ul>
          </section>
        ))}
      </div>

      <label className="flex items-center gap-2 text-sm">
        <input
          type="checkbox"
          className="size-4 accent-primary"
          checked={daySeparators}
          disabled={exporting}
          onChange={(event) => setDaySeparators(event.target.checked)}
        />
        Séparateurs de jours
      </label>

      <div className="flex flex-col-reverse gap-2 sm:flex-row sm:items-center sm:justify-between">
        <Button variant="ghost" onClick={() => setColours({})} disabled={exporting}>
          Réinitialiser
        </Button>
        <div className="flex flex-col-reverse gap-2 sm:flex-row">
          <Button variant="outline" onClick={onClose} disabled={exporting}>
            Annuler
          </Button>
          <Button onClick={() => void exportWorkbook()} loading={exporting}>
            Exporter
          </Button>
        </div>
      </div>
    </DialogContent>
  );
}

interface ColourPickerProps {
  sectionName: string;
  value: string;
  disabled: boolean;
  onPick: (value: string) => void;
}

function ColourPicker({ sectionName, value, disabled, onPick }: ColourPickerProps) {
  const [open, setOpen] = useState(false);
  const shown = colourOnScreen(value);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button
          type="button"
          disabled={disabled}
          aria-label={`Couleur de ${sectionName} : ${shown}`}
          title={shown}
          className="size-7 shrink-0 rounded-md border shadow-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring disabled:opacity-50"
          style={{ backgroundColor: shown }}
        />
      </PopoverTrigger>
      <PopoverContent className="w-auto p-3" align="start">
        <div role="group" aria-label={`Couleurs pour ${sectionName}`} className="grid grid-cols-6 gap-1.5">
          {SECTION_COLOUR_CHOICES.map((choice) => {
            const current = choice.value === value;
            return (
              <button
                key={choice.value}
                type="button"
                aria-label={`${choice.name} ${colourOnScreen(choice.value)}`}
                aria-pressed={current}
                title={`${choice.name} ${colourOnScreen(choice.value)}`}
                className={cn(
                  'flex size-7 items-center justify-center rounded-md border focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring',
                  current && 'ring-2 ring-foreground ring-offset-2 ring-offset-popover',
                )}
                style={{ backgroundColor: colourOnScreen(choice.value) }}
                onClick={() => {
                  onPick(choice.value);
                  setOpen(false);
                }}
              >
                {current && <Check className="size-3.5 text-black/70" aria-hidden="true" />}
              </button>
            );
          })}
        </div>
      </PopoverContent>
    </Popover>
  );
}
