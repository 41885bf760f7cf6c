// How long the report's texts are: the plain length of a section's HTML (what the header,
// the banner and the report total show) and the character count of the editor's text.

/** Characters of a text, a character outside the basic plane (an emoji) counting as one. */
export function countCharacters(text: string): number {
  let count = 0;
  const n = text.length;
  for (let i = 0; i < n; i += 1) {
    const code = text.charCodeAt(i);
    // A high surrogate followed by a low one is a single character.
    if (code >= 0xd800 && code <= 0xdbff && i + 1 < n) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) i += 1;
    }
    count += 1;
  }
  return count;
}

/**
 * Length of an HTML text once every run from "<" to the next ">" is removed; character
 * references (`&amp;`) keep all their characters. Removing the runs again until nothing
 * changes gives the same result as one pass: a "<" left after the pass has no ">" after it.
 * One pass over the text, so 300,000 "<" without a ">" cost no more than any other text.
 */
export function plainLength(html: string): number {
  const lastClose = html.lastIndexOf(">");
  const n = html.length;
  let count = 0;
  let i = 0;
  while (i < n) {
    const code = html.charCodeAt(i);
    if (code === 60 /* < */ && i < lastClose) {
      // A ">" follows somewhere, since this "<" stands before the last one.
      i = html.indexOf(">", i + 1) + 1;
      continue;
    }
    if (code >= 0xd800 && code <= 0xdbff && i + 1 < n) {
      const next = html.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) i += 1;
    }
    count += 1;
    i += 1;
  }
  return count;
}
