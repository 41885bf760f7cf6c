// The dossier editor with a report of 300,000 characters (about 100 pages) over twelve
// sections, in Chromium against the real service:
//  - opening /dossier (navigation → first section's editor ready),
//  - opening the largest section (click → its editor ready),
//  - typing 200 characters at its end,
//  - the page's PDF in Chromium, pending edits included (read back with pdftotext when present).
// For each of the first three, the main thread's tasks over 50 ms are listed twice: by wall time
// (what a long-task observer sees, stretched on a busy machine) and by the thread's own CPU time
// (from the browser's trace), with the CPU time per keystroke.
// Budgets: no task over 50 ms; the PDF under 5 s.
//
// Usage: node bench/dossier/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchChromium } from '../support/browser.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';
import { plainLength, reportSections } from './report.mjs';

const RUNS = Number(process.argv[2] ?? 3);
const TOTAL = 300_000;
const TYPED = 'Une phrase ajoutée en fin de section pour mesurer la frappe dans un long rapport. '.repeat(3).slice(0, 200);
const LONG_TASK_MS = 50;

const ms = (value) => `${value.toFixed(value < 10 ? 1 : 0)} ms`;

/** A project with the report, read back through the same import a project file uses. */
async function seed(service) {
  const sections = reportSections(TOTAL).map((s, i) => ({ id: i + 1, title: s.title, content: s.content, minChars: null, maxChars: null }));
  await service.call('POST', '/api/project-import', {
    formatVersion: 1,
    projet: { nom: 'Rapport long', candidat: 'Léa Apprentie', companyName: 'Atelier SA', dateDebut: '2026-03-02', dateFin: '2026-03-27' },
    documents: [{ id: 1, title: 'Dossier de projet TPI', type: 'rapport', status: 'draft', sections }],
  });
  const documents = await service.call('GET', '/api/documents');
  const report = await service.call('GET', `/api/documents/${documents[0].id}`);
  const total = report.sections.reduce((sum, s) => sum + plainLength(s.content), 0);
  const largest = report.sections.reduce((a, b) => (plainLength(b.content) > plainLength(a.content) ? b : a));
  return { total, largest: largest.title, largestLength: plainLength(largest.content) };
}

async function startTrace(cdp) {
  await cdp.send('Tracing.start', {
    categories: 'devtools.timeline,disabled-by-default-devtools.timeline',
    transferMode: 'ReturnAsStream',
  });
}

/** Top-level tasks of the page's main thread: wall and CPU durations in ms. */
async function stopTrace(cdp) {
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  const { stream } = await done;
  let data = '';
  for (;;) {
    const chunk = await cdp.send('IO.read', { handle: stream });
    data += chunk.data;
    if (chunk.eof) break;
  }
  await cdp.send('IO.close', { handle: stream });
  const parsed = JSON.parse(data);
  const events = Array.isArray(parsed) ? parsed : parsed.traceEvents;
  const mains = events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const tasks = [];
  for (const main of mains) {
    for (const e of events) {
      if (e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.name === 'RunTask') {
        const task = { wall: e.dur / 1000, cpu: (e.tdur ?? e.dur) / 1000 };
        if (task.cpu > LONG_TASK_MS) task.parts = partsOf(events, main, e);
        tasks.push(task);
      }
    }
  }
  return tasks;
}

/** What a long task spent its time on: its longest inner events, by CPU time. */
function partsOf(events, main, task) {
  const longest = new Map();
  for (const e of events) {
    if (e.pid !== main.pid || e.tid !== main.tid || e.ph !== 'X' || e === task) continue;
    if (e.ts < task.ts || e.ts + e.dur > task.ts + task.dur) continue;
    const data = e.args?.data ?? {};
    const name = [e.name, data.functionName, data.url ? String(data.url).split('/').pop() : ''].filter(Boolean).join(' ');
    longest.set(name, Math.max(longest.get(name) ?? 0, (e.tdur ?? e.dur) / 1000));
  }
  return [...longest].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([name, cpu]) => `${name} ${cpu.toFixed(0)}`).join(', ');
}

function summary(tasks) {
  const overWall = tasks.filter((t) => t.wall > LONG_TASK_MS).map((t) => Math.round(t.wall));
  const overCpu = tasks.filter((t) => t.cpu > LONG_TASK_MS).map((t) => Math.round(t.cpu));
  return {
    maxWall: Math.max(0, ...tasks.map((t) => t.wall)),
    maxCpu: Math.max(0, ...tasks.map((t) => t.cpu)),
    overWall,
    overCpu,
    cpuTotal: tasks.reduce((sum, t) => sum + t.cpu, 0),
    cpuLong: tasks.filter((t) => t.parts).map((t) => `${t.cpu.toFixed(0)} ms: ${t.parts}`),
  };
}

// Waits without querying the page's accessibility tree, which is costly on a page this large.
async function waitFor(page, predicate, arg) {
  await page.waitForFunction(predicate, arg, { polling: 100, timeout: 60_000 });
}

async function measureRun(browser, service, seeded, folder) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const result = {};

  // Opening the page: until the first section's editor stands and the page has settled.
  await startTrace(cdp);
  const start = Date.now();
  await page.goto(`${service.baseURL}/dossier`);
  await waitFor(page, () => document.querySelector('[data-section-card] [role="textbox"]') !== null);
  result.open = Date.now() - start;
  await page.waitForTimeout(1500);
  result.openTasks = summary(await stopTrace(cdp));

  // Opening the largest section.
  const header = page.locator('[data-section-card] > button', { hasText: seeded.largest });
  await startTrace(cdp);
  const clicked = Date.now();
  await header.click();
  await waitFor(page, (title) => document.querySelector(`[role="textbox"][aria-label="${title}"]`) !== null, seeded.largest);
  result.openSection = Date.now() - clicked;
  await page.waitForTimeout(1500);
  result.sectionTasks = summary(await stopTrace(cdp));

  // Typing at the end of it.
  await page.evaluate((title) => {
    const area = document.querySelector(`[role="textbox"][aria-label="${title}"]`);
    area.focus();
    const range = document.createRange();
    range.selectNodeContents(area.lastElementChild);
    range.collapse(false);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  }, seeded.largest);
  await page.waitForTimeout(500);
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await startTrace(cdp);
  const before = await metrics();
  const typing = Date.now();
  await page.keyboard.type(TYPED, { delay: 30 });
  result.typing = Date.now() - typing;
  const after = await metrics();
  await page.waitForTimeout(1500);
  result.typingTasks = summary(await stopTrace(cdp));
  result.cpuPerKey = ((after.TaskDuration - before.TaskDuration) * 1000) / TYPED.length;
  result.scriptPerKey = ((after.ScriptDuration - before.ScriptDuration) * 1000) / TYPED.length;
  result.layoutPerKey = ((after.LayoutDuration - before.LayoutDuration + after.RecalcStyleDuration - before.RecalcStyleDuration) * 1000) / TYPED.length;
  result.banner = await page.evaluate(() => document.querySelector('[data-unsaved-banner]')?.textContent ?? '');

  // The page's PDF, the edit not saved yet.
  const pdf = path.join(folder, `dossier-${Date.now()}.pdf`);
  const printing = Date.now();
  await page.pdf({ path: pdf, format: 'A4' });
  result.pdf = Date.now() - printing;
  try {
    const text = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8', maxBuffer: 64 << 20 }).replace(/\s+/g, ' ');
    result.pdfHasEdit = text.includes(TYPED.trim().slice(-40));
    result.pdfPages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))?.[1] ?? 0);
  } catch {
    result.pdfHasEdit = null;
  }
  await context.close();
  return result;
}

function line(label, runs, pick) {
  const values = runs.map(pick);
  return `${label.padEnd(34)} median ${ms(median(values))}   runs ${values.map(ms).join(', ')}`;
}

function tasksLine(label, runs, pick) {
  const s = runs.map(pick);
  const detail = s.flatMap((x) => x.cpuLong).map((text) => `\n      CPU-long task ${text}`).join('');
  return `${label.padEnd(34)} max task wall ${s.map((x) => ms(x.maxWall)).join(' / ')}; CPU ${s.map((x) => ms(x.maxCpu)).join(' / ')}; over 50 ms wall [${s.map((x) => x.overWall.join(' ')).join(' | ')}], CPU [${s.map((x) => x.overCpu.join(' ')).join(' | ')}]${detail}`;
}

const service = await startService();
const browser = await launchChromium();
const folder = mkdtempSync(path.join(tmpdir(), 'orvane-bench-dossier-'));
try {
  const seeded = await seed(service);
  console.log(`report: ${seeded.total} characters; largest section "${seeded.largest}" ${seeded.largestLength} characters`);
  const runs = [];
  for (let i = 0; i < RUNS; i += 1) runs.push(await measureRun(browser, service, seeded, folder));
  console.log(line('open /dossier (wall)', runs, (r) => r.open));
  console.log(tasksLine('  tasks', runs, (r) => r.openTasks));
  console.log(line('open the largest section (wall)', runs, (r) => r.openSection));
  console.log(tasksLine('  tasks', runs, (r) => r.sectionTasks));
  console.log(line('type 200 characters (wall)', runs, (r) => r.typing));
  console.log(tasksLine('  tasks', runs, (r) => r.typingTasks));
  console.log(line('  main-thread CPU per keystroke', runs, (r) => r.cpuPerKey));
  console.log(line('    of which script', runs, (r) => r.scriptPerKey));
  console.log(line('    of which style and layout', runs, (r) => r.layoutPerKey));
  console.log(line('page PDF (budget 5 s)', runs, (r) => r.pdf));
  console.log(`  PDF pages ${runs.map((r) => r.pdfPages).join(', ')}; typed text in the PDF: ${runs.map((r) => r.pdfHasEdit).join(', ')}; banner "${runs[0].banner}"`);
} finally {
  await browser.close();
  await service.stop();
  rmSync(folder, { recursive: true, force: true });
}
