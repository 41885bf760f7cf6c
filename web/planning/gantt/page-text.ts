/** Texts of the toolbar and its menu. */
import { DATE_FORMATS, formatDateFr } from '../date-keys';
import type { SnapStep } from './constants';

/** "2 mars — 29 mai 2026 · 65 jours ouvrés" (non-breaking spaces around the dot). */
export function periodText(startDate: string | null | undefined, endDate: string | null | undefined, workingDayCount: number): string {
  const start = formatDateFr(startDate, DATE_FORMATS.dayMonth);
  const end = formatDateFr(endDate, DATE_FORMATS.dayMonthYear);
  const period = start !== '' && end !== '' ? `${start} — ${end}` : 'Dates non configurées';
  return `${period}\u00a0·\u00a0${workingDayCount} jours ouvrés`;
}

export const SNAP_STEPS: readonly SnapStep[] = [0, 15, 30, 60];

export function snapLabel(step: SnapStep): string {
  return `Snap : ${step === 0 ? 'Libre' : `${step} min`}`;
}
