// A long project report written as the editor writes it: headings, paragraphs with bold and
// italic words, bullet and numbered lists, spread over the sections of a TPI report in
// uneven shares, generated from a fixed seed so every run measures the same text.

import { random, WORDS } from '../support/seed.mjs';

export const SECTION_SHARES = [
  ['Résumé du rapport', 2],
  ['Introduction', 4],
  ['Analyse', 10],
  ['Planification', 6],
  ['Conception', 12],
  ['Réalisation', 30],
  ['Tests', 12],
  ['Déploiement', 6],
  ['Conclusion', 5],
  ['Bilan personnel', 4],
  ['Glossaire', 4],
  ['Sources', 5],
];

const EXTRA = ['données', 'utilisateur', 'sécurité', 'réseau', 'serveur', 'été', 'mise à jour', 'échéance', 'qualité'];

function sentence(next, marks = true) {
  const words = [];
  const count = 8 + Math.floor(next() * 10);
  for (let i = 0; i < count; i += 1) {
    const pool = next() < 0.5 ? WORDS : EXTRA;
    let word = pool[Math.floor(next() * pool.length)].toLowerCase();
    const style = next();
    if (marks && style < 0.04) word = `<strong>${word}</strong>`;
    else if (marks && style < 0.07) word = `<em>${word}</em>`;
    words.push(word);
  }
  const text = words.join(' ');
  return text.charAt(0).toUpperCase() + text.slice(1) + '.';
}

function paragraph(next) {
  const sentences = [];
  const count = 3 + Math.floor(next() * 4);
  for (let i = 0; i < count; i += 1) sentences.push(sentence(next));
  return sentences.join(' ');
}

/** Plain length as the page counts it: every run from "<" to ">" removed. */
export function plainLength(html) {
  return html.replace(/<[^>]*>/g, '').length;
}

/** HTML of about `target` plain characters. */
export function sectionHtml(target, next) {
  let html = '';
  let length = 0;
  let block = 0;
  while (length < target) {
    let piece;
    if (block % 9 === 4) piece = `<h2>${sentence(next, false).slice(0, 40).trim()}</h2>`;
    else if (block % 9 === 7) {
      const tag = next() < 0.5 ? 'ul' : 'ol';
      piece = `<${tag}>${[0, 1, 2].map(() => `<li><p>${sentence(next)}</p></li>`).join('')}</${tag}>`;
    } else piece = `<p>${paragraph(next)}</p>`;
    html += piece;
    length += plainLength(piece);
    block += 1;
  }
  return html;
}

/** The sections of a report of about `total` plain characters; the largest is "Réalisation". */
export function reportSections(total, seed = 2024) {
  const next = random(seed);
  const weight = SECTION_SHARES.reduce((sum, [, share]) => sum + share, 0);
  return SECTION_SHARES.map(([title, share]) => ({ title, content: sectionHtml(Math.round((total * share) / weight), next) }));
}
