/** Texts and tones the dashboard builds from its figures. */
import { formatHours } from '../clock';
import { formatDateFr } from '../date-keys';

const DASH = '—';

/** Summary banner: "2 mars - 27 mars 2026", or "—" without both dates. */
export function periodText(start: string | null | undefined, end: string | null | undefined): string {
  const from = formatDateFr(start, 'd MMM');
  const to = formatDateFr(end, 'd MMM yyyy');
  return from && to ? `${from} - ${to}` : DASH;
}

/** "Fenêtre TPI": both dates with their year, or "—". */
export function windowText(start: string | null | undefined, end: string | null | undefined): string {
  const from = formatDateFr(start, 'd MMM yyyy');
  const to = formatDateFr(end, 'd MMM yyyy');
  return from && to ? `${from} - ${to}` : DASH;
}

export function orDash(text: string | null | undefined): string {
  return text && text.trim() !== '' ? text : DASH;
}

/** A number with a leading "+" when it is not negative. */
export function signed(value: number): string {
  return value >= 0 ? `+${value}` : `${value}`;
}

export type GapTone = 'over' | 'under' | 'even';

export function gapTone(gapMinutes: number): GapTone {
  return gapMinutes > 0 ? 'over' : gapMinutes < 0 ? 'under' : 'even';
}

/** The gap card's value: "+2 h" over the estimate, "1.5 h" under it, "0 h" even. */
export function gapText(gapMinutes: number): string {
  return `${gapMinutes > 0 ? '+' : ''}${formatHours(Math.abs(gapMinutes))}`;
}

export const GAP_CAPTIONS: Record<GapTone, string> = { over: 'Dépassement', under: 'Avance', even: 'Conforme' };

export type DeviationTone = 'above' | 'below' | 'near';

/** More than 5 points from the reference is worth a colour of its own. */
export function deviationTone(deviation: number): DeviationTone {
  return deviation > 5 ? 'above' : deviation < -5 ? 'below' : 'near';
}

export function deviationText(reference: number, deviation: number): string {
  return `ref. ${reference}% (${signed(deviation)})`;
}

/** A milestone is past once midnight UTC of its date lies before now. */
export function milestonePassed(date: string, now: Date): boolean {
  const time = Date.parse(`${date}T00:00:00Z`);
  return Number.isFinite(time) && time < now.getTime();
}

/** Job title of the printed page. */
export function printJobTitle(today: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `TPI_Dashboard_${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`;
}
