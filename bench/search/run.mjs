// The sidebar's search over 10,000 records, in Chromium against the real service: 5,000 tasks in
// six sections, 4,000 journal entries of 300–600 characters of French, 1,000 milestones (and
// the deliverables the service creates).
//  - a keystroke in the real page: the field's input event → the panel committed with the new
//    query's results (wall time with the cases taking turns, and main-thread CPU time per
//    keystroke, which holds on a machine busy with other work),
//  - the search alone, the page's own module run in the same page on the same lists,
//  - folding the lists once (done while the page is idle, once per list version).
// Cases: a word in most records, a rare word, two characters, accented and plain spellings.
// Budget: median under 5 ms per keystroke in every case.
//
// Usage: node bench/search/run.mjs [keystrokes per case]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { launchChromium } from '../support/browser.mjs';
import { projectWindow, random, SECTIONS, WORDS } from '../support/seed.mjs';
import { repoRoot, startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';

const KEYSTROKES = Number(process.argv[2] ?? 200);
const ms = (value) => `${value.toFixed(2)} ms`;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// Each case alternates two spellings a keystroke apart, so every keystroke changes the query.
const CASES = [
  ['word in most records', 'projet', 'proje'],
  ['word in most records, accented', 'journée', 'journé'],
  ['rare word', 'kubernetes', 'kubernete'],
  ['rare word, accented', 'éphémère', 'éphémèr'],
  ['rare word, plain spelling of an accented one', 'ephemere', 'ephemer'],
  ['two characters', 'pr', 'pl'],
  ['two characters, rare', 'zq', 'zw'],
  ['accented, upper case', 'ÉCHÉANCE', 'ÉCHÉANC'],
  ['plain, of an accented word', 'echeance', 'echeanc'],
  ['ligature spelled out', 'oeuvre', 'oeuvr'],
];

const SENTENCES = [
  "Journée de travail sur le projet : reprise des tâches prévues la veille et point avec le formateur.",
  "Analyse du cahier des charges et relecture des exigences avec le chef de projet.",
  "Mise en œuvre du module d'import : lecture du fichier, contrôle des colonnes et messages d'erreur.",
  "Les maquettes de l'interface ont été validées après deux itérations avec l'utilisateur.",
  "Plusieurs cas limites ont été ajoutés aux tests (dates, accents, montants négatifs).",
  "La structure du rapport suit maintenant le canevas de l'école et la table des matières est à jour.",
  "Le serveur de test a été réinstallé après une mise à jour manquée ; la base de données est restaurée.",
  "Revue de code avec le formateur : nommage des fonctions, gestion des erreurs et journalisation.",
  "Préparation de l'échéance intermédiaire : liste des livrables et vérification des dépendances.",
  "Rédaction de la documentation technique pour l'équipe d'exploitation et le support.",
  "Réunion de suivi : avancement conforme au planning, un risque élevé identifié sur l'hébergement.",
  "Déploiement de la version de démonstration et recette des scénarios principaux.",
];
const RARE = ['Essai de déploiement sur Kubernetes abandonné faute de temps.', 'Un cache éphémère évite de relire le fichier.'];

/** 300 to 600 characters of French: sentences of the pool, now and then a rare one. */
function journalContent(next, i) {
  const target = 300 + Math.floor(next() * 301);
  let text = SENTENCES[i % SENTENCES.length];
  while (text.length < target) {
    const sentence = i % 997 === 0 && !text.includes(RARE[0]) ? RARE[i % 2] : SENTENCES[Math.floor(next() * SENTENCES.length)];
    text = `${text} ${sentence}`;
  }
  return text.length > 600 ? text.slice(0, 600).replace(/\s+\S*$/, '.') : text;
}

function journalEntries(count, days, next) {
  return Array.from({ length: count }, (_, i) => ({
    date: days[i % days.length],
    content: journalContent(next, i),
    durationMinutes: [45, 60, 30, 90][i % 4],
    startTime: null,
    phase: null,
    difficulties: i % 7 === 0 ? "Dépendance à l'équipe réseau pour l'accès au serveur." : null,
    problems: i % 11 === 0 ? 'Échec de la compilation après la mise à jour de la bibliothèque.' : null,
    solutions: i % 11 === 0 ? 'Version de la bibliothèque fixée et cache vidé.' : null,
    nextSteps: null,
    helpReceived: null,
    visaChecked: false,
    visaDate: null,
  }));
}

async function seed(service) {
  const next = random(31);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const { startDate, endDate, days } = projectWindow();
  await service.call('PUT', '/api/project-settings', {
    projectName: 'Recherche de mesure', candidateName: 'Léa Apprentie', companyName: 'Orvane SA',
    startDate, endDate, excludedDays: [0, 6], methodology: 'hermes', workingHours: null,
    journalStartTimePrefill: 'auto', sendWeeklyDigest: false,
  });
  const tasks = Array.from({ length: 5000 }, (_, i) => {
    const day = days[Math.floor(next() * days.length)];
    return {
      title: `${pick(WORDS)} du projet ${pick(WORDS).toLowerCase()} ${i + 1}${i === 4321 ? ' (Kubernetes)' : ''}`,
      sectionIndex: i % SECTIONS.length,
      status: pick(['todo', 'in_progress', 'blocked', 'done']),
      priority: 'medium', startDate: day, endDate: day, startTime: null, estimatedMinutes: 60, progress: 0,
      assignee: null, isMilestone: false, isRecurring: false, recurrenceRule: null,
    };
  });
  const milestones = Array.from({ length: 1000 }, (_, i) => ({
    name: `Jalon ${i + 1} — ${pick(['Remise', 'Revue', 'Démonstration', 'Échéance'])}`,
    date: days[i % days.length], description: i % 3 ? null : 'Point de contrôle avec les experts.', color: '#2563eb',
  }));
  const imported = await service.call('POST', '/api/gantt-import', {
    mode: 'replace', sections: SECTIONS.map(([name, phase]) => ({ name, phase })), tasks, milestones, dependencies: [], recurrenceExceptions: [],
  });
  const journal = await service.call('POST', '/api/journal/import-json', journalEntries(4000, days, next));
  const checklist = await service.call('GET', '/api/checklist');
  return { tasks: imported.tasksCreated, milestones: imported.milestonesCreated, journal: journal.imported, deliverables: checklist.length };
}

/** The page's own search module, bundled for the page by the web UI's bundler. */
async function searchModuleBundle() {
  const require = createRequire(path.join(repoRoot, 'web', 'package.json'));
  const { build } = await import(require.resolve('rolldown'));
  const out = await build({
    input: path.join(repoRoot, 'web', 'app', 'search', 'search-rules.ts'),
    write: false,
    logLevel: 'silent',
    output: { format: 'iife', name: '__searchRules' },
  });
  return out.output[0].code;
}

// Keystrokes typed in the page one after the other, each timed from the input event the field
// gets until the panel carries the new query (React commits the results and the attribute together).
// With `paced`, the page paints a frame and runs its other tasks between two keystrokes, as
// between a person's keys; without, the keystrokes follow at once, so the main thread's time over
// them is the keystrokes' own work (search, render, commit) and nothing else.
async function typeAll(queries, paced = true) {
  const times = [];
  let results = 0;
  for (const query of queries) {
    if (paced) await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const r = await window.__typeAndWait(query);
    times.push(r.ms);
    if (r.incomplete) throw new Error('a list did not load: the search says it is incomplete');
    results = r.results;
  }
  return { times, results };
}

function typeAndWait(query) {
  return new Promise((resolve, reject) => {
    const input = document.querySelector('[role="combobox"]');
    const panel = document.querySelector('[data-testid="search-panel"]');
    if (!input || !panel) return reject(new Error('search not open'));
    const expected = query.toLowerCase().trim();
    if (panel.dataset.query === expected) return reject(new Error(`"${query}" is already the query: nothing would change`));
    const observer = new MutationObserver(() => {
      if (panel.dataset.query !== expected) return;
      const end = performance.now();
      observer.disconnect();
      resolve({ ms: end - start, results: panel.querySelectorAll('[role="option"]').length, incomplete: !!panel.querySelector('[role="alert"]') });
    });
    observer.observe(panel, { attributes: true, attributeFilter: ['data-query'] });
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const start = performance.now();
    setValue.call(input, query);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

async function threadMs(cdp) {
  const metrics = (await cdp.send('Performance.getMetrics')).metrics;
  return metrics.find((m) => m.name === 'ThreadTime').value * 1000;
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const counts = await seed(service);
    console.log(`records: ${counts.tasks} tasks, ${counts.journal} journal entries, ${counts.milestones} milestones, ${counts.deliverables} deliverables`);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH' });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);
    // The checklist and its lists stay out of the way: it is closed, as after a first week.
    await context.addInitScript(() => localStorage.setItem('tpi-onboarding-dismissed', 'true'));
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });

    const lists = ['/api/tasks', '/api/journal', '/api/milestones', '/api/checklist'];
    const loaded = Promise.all(lists.map((list) => page.waitForResponse((r) => new URL(r.url()).pathname === list, { timeout: 120_000 })));
    await page.goto(`${service.baseURL}/cahier-des-charges`);
    await loaded;
    await page.waitForTimeout(1500);
    await page.keyboard.press('Control+k');
    await page.waitForSelector('[data-testid="search-panel"]');
    await page.evaluate(`window.__typeAndWait = ${typeAndWait.toString()}; window.__typeAll = ${typeAll.toString()}`);

    // The page folds each list version while idle; the first keystroke finds it done.
    const { times: [first, second] } = await page.evaluate(typeAll, ['projet', 'proje']);
    console.log(`first keystroke after the lists arrived: ${ms(first)}; the next one: ${ms(second)}`);

    // Wall time: the cases take turns keystroke by keystroke, so a burst of load from elsewhere on
    // the machine falls on all of them alike. CPU time: each case alone, keystrokes back to back,
    // main-thread time per keystroke (it holds on a machine busy with other work).
    const queries = [];
    for (let round = 0; round < KEYSTROKES; round += 1) {
      for (const [, a, b] of CASES) queries.push(round % 2 ? b : a);
    }
    const { times: all } = await page.evaluate(typeAll, queries);
    console.log(`\nkeystroke in the page, ${KEYSTROKES} per case (input event → results committed, a frame painted between keys; load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores):`);
    let worstMedian = 0;
    let worstCpu = 0;
    for (const [index, [label, a, b]] of CASES.entries()) {
      const times = all.filter((_, i) => i % CASES.length === index);
      await page.evaluate(typeAll, ['zz', b]);
      const cpuBefore = await threadMs(cdp);
      await page.evaluate(([list]) => window.__typeAll(list, false), [Array.from({ length: 100 }, (_, i) => (i % 2 ? b : a))]);
      const cpu = ((await threadMs(cdp)) - cpuBefore) / 100;
      const { results } = await page.evaluate(typeAll, ['zz', a]);
      worstMedian = Math.max(worstMedian, median(times));
      worstCpu = Math.max(worstCpu, cpu);
      console.log(
        `  ${label.padEnd(46)} ${`"${a}"`.padEnd(12)} ${String(results).padStart(2)} results  median ${ms(median(times))}  p99 ${ms(percentile(times, 99))}  max ${ms(Math.max(...times))}  CPU ${ms(cpu)}`,
      );
    }

    // The same module alone, on the same lists, in the same page.
    await page.addScriptTag({ content: await searchModuleBundle() });
    await page.evaluate(async () => {
      const texts = await Promise.all(['/api/tasks', '/api/journal', '/api/milestones', '/api/checklist'].map((u) => fetch(u).then((r) => r.text())));
      window.__freshLists = () => {
        const [tasks, journal, milestones, checklist] = texts.map((t) => JSON.parse(t));
        return { tasks: { data: tasks, failed: false }, journal: { data: journal, failed: false }, milestones: { data: milestones, failed: false }, checklist: { data: checklist, failed: false } };
      };
    });
    const folds = [];
    const foldCpu = [];
    let records = 0;
    for (let i = 0; i < 9; i += 1) {
      await page.evaluate(() => {
        window.__unfolded = window.__freshLists(); // parsed apart: only the folding is timed
      });
      const cpuBefore = await threadMs(cdp);
      const fold = await page.evaluate(() => {
        const start = performance.now();
        const count = window.__searchRules.prepareSearchLists(window.__unfolded);
        return { ms: performance.now() - start, count };
      });
      foldCpu.push((await threadMs(cdp)) - cpuBefore);
      folds.push(fold.ms);
      records = fold.count;
    }
    console.log(`\nfolding the lists once: ${records} records, median ${ms(median(folds))} (CPU ${ms(median(foldCpu))}), max ${ms(Math.max(...folds))}`);
    await page.evaluate(() => {
      window.__lists = window.__freshLists();
      window.__searchRules.prepareSearchLists(window.__lists);
    });
    console.log('search alone (the module, same page, 500 runs per case; CPU = main-thread time per search):');
    for (const [label, a, b] of CASES) {
      const cpuBefore = await threadMs(cdp);
      const times = await page.evaluate(
        ({ a, b, repeat }) => {
          const times = [];
          for (let i = 0; i < repeat; i += 1) {
            const start = performance.now();
            window.__searchRules.searchAll(i % 2 ? b : a, window.__lists);
            times.push(performance.now() - start);
          }
          return times;
        },
        { a, b, repeat: 500 },
      );
      const cpu = ((await threadMs(cdp)) - cpuBefore) / 500;
      console.log(`  ${label.padEnd(46)} median ${ms(median(times))}  p99 ${ms(percentile(times, 99))}  CPU ${ms(cpu)}`);
    }
    console.log(
      `\nbudget: median under 5 ms per keystroke in every case — wall ${worstMedian < 5 ? 'met' : 'NOT met'} (worst median ${ms(worstMedian)}), ` +
        `CPU ${worstCpu < 5 ? 'met' : 'NOT met'} (worst ${ms(worstCpu)} per keystroke)`,
    );
  } finally {
    await browser.close();
    await service.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
