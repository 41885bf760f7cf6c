// Colours of the XLSX workbook (ARGB hex, as the spreadsheet format stores them).
// Kept apart from the workbook builder so the export dialog can show them
// without loading the spreadsheet writer.

export interface PhaseExportStyle {
  /** Default fill of the section's task cells and legend chip. */
  colour: string;
  /** Group heading in the export dialog; only the export uses these labels. */
  label: string;
}

export const PHASE_EXPORT_STYLES: Readonly<Record<string, PhaseExportStyle>> = {
  initialisation: { colour: 'FFB388FF', label: 'Analyse' },
  conception: { colour: 'FF88B3FF', label: 'Conception' },
  realisation: { colour: 'FF88FFB3', label: 'Réalisation' },
  deploiement: { colour: 'FFFFCC88', label: 'Documentation' },
  cloture: { colour: 'FFFF8C8C', label: 'Clôture' },
  informer: { colour: 'FF8CA5FF', label: 'Informer' },
  planifier: { colour: 'FFA58CFF', label: 'Planifier' },
  decider: { colour: 'FFFF8CA5', label: 'Décider' },
  realiser: { colour: 'FF8CA5FF', label: 'Réaliser' },
  controler: { colour: 'FFFFCC88', label: 'Contrôler' },
  evaluer: { colour: 'FF8CFFCC', label: 'Évaluer' },
};

/** Fill of a section without a phase, or with a phase none of the tables knows. */
export const NO_PHASE_COLOUR = 'FFCCCCCC';

export interface ColourChoice {
  value: string;
  name: string;
}

export const SECTION_COLOUR_CHOICES: readonly ColourChoice[] = [
  { value: 'FFFF6B6B', name: 'Rouge clair' },
  { value: 'FFFF4444', name: 'Rouge' },
  { value: 'FFFF8C42', name: 'Orange' },
  { value: 'FFFFCC88', name: 'Ambre' },
  { value: 'FFFFD93D', name: 'Jaune' },
  { value: 'FF88FFB3', name: 'Vert clair' },
  { value: 'FF4ADE80', name: 'Vert' },
  { value: 'FF2DD4BF', name: 'Turquoise' },
  { value: 'FF8CFFCC', name: 'Menthe' },
  { value: 'FF22D3EE', name: 'Cyan' },
  { value: 'FF8CA5FF', name: 'Bleu clair' },
  { value: 'FF88B3FF', name: 'Bleu' },
  { value: 'FF6366F1', name: 'Indigo' },
  { value: 'FFA58CFF', name: 'Violet clair' },
  { value: 'FFB388FF', name: 'Violet' },
  { value: 'FFC084FC', name: 'Mauve' },
  { value: 'FFFF8CA5', name: 'Rose' },
  { value: 'FFFB7185', name: 'Rose vif' },
];

export const WORKBOOK_COLOURS = {
  dayHeader: 'FF3B4252',
  sickDayHeader: 'FF8A8A8A',
  headerText: 'FFFFFFFF',
  milestoneText: 'FFFF0000',
  milestoneCell: 'FFFFB3B3',
  overtimeText: 'FFB45309',
  sickPatternForeground: 'FFB0B0B0',
  sickPatternBackground: 'FFE8E8E8',
  greyText: 'FF888888',
  cellBorder: 'FFFFFFFF',
  daySeparator: 'FF3B4252',
} as const;

/** Colour choices of the export dialog, by section id. */
export type SectionColourChoices = Readonly<Record<number, string>>;

export function phaseExportStyle(phase: string | null | undefined): PhaseExportStyle | undefined {
  return phase && Object.prototype.hasOwnProperty.call(PHASE_EXPORT_STYLES, phase) ? PHASE_EXPORT_STYLES[phase] : undefined;
}

export function defaultSectionColour(phase: string | null | undefined): string {
  return phaseExportStyle(phase)?.colour ?? NO_PHASE_COLOUR;
}

/** The colour chosen in the dialog, else the default of the section's phase. */
export function sectionColour(section: { id: number; phase: string | null }, choices: SectionColourChoices): string {
  return choices[section.id] ?? defaultSectionColour(section.phase);
}

/** How a colour is shown on screen: "#" and its last six digits. */
export function colourOnScreen(argb: string): string {
  return `#${argb.slice(-6)}`;
}
