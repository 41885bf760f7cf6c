/** Texts of the day header's sick-day menu and of its toasts. */
import type { SickDayResult } from '../../records';
import { serviceErrorText } from '../../api';
import { DATE_FORMATS, formatDateFr } from '../date-keys';

/** "Lundi 16 Mars 2026": the long French date with every word capitalised. */
export function sickDayMenuHeading(dateKey: string): string {
  return formatDateFr(dateKey, DATE_FORMATS.longDate)
    .split(' ')
    .map((word) => (word === '' ? word : word[0]!.toLocaleUpperCase('fr') + word.slice(1)))
    .join(' ');
}

/** "2 tâche(s) décalée(s). Fin du projet repoussée au 2026-04-01." */
export function markedDescription(result: Partial<SickDayResult> | null | undefined): string {
  const shifted = Array.isArray(result?.shiftedTaskIds) ? result.shiftedTaskIds.length : 0;
  return `${shifted} tâche(s) décalée(s). Fin du projet repoussée au ${result?.newProjectEndDate ?? ''}.`;
}

/** The service's own sentence for a refused mark, or a general one. */
export function markFailureDescription(error: unknown): string {
  return serviceErrorText(error) ?? 'Une erreur est survenue.';
}
