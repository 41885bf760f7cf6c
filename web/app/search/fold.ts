// Accent-blind, case-blind comparison text.
//
// Folding is lower case, then canonical decomposition with every combining mark dropped, then the
// two French ligatures spelled out. Each step maps a text piece by piece (lower case aside, which
// only depends on its neighbours for the Greek final sigma, and that is applied to both sides
// alike), so a text that contained the query before folding still contains it after: folding
// only ever widens what a search finds.

const COMBINING_MARKS = /\p{M}+/gu;
const LIGATURES = /[œæ]/g;
const ONLY_ASCII_LOWER = /^[\x00-\x40\x5b-\x7f]*$/;

function spellLigature(ligature: string): string {
  return ligature === "œ" ? "oe" : "ae";
}

export function foldText(text: string): string {
  // Plain ASCII without capitals is already folded: most of a planning's text is.
  if (ONLY_ASCII_LOWER.test(text)) return text;
  return text.toLowerCase().normalize("NFD").replace(COMBINING_MARKS, "").replace(LIGATURES, spellLigature);
}
