/** Guesses a section's phase from its name, for files that carry names only. */

// Order matters: "Réalisation et tests" must meet the realisation rule before the test rule.
const PHASE_RULES: readonly { words: readonly string[]; phase: string }[] = [
  { words: ['initialisation', 'analyse'], phase: 'initialisation' },
  { words: ['conception'], phase: 'conception' },
  { words: ['realisation', 'implementation'], phase: 'realisation' },
  { words: ['cloture', 'presentation', 'soutenance', 'remise'], phase: 'cloture' },
  { words: ['deploiement', 'test', 'documentation'], phase: 'deploiement' },
  { words: ['informer', 'information'], phase: 'informer' },
  { words: ['planifier', 'planification'], phase: 'planifier' },
  { words: ['decider', 'decision'], phase: 'decider' },
  { words: ['realiser'], phase: 'realiser' },
  { words: ['controler', 'controle'], phase: 'controler' },
  { words: ['evaluer', 'evaluation'], phase: 'evaluer' },
];

/** Lower case without accents: "Clôture" and "CLOTURE" both give "cloture". */
export function foldName(name: string): string {
  return name.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '');
}

/** Phase key of the first rule whose word occurs in the name, or null. */
export function guessPhase(name: string): string | null {
  const folded = foldName(name);
  for (const rule of PHASE_RULES) {
    if (rule.words.some((word) => folded.includes(word))) return rule.phase;
  }
  return null;
}
