import { describe, expect, it } from 'vitest';
import { guessPhase } from './phase-guess';

describe('guessPhase', () => {
  it.each([
    ['Analyse', 'initialisation'],
    ['Initialisation du projet', 'initialisation'],
    ['CONCEPTION', 'conception'],
    ['Réalisation', 'realisation'],
    ['RÉALISATION', 'realisation'],
    // The realisation rule comes before the test rule.
    ['Réalisation et tests', 'realisation'],
    ['Implémentation', 'realisation'],
    ['Présentation finale', 'cloture'],
    ['Clôture', 'cloture'],
    ['Soutenance', 'cloture'],
    ['Remise du dossier', 'cloture'],
    ['Tests', 'deploiement'],
    ['Déploiement', 'deploiement'],
    ['Documentation', 'deploiement'],
    ['S’informer', 'informer'],
    ['Planification', 'planifier'],
    ['Décider', 'decider'],
    ['Décision', 'decider'],
    ['Réaliser', 'realiser'],
    ['Contrôler', 'controler'],
    ['Contrôle qualité', 'controler'],
    ['Évaluer', 'evaluer'],
    ['Évaluation', 'evaluer'],
    // A name written with combining accents (decomposed form) reads the same.
    ['Re\u0301alisation', 'realisation'],
  ])('%s → %s', (name, phase) => {
    expect(guessPhase(name)).toBe(phase);
  });

  it.each(['Divers', '', 'Réunions'])('%j has no phase', (name) => {
    expect(guessPhase(name)).toBeNull();
  });
});
