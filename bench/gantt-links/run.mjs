// Dependencies on a large plan: 1,000 tasks over 60 working days with 2,000 links.
//  - drawing a link in Chromium against the real service (day zoom): the knob is pressed, then the
//    pointer sweeps over the chart one move per animation frame; frame intervals (median, p95, worst)
//    and main-thread CPU time per frame, and whether the bars' layer changed at all during the drag,
//  - how many arrows are in the DOM (only those near the drawn part of the chart should be),
//  - the critical path of the same plan computed in Node with the web UI's own module (median of runs).
// CPU times are thread time, so they hold on a busy machine where wall times stretch.
// Budgets: frames under 16.7 ms, critical path under 10 ms.
//
// Usage: node bench/gantt-links/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { launchChromium } from '../support/browser.mjs';
import { projectWindow, random, seedLargePlan } from '../support/seed.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webRoot = path.resolve(here, '..', '..', 'web');
const RUNS = Number(process.argv[2] ?? 5);
const LINKS = 2000;
const FRAMES = 240;
/** Short tasks added on one day, in a section at the top of the chart, for the drag to start from and cross. */
const TARGETS = 12;
const TARGET_DAY = 30;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const ms = (value) => `${value.toFixed(2)} ms`;

/**
 * `count` links between distinct tasks, always from an earlier task of the list to a later one
 * (so they never form a cycle), mostly between tasks close in the list, from a fixed seed.
 */
export function linkPairs(ids, count, seed = 11) {
  const next = random(seed);
  const pairs = new Set();
  const links = [];
  while (links.length < count) {
    const from = Math.floor(next() * (ids.length - 1));
    const to = Math.min(ids.length - 1, from + 1 + Math.floor(next() * 40));
    const key = `${from}>${to}`;
    if (pairs.has(key)) continue;
    pairs.add(key);
    links.push({ dependsOnTaskId: ids[from], taskId: ids[to] });
  }
  return links;
}

async function inBatches(items, size, send) {
  for (let i = 0; i < items.length; i += size) await Promise.all(items.slice(i, i + size).map(send));
}

async function threadMetrics(cdp) {
  return Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
}

async function measureLinkDrag(page, cdp) {
  // A task bar well inside the view, with room to its right for the sweep.
  const source = await page.evaluate(() => {
    const frame = document.querySelector('[data-gantt-frame]');
    const view = frame.getBoundingClientRect();
    for (const bar of document.querySelectorAll('[data-layer="bars"] [data-bar]')) {
      if (!bar.querySelector('[data-link-knob]')) continue;
      const box = bar.getBoundingClientRect();
      const x = Math.max(box.left, view.left + 440) + 10;
      if (x < Math.min(box.right, view.right - 60) && box.top > view.top + 90 && box.bottom < view.bottom - 20) {
        return { id: bar.getAttribute('data-bar'), x, y: box.top + box.height / 2 };
      }
    }
    return null;
  });
  if (!source) throw new Error('no task bar in view to draw a link from');
  await page.mouse.move(source.x, source.y);
  const knob = await page.locator(`[data-layer="bars"] [data-bar="${source.id}"] [data-link-knob]`).boundingBox();
  await page.mouse.move(knob.x + knob.width / 2, knob.y + knob.height / 2);
  await page.mouse.down();
  await page.waitForTimeout(200);
  const before = await threadMetrics(cdp);
  const sample = await page.evaluate(
    ({ frames, startX, startY }) =>
      new Promise((resolve) => {
        const frame = document.querySelector('[data-gantt-frame]');
        const view = frame.getBoundingClientRect();
        const bars = document.querySelector('[data-layer="bars"]');
        let barMutations = 0;
        const watcher = new MutationObserver((records) => (barMutations += records.length));
        watcher.observe(bars, { subtree: true, childList: true, attributes: true, characterData: true });
        const stamps = [];
        const hovered = new Set();
        const step = (time) => {
          stamps.push(time);
          const layer = document.querySelector('[data-layer="link-drag"]');
          const over = layer?.getAttribute('data-hovered-task');
          if (over) hovered.add(over);
          if (stamps.length > frames) {
            watcher.disconnect();
            resolve({ stamps, barMutations, hovered: hovered.size, dragShown: !!layer });
            return;
          }
          // Along each row of the short tasks in turn (20 frames a row), then across the rows below.
          const k = stamps.length;
          const left = view.left + 440;
          const row = Math.floor(k / 20) % 16;
          const x = left + (k % 20) * Math.max(10, (view.right - left - 20) / 20);
          const y = view.top + 70 + 36 + 8 + 20 + row * 56;
          window.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y, pointerId: window.__linkPointerId ?? 1, bubbles: true }));
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    { frames: FRAMES, startX: knob.x, startY: knob.y },
  );
  const after = await threadMetrics(cdp);
  await page.keyboard.press('Escape');
  await page.mouse.up();
  const intervals = sample.stamps.slice(1).map((t, i) => t - sample.stamps[i]);
  return {
    intervalMedian: median(intervals),
    intervalP95: percentile(intervals, 95),
    intervalMax: Math.max(...intervals),
    busyPerFrame: ((after.ThreadTime - before.ThreadTime) * 1000) / intervals.length,
    scriptPerFrame: ((after.ScriptDuration - before.ScriptDuration) * 1000) / intervals.length,
    barMutations: sample.barMutations,
    hoveredBars: sample.hovered,
    dragShown: sample.dragShown,
  };
}

async function arrowsInDom(page) {
  const counts = [];
  for (const fraction of [0, 0.5, 1]) {
    await page.evaluate((f) => {
      const frame = document.querySelector('[data-gantt-frame]');
      frame.scrollTo({ left: f * (frame.scrollWidth - frame.clientWidth), top: f * (frame.scrollHeight - frame.clientHeight) });
    }, fraction);
    await page.waitForTimeout(500);
    counts.push(await page.evaluate(() => document.querySelectorAll('[data-arrow]').length));
  }
  return counts;
}

async function criticalPathInNode(tasks, dependencies) {
  const require = createRequire(path.join(webRoot, 'package.json'));
  const { createServer } = require('vite');
  const server = await createServer({ root: webRoot, configFile: false, logLevel: 'error', server: { middlewareMode: true, hmr: false }, appType: 'custom' });
  try {
    const { computeCriticalPath } = await server.ssrLoadModule('/planning/gantt/critical-path.ts');
    const result = computeCriticalPath(tasks, dependencies);
    const times = [];
    for (let run = 0; run < 200; run += 1) {
      const start = performance.now();
      computeCriticalPath(tasks, dependencies);
      times.push(performance.now() - start);
    }
    return { median: median(times), worst: Math.max(...times), critical: result.critical.size, length: result.projectLength };
  } finally {
    await server.close();
  }
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const seeded = await seedLargePlan(service);
    // Day zoom shows a few hours of one day: the drag happens among short tasks on one day, seen at once.
    const { days } = projectWindow();
    // Their own section, moved to the top of the list.
    const before = await service.call('GET', '/api/sections');
    await service.call('POST', '/api/sections', { name: 'Cibles', phase: null });
    const targetSection = (await service.call('GET', '/api/sections')).find((section) => section.name === 'Cibles');
    await service.call('PUT', `/api/sections/${targetSection.id}`, { order: 0 });
    for (const [index, section] of before.entries()) await service.call('PUT', `/api/sections/${section.id}`, { order: index + 1 });
    for (let i = 0; i < TARGETS; i += 1) {
      const minute = 7 * 60 + i * 10;
      await service.call('POST', '/api/tasks', {
        title: `Cible ${i + 1}`, sectionId: targetSection.id, status: 'todo', priority: 'medium', progress: 0, assignee: null,
        isMilestone: false, isRecurring: false, recurrenceRule: null, order: 0,
        startDate: days[TARGET_DAY], endDate: days[TARGET_DAY],
        startTime: `${String(Math.floor(minute / 60)).padStart(2, '0')}:${String(minute % 60).padStart(2, '0')}`, estimatedMinutes: 30,
      });
    }
    const tasks = await service.call('GET', '/api/tasks');
    const ids = tasks.filter((t) => !t.isRecurring).map((t) => t.id).sort((a, b) => a - b);
    const links = linkPairs(ids, LINKS);
    await inBatches(links, 16, (link) => service.call('POST', '/api/task-dependencies', link));
    console.log(`plan: ${seeded.tasks} tasks + ${TARGETS} short ones on one day, ${links.length} links, ${seeded.workingDays} working days`);

    // The critical path of the lists the page reads, computed by the page's own module.
    const nodeCritical = await criticalPathInNode(tasks, await service.call('GET', '/api/task-dependencies'));
    console.log(
      `critical path in Node: median ${ms(nodeCritical.median)}, worst ${ms(nodeCritical.worst)} over 200 runs ` +
        `(${nodeCritical.critical} critical tasks, ${nodeCritical.length} min)  (budget 10 ms)`,
    );

    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH' });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);
    const drags = [];
    let domCounts = [];
    for (let run = 0; run <= RUNS; run += 1) {
      const page = await context.newPage();
      await page.addInitScript(() => {
        window.addEventListener('pointerdown', (event) => (window.__linkPointerId = event.pointerId), true);
      });
      const cdp = await context.newCDPSession(page);
      await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
      await page.goto(`${service.baseURL}/gantt`);
      await page.locator('[data-arrow]').first().waitFor({ state: 'attached', timeout: 60_000 });
      await page.evaluate((day) => {
        const frame = document.querySelector('[data-gantt-frame]');
        frame.scrollTo({ left: day * Number(frame.dataset.dayWidth), top: 0 });
      }, TARGET_DAY);
      await page.waitForTimeout(1500);
      const result = await measureLinkDrag(page, cdp);
      // The first visit warms the caches; it is not counted.
      if (run > 0) drags.push(result);
      if (run === 1) domCounts = await arrowsInDom(page);
      await page.close();
    }
    const med = (key) => median(drags.map((d) => d[key]));
    console.log(
      `link drag (${FRAMES} frames, median of ${RUNS} runs): frame interval median ${ms(med('intervalMedian'))}, ` +
        `p95 ${ms(med('intervalP95'))}, worst ${ms(med('intervalMax'))} (worst of all runs ${ms(Math.max(...drags.map((d) => d.intervalMax)))}); ` +
        `main-thread CPU per frame ${ms(med('busyPerFrame'))} (script ${ms(med('scriptPerFrame'))})  (budget 16.7 ms)`,
    );
    console.log(
      `during the drag: bars' layer changes ${Math.max(...drags.map((d) => d.barMutations))}, ` +
        `bars hovered as targets ${median(drags.map((d) => d.hoveredBars))}, drag layer drawn ${drags.every((d) => d.dragShown)}`,
    );
    console.log(`arrows in the DOM (of ${links.length}) at the start, middle and end of the chart: ${domCounts.join(', ')}`);
  } finally {
    await browser.close();
    await service.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
