// The journal page with 2,000 realistic entries, in Chromium against the real service:
//  - the history's render: the journal's answer is held until the rest of the page is ready,
//    then timed from its release to the first frame painted with the cards (wall and main-thread
//    CPU time); budget 300 ms,
//  - how many cards the page holds (only those near the viewport are in the DOM), also while
//    scrolling through the whole history, with the frame intervals of that scroll,
//  - the exports as the user sees them: click → file saved, for the standard PDF, the JSON file
//    and, time-stamped by a loopback authority, the official PDF; budget 3 s per PDF.
// The service half (list, import, JSON export) is measured by service-journal.py beside this file.
//
// Usage: node bench/journal/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, renameSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchChromium } from '../support/browser.mjs';
import { dateKey, random } from '../support/seed.mjs';
import { repoRoot, startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';

const RUNS = Number(process.argv[2] ?? 7);
const ENTRY_COUNT = 2000;
const ms = (value) => `${value.toFixed(1)} ms`;

const PHASES = ['initialisation', 'conception', 'realisation', 'deploiement', 'cloture', null];
const TASKS = ["l'analyse du cahier des charges", "les maquettes de l'interface", 'le modèle de données', "l'écran de saisie des stocks",
  "les tests d'intégration", 'la documentation technique', 'la revue de code avec le formateur', 'le déploiement sur le serveur de test'];
const DETAILS = ['Les règles de calcul ont été validées avec le chef de projet.',
  'Plusieurs cas limites ont été ajoutés aux tests (dates, accents, montants négatifs).',
  "La structure du rapport suit maintenant le canevas de l'école.",
  'Le serveur de test a été réinstallé après une mise à jour manquée.'];

/** About eight blocks a working day over a year, ending today, with texts of the lengths people write. */
function realisticEntries(count) {
  const next = random(15);
  const days = [];
  for (let d = new Date(); days.length < Math.ceil(count / 8); d = new Date(d.getFullYear(), d.getMonth(), d.getDate() - 1)) {
    if (d.getDay() !== 0 && d.getDay() !== 6) days.push(dateKey(d));
  }
  return Array.from({ length: count }, (_, i) => {
    const block = i % 8;
    const hour = 7 + block + (block >= 4 ? 1 : 0);
    return {
      date: days[Math.floor(i / 8)],
      content: `Travail sur ${TASKS[i % TASKS.length]}. ${DETAILS.slice(0, 1 + Math.floor(next() * DETAILS.length)).join(' ')}`,
      durationMinutes: [45, 60, 30, 90, 50, 75, 40, 55][block],
      startTime: i % 6 ? `${String(hour).padStart(2, '0')}:${String((i * 5) % 60).padStart(2, '0')}` : null,
      phase: PHASES[i % PHASES.length],
      difficulties: i % 7 === 0 ? "Dépendance à l'équipe réseau pour l'accès au serveur." : null,
      problems: i % 11 === 0 ? 'Échec de la compilation après la mise à jour de la bibliothèque.' : null,
      solutions: i % 11 === 0 ? 'Version de la bibliothèque fixée et cache vidé.' : null,
      nextSteps: block === 7 ? `Continuer ${TASKS[(i + 1) % TASKS.length]} demain.` : null,
      helpReceived: i % 13 === 0 ? 'Formateur : relecture du plan (30 min).' : null,
      visaChecked: i % 40 === 0,
      visaDate: null,
    };
  });
}

// The loopback authority of the service tests, built from its sources as the journeys do.
async function startTsaResponder() {
  const testsDir = path.join(repoRoot, 'service', 'tests');
  const sources = [path.join(testsDir, 'support', 'tsa_responder_main.cpp'), path.join(testsDir, 'support', 'tsa_responder.hpp')];
  if (!sources.every(existsSync)) return null;
  let binary = process.env.TSA_RESPONDER_BIN;
  if (!binary) {
    const hash = createHash('sha256');
    for (const file of sources) hash.update(readFileSync(file));
    binary = path.join(tmpdir(), `orvane-tsa-responder-${hash.digest('hex').slice(0, 16)}`);
    if (!existsSync(binary)) {
      execFileSync('c++', ['-std=c++20', '-O1', '-I', testsDir, sources[0], '-o', `${binary}.${process.pid}`, '-lcrypto', '-lpthread']);
      renameSync(`${binary}.${process.pid}`, binary);
    }
  }
  const dir = await mkdtemp(path.join(tmpdir(), 'orvane-bench-tsa-'));
  const child = spawn(binary, [dir], { stdio: ['pipe', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /URL=(\S+)\n/.exec(text);
      if (match) resolve(match[1]);
    });
    child.once('exit', () => reject(new Error('tsa-responder ended')));
  });
  return { url, async stop() { child.kill('SIGKILL'); await rm(dir, { recursive: true, force: true }); } };
}

// Records, in the page, when the history last changed and when the frame after it was painted.
function installHistoryProbe() {
  const probe = { lastChange: 0, painted: 0, answered: 0 };
  window.__journalProbe = probe;
  // The clock starts when the journal's answer reaches the page (its headers; the body's transfer counts in).
  const fetchOriginal = window.fetch;
  window.fetch = async (...args) => {
    const response = await fetchOriginal(...args);
    if (/\/api\/journal$/.test(String(args[0]))) probe.answered = performance.now();
    return response;
  };
  new MutationObserver(() => {
    if (!document.querySelector('[data-testid="journal-entry"]')) return;
    probe.lastChange = performance.now();
    const seen = probe.lastChange;
    requestAnimationFrame(() => setTimeout(() => {
      if (probe.lastChange === seen) probe.painted = performance.now();
    }, 0));
  }).observe(document, { subtree: true, childList: true });
}

async function threadTime(cdp) {
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  return { thread: metrics.ThreadTime * 1000, script: metrics.ScriptDuration * 1000 };
}

async function measureHistory(context, baseURL) {
  const page = await context.newPage();
  await page.addInitScript(installHistoryProbe);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(/\/api\/journal$/, async (route) => {
    await held;
    await route.continue();
  });
  const requested = page.waitForRequest(/\/api\/journal$/, { timeout: 60_000 });
  const navigation = page.goto(`${baseURL}/journal`);
  await requested;
  await page.waitForLoadState('load');
  await page.waitForTimeout(1500);
  await page.evaluate(() => window.__journalProbe.painted);
  const before = await threadTime(cdp);
  release();
  await navigation;
  const deadline = Date.now() + 60_000;
  while (!(await page.evaluate(() => window.__journalProbe.painted > 0))) {
    if (Date.now() > deadline) throw new Error('the history was never drawn');
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(1000);
  const after = await threadTime(cdp);
  const { painted, answered: start } = await page.evaluate(() => window.__journalProbe);
  const cards = await page.locator('[data-testid="journal-entry"]').count();
  return { page, cdp, wall: painted - start, cpu: after.thread - before.thread, script: after.script - before.script, cards };
}

async function measureScroll(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const stamps = [];
    let maxCards = 0;
    const step = (time) => {
      stamps.push(time);
      maxCards = Math.max(maxCards, document.querySelectorAll('[data-testid="journal-entry"]').length);
      const atEnd = window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 2;
      if (atEnd || stamps.length > 3000) {
        resolve({ stamps, maxCards, height: document.documentElement.scrollHeight, last: document.querySelectorAll('[data-testid="journal-entry"]').length });
        return;
      }
      window.scrollBy(0, 400);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }));
}

async function timeExport(page, label) {
  const started = Date.now();
  const download = page.waitForEvent('download', { timeout: 120_000 });
  await page.locator('#journal-exports').getByRole('button', { name: label }).click();
  const file = await download;
  await file.path();
  return { ms: Date.now() - started, name: file.suggestedFilename() };
}

async function main() {
  const tsa = await startTsaResponder();
  const service = await startService(tsa ? { TSA_URL: tsa.url } : {});
  const browser = await launchChromium();
  try {
    await service.call('PUT', '/api/project-settings', {
      projectName: 'Gestion des stocks', candidateName: 'Léa Apprentie', companyName: 'Atelier SA',
      startDate: '2026-03-02', endDate: '2026-03-27', methodology: 'hermes',
    });
    const imported = await service.call('POST', '/api/journal/import-json', realisticEntries(ENTRY_COUNT));
    console.log(`journal: ${imported.imported} entries`);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH', acceptDownloads: true });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);

    (await measureHistory(context, service.baseURL)).page.close(); // warm-up: scripts cached
    const runs = [];
    for (let run = 0; run < RUNS; run += 1) {
      const result = await measureHistory(context, service.baseURL);
      runs.push(result);
      if (run < RUNS - 1) await result.page.close();
    }
    const { page, cdp } = runs[runs.length - 1];
    console.log(`history painted after the journal's answer: median ${ms(median(runs.map((r) => r.wall)))}, worst ${ms(Math.max(...runs.map((r) => r.wall)))} (budget 300 ms)`);
    console.log(`  main-thread CPU: median ${ms(median(runs.map((r) => r.cpu)))}, script ${ms(median(runs.map((r) => r.script)))}`);
    console.log(`  cards in the DOM after the first paint: ${runs[0].cards} of ${ENTRY_COUNT}`);

    const beforeScroll = await threadTime(cdp);
    const scroll = await measureScroll(page);
    const afterScroll = await threadTime(cdp);
    const intervals = scroll.stamps.slice(1).map((t, i) => t - scroll.stamps[i]);
    console.log(`scroll to the end (${scroll.height} px, 400 px a frame): frame interval median ${ms(median(intervals))}, worst ${ms(Math.max(...intervals))}, main-thread CPU ${ms((afterScroll.thread - beforeScroll.thread) / intervals.length)} a frame; at most ${scroll.maxCards} cards in the DOM, ${scroll.last} at the end`);

    await page.evaluate(() => window.scrollTo(0, 0));
    for (const label of ['Export standard', 'Export JSON', ...(tsa ? ['Export officiel'] : [])]) {
      const times = [];
      let name = '';
      for (let run = 0; run < 3; run += 1) {
        const result = await timeExport(page, label);
        times.push(result.ms);
        name = result.name;
      }
      console.log(`${label} (${name}), click → file saved: median ${median(times)} ms, worst ${Math.max(...times)} ms${label === 'Export JSON' ? '' : ' (budget 3 s)'}`);
    }
    if (!tsa) console.log('Export officiel: not measured (no loopback authority in this tree)');
  } finally {
    await browser.close();
    await service.stop();
    await tsa?.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
