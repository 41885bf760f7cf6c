// Accent-blind, case-blind comparison text.
//
// Folding is lower case, then every letter of the Latin alphabet with an accent replaced by its
// plain letter (é → e, ç → c, ǖ → u), combining accents written apart dropped, and the two French
// ligatures spelled out (œ → oe, æ → ae). Apart from lower case (whose Greek final sigma depends
// on the neighbours, applied to both sides alike), each character is replaced on its own, so a
// text that contained the query before folding still contains it after: folding only ever widens
// what a search finds.

const COMBINING_ACCENTS = /[\u0300-\u036f]/;

/** Lower-case letters with accents (Latin-1, Latin Extended-A/B and Additional) → plain letters. */
const PLAIN_LETTERS: Readonly<Record<string, string>> = (() => {
  const table: Record<string, string> = { œ: "oe", æ: "ae" };
  const ranges: [number, number][] = [
    [0x00c0, 0x024f],
    [0x1e00, 0x1eff],
  ];
  for (const [first, last] of ranges) {
    for (let code = first; code <= last; code += 1) {
      const letter = String.fromCharCode(code).toLowerCase();
      if (letter.length !== 1 || letter in table) continue;
      const plain = letter.normalize("NFD").replace(/[\u0300-\u036f]/g, "");
      if (plain !== letter && plain !== "") table[letter] = plain;
    }
  }
  return table;
})();

const FOLDED_CHARACTERS = /[\u00c0-\u024f\u1e00-\u1eff\u0300-\u036f]/g;
const NEEDS_FOLDING = /[^\x00-\x40\x5b-\x7f]/;

function plainLetter(character: string): string {
  const plain = PLAIN_LETTERS[character];
  if (plain !== undefined) return plain;
  return COMBINING_ACCENTS.test(character) ? "" : character;
}

export function foldText(text: string): string {
  // Plain ASCII without capitals is already folded: most of a planning's text is.
  if (!NEEDS_FOLDING.test(text)) return text;
  return text.toLowerCase().replace(FOLDED_CHARACTERS, plainLetter);
}
