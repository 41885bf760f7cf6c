import { describe, expect, it } from 'vitest';
import { ApiError } from '../../api';
import { markedDescription, markFailureDescription, sickDayMenuHeading } from './sick-days';

function refusal(status: number, data: unknown) {
  return new ApiError({ status, statusText: '', data, headers: new Headers(), response: new Response(), method: 'POST', url: '/api/sick-days' });
}

describe('sick-day menu texts', () => {
  it.each([
    ['2026-03-16', 'Lundi 16 Mars 2026'],
    ['2026-08-01', 'Samedi 1 Août 2026'],
    ['2026-12-31', 'Jeudi 31 Décembre 2026'],
  ])('heads %s with %s', (date, heading) => {
    expect(sickDayMenuHeading(date)).toBe(heading);
  });

  it.each([
    ['two shifted tasks', { shiftedTaskIds: [4, 9], newProjectEndDate: '2026-04-01' }, '2 tâche(s) décalée(s). Fin du projet repoussée au 2026-04-01.'],
    ['nothing shifted', { shiftedTaskIds: [], newProjectEndDate: '2026-03-30' }, '0 tâche(s) décalée(s). Fin du projet repoussée au 2026-03-30.'],
  ])('says how many tasks moved: %s', (_name, result, text) => {
    expect(markedDescription(result)).toBe(text);
  });

  it.each([
    ['the service sentence', refusal(409, { error: 'Ce jour est déjà marqué comme malade.' }), 'Ce jour est déjà marqué comme malade.'],
    ['a blank sentence', refusal(400, { error: '  ' }), 'Une erreur est survenue.'],
    ['no JSON body', refusal(502, 'Bad gateway'), 'Une erreur est survenue.'],
    ['a network failure', new TypeError('Failed to fetch'), 'Une erreur est survenue.'],
  ])('shows %s on refusal', (_name, error, text) => {
    expect(markFailureDescription(error)).toBe(text);
  });
});
