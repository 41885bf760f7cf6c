// Kanban board and dashboard with 1,000 tasks over 20 sections (with dependencies), in Chromium
// against the real service:
//  - board render: the task list held back until the rest of the page is ready, then the time
//    from its arrival to the painted board (wall and main-thread CPU time);
//  - frames during a pointer drag of a card across the four columns and back: intervals
//    between animation frames, long animation frames, and main-thread CPU time per frame;
//  - dashboard render: the same hold on the task list, then arrival → painted figures;
//  - the service's Kanban PDF of the 1,000 tasks (GET /api/tasks/export-kanban-pdf).
// CPU times are thread time, so they hold on a busy machine where wall times stretch.
// Budgets: board under 300 ms, drag frames under 16.7 ms, dashboard under 200 ms, PDF under 1 s.
//
// Usage: node bench/kanban/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { launchChromium } from '../support/browser.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';
import { projectWindow, random, WORDS } from '../support/seed.mjs';

const RUNS = Number(process.argv[2] ?? 5);
const TASKS = 1000;
const SECTION_COUNT = 20;
const HERMES = ['initialisation', 'conception', 'realisation', 'deploiement', 'cloture'];
const STATUSES = ['todo', 'in_progress', 'blocked', 'done'];
const PRIORITIES = ['low', 'medium', 'high', 'critical'];

const ms = (value) => `${value.toFixed(1)} ms`;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function inBatches(items, size, send) {
  const results = [];
  for (let i = 0; i < items.length; i += size) results.push(...(await Promise.all(items.slice(i, i + size).map(send))));
  return results;
}

/** Reports what an optional endpoint answered instead of failing the whole run. */
async function optional(what, action) {
  try {
    return await action();
  } catch (error) {
    console.log(`${what}: not available (${String(error.message).split('\n')[0].slice(0, 120)})`);
    return null;
  }
}

async function seed(service) {
  const next = random(16);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const { startDate, endDate, days } = projectWindow();
  await service.call('PUT', '/api/project-settings', {
    projectName: 'Plan de mesure',
    candidateName: 'Léa Apprentie',
    companyName: 'Orvane SA',
    startDate,
    endDate,
    excludedDays: [0, 6],
    methodology: 'hermes',
    workingHours: null,
    journalStartTimePrefill: 'auto',
    sendWeeklyDigest: false,
  });
  for (let i = 0; i < SECTION_COUNT; i += 1) {
    await service.call('POST', '/api/sections', { name: `Section ${i + 1} — ${WORDS[i % WORDS.length]}`, phase: HERMES[Math.floor((i * HERMES.length) / SECTION_COUNT)] });
  }
  const sections = await service.call('GET', '/api/sections');
  const bodies = [];
  for (let i = 0; i < TASKS; i += 1) {
    const first = Math.floor(next() * (days.length - 3));
    const status = pick(STATUSES);
    bodies.push({
      title: `${pick(WORDS)} ${pick(WORDS).toLowerCase()} ${i + 1}${next() < 0.3 ? ` — ${pick(WORDS).toLowerCase()} détaillée et vérifiée` : ''}`,
      sectionId: sections[i % SECTION_COUNT].id,
      status,
      priority: pick(PRIORITIES),
      startDate: days[first],
      endDate: days[first + Math.floor(next() * 3)],
      startTime: null,
      estimatedMinutes: 30 + Math.floor(next() * 16) * 30,
      progress: status === 'done' ? 100 : Math.floor(next() * 10) * 10,
      assignee: null,
      isMilestone: false,
      isRecurring: false,
      recurrenceRule: null,
    });
  }
  const created = await inBatches(bodies, 16, (body) => service.call('POST', '/api/tasks', body));
  const ids = created.map((task) => task.id);
  // About a third of the tasks wait for an earlier one: no cycle can form.
  const links = [];
  for (let i = 1; i < ids.length; i += 1) {
    if (next() < 0.35) links.push({ taskId: ids[i], dependsOnTaskId: ids[Math.floor(next() * i)] });
  }
  await inBatches(links, 16, (link) => service.call('POST', '/api/task-dependencies', link));
  const journal = await optional('journal', async () => {
    const entries = days.slice(0, 40).map((date, i) => ({
      date,
      content: `Travail du jour ${i + 1} : analyse, développement et tests.`,
      durationMinutes: 240 + (i % 5) * 30,
      startTime: '08:00',
      phase: null,
      difficulties: null,
      problems: null,
      solutions: null,
      nextSteps: null,
      helpReceived: null,
      visaChecked: false,
      visaDate: null,
    }));
    await inBatches(entries, 8, (entry) => service.call('POST', '/api/journal', entry));
    return entries.length;
  });
  return { tasks: ids.length, links: links.length, journal, startDate, endDate };
}

// Records, in the page, when the watched element last changed and when the frame after that change was painted.
function installRenderProbe() {
  const probe = { lastChange: 0, painted: 0, selector: '' };
  window.__renderProbe = probe;
  new MutationObserver(() => {
    if (!probe.selector || !document.querySelector(probe.selector)) return;
    probe.lastChange = performance.now();
    const seen = probe.lastChange;
    requestAnimationFrame(() =>
      setTimeout(() => {
        if (probe.lastChange === seen) probe.painted = performance.now();
      }, 0),
    );
  }).observe(document, { subtree: true, childList: true, attributes: true });
}

async function threadMetrics(cdp) {
  return Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
}

async function newMeasuredPage(context, selector) {
  const page = await context.newPage();
  await page.addInitScript(installRenderProbe);
  await page.addInitScript((watched) => {
    window.__watched = watched;
  }, selector);
  await page.addInitScript(() => {
    window.__renderProbe.selector = window.__watched;
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  return { page, cdp };
}

async function waitForSettled(page) {
  const deadline = Date.now() + 60_000;
  while (!(await page.evaluate(() => window.__renderProbe.painted > 0))) {
    if (Date.now() > deadline) throw new Error('the page was never drawn');
    await page.waitForTimeout(250);
  }
  await page.waitForTimeout(1200);
}

/**
 * Until the service answers the journal and the checklist, the page is given lists of the
 * same size from here, so that the dashboard is measured with its figures, not its error.
 */
async function standInLists(page, { startDate }) {
  const journal = Array.from({ length: 40 }, (_, i) => ({ id: i + 1, date: startDate, content: `Entrée ${i + 1}`, durationMinutes: 240 + (i % 5) * 30 }));
  const checklist = Array.from({ length: 7 }, (_, i) => ({ id: i + 1, label: `Livrable ${i + 1}`, description: null, status: 'todo', isDone: i < 3, plannedDate: null, actualDate: null }));
  await page.route(/\/api\/journal$/, (route) => route.fulfill({ json: journal }));
  await page.route(/\/api\/checklist$/, (route) => route.fulfill({ json: checklist }));
}

/** Holds the task list until the rest of the page is ready, then measures the render it starts. */
async function measureRenderAfterTasks(context, url, selector, prepare) {
  const { page, cdp } = await newMeasuredPage(context, selector);
  if (prepare) await prepare(page);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(/\/api\/tasks$/, async (route) => {
    await held;
    await route.continue();
  });
  const requested = page.waitForRequest(/\/api\/tasks$/, { timeout: 60_000 });
  const navigation = page.goto(url);
  await requested;
  await page.waitForLoadState('load');
  await page.waitForTimeout(1500);
  await page.evaluate(() => window.__renderProbe.painted);
  const before = await threadMetrics(cdp);
  const start = await page.evaluate(() => performance.now());
  release();
  await navigation;
  await waitForSettled(page);
  const after = await threadMetrics(cdp);
  const painted = await page.evaluate(() => window.__renderProbe.painted);
  const count = await page.evaluate((s) => document.querySelectorAll(s.split(',')[0]).length, selector);
  await page.close();
  return {
    wall: painted - start,
    cpu: (after.ThreadTime - before.ThreadTime) * 1000,
    script: (after.ScriptDuration - before.ScriptDuration) * 1000,
    layout: (after.LayoutDuration - before.LayoutDuration + after.RecalcStyleDuration - before.RecalcStyleDuration) * 1000,
    count,
  };
}

/** Drags the first card of "À faire" by its handle to "Terminé" and back, then cancels with Escape. */
async function measureDrag(context, baseURL) {
  const { page, cdp } = await newMeasuredPage(context, '[data-task-card]');
  await page.goto(`${baseURL}/kanban`);
  await waitForSettled(page);
  const handle = page.locator('[data-kanban-column="todo"] [data-drag-handle]').first();
  const from = await handle.boundingBox();
  const columns = {};
  for (const status of STATUSES) columns[status] = await page.locator(`[data-kanban-column="${status}"] header`).boundingBox();
  const y = from.y + 200;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 20, from.y + 20, { steps: 4 });
  await page.waitForTimeout(300);

  await page.evaluate(() => {
    const sample = { stamps: [], long: [] };
    window.__dragSample = sample;
    const step = (time) => {
      sample.stamps.push(time);
      if (!sample.stop) requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
    try {
      sample.observer = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) sample.long.push(entry.duration);
      });
      sample.observer.observe({ type: 'long-animation-frame' });
    } catch {
      // Older engines: frame intervals only.
    }
  });
  // Thread time of every main-thread task during the drag: what a frame costs, however busy the machine.
  await context.browser().startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  const before = await threadMetrics(cdp);
  const path = [columns.in_progress, columns.blocked, columns.done, columns.blocked, columns.in_progress, columns.todo];
  let x = from.x + 20;
  for (const target of path) {
    const toX = target.x + target.width / 2;
    await page.mouse.move(toX, y, { steps: Math.max(8, Math.round(Math.abs(toX - x) / 12)) });
    x = toX;
  }
  const after = await threadMetrics(cdp);
  const trace = JSON.parse((await context.browser().stopTracing()).toString('utf8'));
  const events = trace.traceEvents ?? trace;
  const mainThreads = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const taskTimes = events
    .filter((e) => e.name === 'RunTask' && e.tdur && mainThreads.has(`${e.pid}:${e.tid}`))
    .map((e) => e.tdur / 1000);
  const sample = await page.evaluate(() => {
    const s = window.__dragSample;
    s.stop = true;
    s.observer?.disconnect();
    return { stamps: s.stamps, long: s.long };
  });
  const overlay = await page.locator('[data-drag-overlay]').count();
  await page.keyboard.press('Escape');
  await page.mouse.up();
  await page.close();
  const intervals = sample.stamps.slice(1).map((t, i) => t - sample.stamps[i]);
  return {
    frames: intervals.length,
    intervalMedian: median(intervals),
    intervalP95: percentile(intervals, 95),
    intervalMax: Math.max(...intervals),
    slowFrames: intervals.filter((v) => v > 16.7 * 1.5).length,
    longFrames: sample.long.length,
    longestFrame: sample.long.length ? Math.max(...sample.long) : 0,
    longestTaskCpu: Math.max(...taskTimes),
    tasksOverFrame: taskTimes.filter((t) => t > 16.7).length,
    busyPerFrame: ((after.ThreadTime - before.ThreadTime) * 1000) / Math.max(1, intervals.length),
    scriptPerFrame: ((after.ScriptDuration - before.ScriptDuration) * 1000) / Math.max(1, intervals.length),
    overlay,
  };
}

async function measurePdf(service, runs) {
  const times = [];
  let size = 0;
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    const response = await fetch(`${service.baseURL}/api/tasks/export-kanban-pdf`, { headers: { Cookie: `orvane_desktop=${service.secret}` } });
    const body = Buffer.from(await response.arrayBuffer());
    if (!response.ok) throw new Error(`${response.status} ${body.toString('utf8').slice(0, 120)}`);
    times.push(performance.now() - start);
    size = body.length;
  }
  return { median: median(times), max: Math.max(...times), size };
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const seeded = await seed(service);
    console.log(`plan: ${seeded.tasks} tasks over ${SECTION_COUNT} sections, ${seeded.links} dependencies, journal ${seeded.journal ?? 'not stored'} entries (${seeded.startDate} → ${seeded.endDate})`);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH' });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);

    // Warm-up: scripts cached, service and browser warm, as on a second visit.
    await measureRenderAfterTasks(context, `${service.baseURL}/kanban`, '[data-task-card]');

    const boards = [];
    const drags = [];
    const dashboards = [];
    for (let run = 0; run < RUNS; run += 1) {
      boards.push(await measureRenderAfterTasks(context, `${service.baseURL}/kanban`, '[data-task-card]'));
      drags.push(await measureDrag(context, service.baseURL));
      dashboards.push(
        await measureRenderAfterTasks(
          context,
          `${service.baseURL}/dashboard`,
          '#dashboard-kpi-cards, [data-dashboard-page] [role="alert"]',
          seeded.journal === null ? (page) => standInLists(page, seeded) : undefined,
        ),
      );
    }
    const med = (list, key) => median(list.map((item) => item[key]));
    console.log(`\nmedians over ${RUNS} runs`);
    console.log(
      `board render, tasks received → painted board (${boards[0].count} cards): ${ms(med(boards, 'wall'))} wall, ` +
        `${ms(med(boards, 'cpu'))} main-thread CPU (script ${ms(med(boards, 'script'))}, style+layout ${ms(med(boards, 'layout'))})  (budget 300 ms)`,
    );
    console.log(
      `pointer drag across the columns (${drags[0].frames} frames, overlay shown: ${drags[0].overlay > 0}): frame interval median ${ms(med(drags, 'intervalMedian'))}, ` +
        `p95 ${ms(med(drags, 'intervalP95'))}, max ${ms(med(drags, 'intervalMax'))}, slow frames (>25 ms) ${med(drags, 'slowFrames')}, ` +
        `long animation frames (>50 ms) ${med(drags, 'longFrames')} (longest ${ms(med(drags, 'longestFrame'))}); ` +
        `main-thread CPU per frame ${ms(med(drags, 'busyPerFrame'))} (script ${ms(med(drags, 'scriptPerFrame'))}), ` +
        `longest main-thread task ${ms(med(drags, 'longestTaskCpu'))} CPU, tasks over 16.7 ms CPU ${med(drags, 'tasksOverFrame')}  (budget 16.7 ms)`,
    );
    const dashboardShown = dashboards[0].count > 0;
    console.log(
      `dashboard render, tasks received → painted figures${dashboardShown ? '' : ' (error state: a list is missing)'}` +
        `${seeded.journal === null ? ' (journal and checklist given by the benchmark: the service has no such endpoints yet)' : ''}: ` +
        `${ms(med(dashboards, 'wall'))} wall, ${ms(med(dashboards, 'cpu'))} main-thread CPU (script ${ms(med(dashboards, 'script'))}, ` +
        `style+layout ${ms(med(dashboards, 'layout'))})  (budget 200 ms)`,
    );
    const pdf = await optional('Kanban PDF', () => measurePdf(service, RUNS));
    if (pdf) console.log(`Kanban PDF of ${seeded.tasks} tasks: median ${ms(pdf.median)}, worst ${ms(pdf.max)}, ${Math.round(pdf.size / 1024)} KB  (budget 1 s)`);
  } finally {
    await browser.close();
    await service.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
