import { describe, expect, it } from 'vitest';
import { TASK_STATUSES } from '../records';
import {
  methodologyLabel,
  phaseBadgeLabel,
  phaseGradient,
  phaseLabelsFor,
  phasesFor,
  sectionPaletteAt,
  STATUS_STYLES,
} from './vocabularies';

describe('phases', () => {
  const hermes = ['initialisation', 'conception', 'realisation', 'deploiement', 'cloture'];
  const iperka = ['informer', 'planifier', 'decider', 'realiser', 'controler', 'evaluer'];

  it.each<[string | null | undefined, string[]]>([
    ['hermes', hermes],
    ['iperka', iperka],
    [undefined, hermes],
    [null, hermes],
    ['IPERKA', hermes],
    ['scrum', hermes],
  ])('methodology %j orders its phases', (methodology, expected) => {
    expect(phasesFor(methodology)).toEqual(expected);
    expect(Object.keys(phaseLabelsFor(methodology))).toEqual(expected);
  });

  it('labels the phases of both methodologies in French', () => {
    expect(phaseLabelsFor('hermes')).toEqual({
      initialisation: 'Initialisation',
      conception: 'Conception',
      realisation: 'Réalisation',
      deploiement: 'Déploiement',
      cloture: 'Clôture',
    });
    expect(phaseLabelsFor('iperka')).toEqual({
      informer: 'Informer',
      planifier: 'Planifier',
      decider: 'Décider',
      realiser: 'Réaliser',
      controler: 'Contrôler',
      evaluer: 'Évaluer',
    });
  });

  it('shows a phase of the other methodology by its label and an unknown key as itself', () => {
    expect(phaseBadgeLabel('informer')).toBe('Informer');
    expect(phaseBadgeLabel('tests')).toBe('tests');
    expect(phaseBadgeLabel(null)).toBe('');
  });

  it('has a gradient for each of the eleven phases and none for other keys', () => {
    for (const key of [...phasesFor('hermes'), ...phasesFor('iperka')]) expect(phaseGradient(key)).toBeDefined();
    expect(phaseGradient('tests')).toBeUndefined();
    expect(phaseGradient('toString')).toBeUndefined();
  });

  it('names the methodology in capitals', () => {
    expect(methodologyLabel('iperka')).toBe('IPERKA');
    expect(methodologyLabel(undefined)).toBe('HERMES');
  });
});

describe('statuses and section palette', () => {
  it('keeps the four statuses in order with their labels and accents', () => {
    expect(TASK_STATUSES.map((key) => [STATUS_STYLES[key].label, STATUS_STYLES[key].accent])).toEqual([
      ['À faire', '#94a3b8'],
      ['En cours', '#f97316'],
      ['Bloqué', '#ef4444'],
      ['Terminé', '#10b981'],
    ]);
  });

  it.each([
    [0, '#22d3ee'],
    [5, '#fb7185'],
    [6, '#22d3ee'],
    [13, '#ec4899'],
  ])('section at position %d has accent %s', (position, accent) => {
    expect(sectionPaletteAt(position).accent).toBe(accent);
  });
});
