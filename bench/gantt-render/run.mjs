// Gantt page with 1,000 tasks over 60 working days, in Chromium against the real service:
//  - time to the first full render: navigation start → first frame painted after the chart's last
//    DOM change; and, with the task list held back until the rest of the page is ready, the render
//    from the moment the tasks arrive → painted chart, as wall time and as main-thread CPU time,
//  - a zoom level change (click → painted),
//  - frame times while the chart scrolls horizontally (and vertically) by 40 px a frame:
//    intervals between animation frames and main-thread CPU time per frame,
//  - how many elements the chart holds (rows and days outside the viewport are not in the DOM).
// CPU times are thread time, so they hold on a busy machine where wall times stretch.
// Budgets: render under 200 ms, frames under 16 ms.
//
// Usage: node bench/gantt-render/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { launchChromium } from '../support/browser.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';
import { seedLargePlan } from '../support/seed.mjs';

const RUNS = Number(process.argv[2] ?? 7);
const PLANNING_READS = /\/api\/(tasks|sections|project-settings|task-recurrence-exceptions)$/;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const ms = (value) => `${value.toFixed(1)} ms`;

// Records, in the page, when the chart last changed and when the frame after that change was painted.
function installRenderProbe() {
  const probe = { lastChange: 0, painted: 0, bars: 0 };
  window.__ganttProbe = probe;
  new MutationObserver(() => {
    const frame = document.querySelector('[data-gantt-frame]');
    if (!frame || !frame.querySelector('[data-bar]')) return;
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

async function newMeasuredPage(context) {
  const page = await context.newPage();
  await page.addInitScript(installRenderProbe);
  const cdp = await context.newCDPSession(page);
  // Durations in thread time: what the main thread spent, however busy the machine is.
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  return { page, cdp };
}

// Polls sparingly (no selector polling in the page), so the measurement costs the page next to nothing.
async function waitForSettledChart(page) {
  const deadline = Date.now() + 60_000;
  while (!(await page.evaluate(() => window.__ganttProbe.painted > 0))) {
    if (Date.now() > deadline) throw new Error('the chart was never drawn');
    await page.waitForTimeout(250);
  }
  await page.waitForTimeout(1200); // let the chart settle so the last change is the real last one
}

async function measureLoad(context, baseURL) {
  const { page, cdp } = await newMeasuredPage(context);
  await page.goto(`${baseURL}/gantt`);
  await waitForSettledChart(page);
  const after = await threadMetrics(cdp);
  const painted = await page.evaluate(() => window.__ganttProbe.painted);
  return { page, cdp, navigationToChart: painted, loadCpu: after.ThreadTime * 1000 };
}

// The task list is held until everything else has loaded; then the render it starts is measured alone.
async function measureRenderAfterData(context, baseURL) {
  const { page, cdp } = await newMeasuredPage(context);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(/\/api\/tasks$/, async (route) => {
    await held;
    await route.continue();
  });
  const requested = page.waitForRequest(/\/api\/tasks$/, { timeout: 60_000 });
  const navigation = page.goto(`${baseURL}/gantt`);
  await requested;
  await page.waitForLoadState('load');
  await page.waitForTimeout(1500);
  // Playwright sets up its helpers on a page's first evaluation: keep that out of the measure.
  await page.evaluate(() => window.__ganttProbe.painted);
  const before = await threadMetrics(cdp);
  const start = await page.evaluate(() => performance.now());
  release();
  await navigation;
  await waitForSettledChart(page);
  const after = await threadMetrics(cdp);
  const painted = await page.evaluate(() => window.__ganttProbe.painted);
  await page.close();
  return {
    wall: painted - start,
    cpu: (after.ThreadTime - before.ThreadTime) * 1000,
    script: (after.ScriptDuration - before.ScriptDuration) * 1000,
    layout: (after.LayoutDuration - before.LayoutDuration + after.RecalcStyleDuration - before.RecalcStyleDuration) * 1000,
  };
}

async function measureZoomChange(page, cdp, label) {
  const before = await threadMetrics(cdp);
  const wall = await page.evaluate(async (name) => {
    const button = [...document.querySelectorAll('[data-gantt-toolbar] button')].find((b) => b.textContent === name);
    const frame = document.querySelector('[data-gantt-frame]');
    const start = performance.now();
    button.click();
    await new Promise((resolve) => {
      const check = () => (frame.getAttribute('data-zoom') !== null && frame.dataset.zoom === ({ Jour: 'day', Semaine: 'week', Mois: 'month' })[name] ? resolve() : requestAnimationFrame(check));
      check();
    });
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    return performance.now() - start;
  }, label);
  const after = await threadMetrics(cdp);
  return { wall, cpu: (after.ThreadTime - before.ThreadTime) * 1000 };
}

async function measureScroll(page, cdp, axis) {
  await page.evaluate(() => {
    const frame = document.querySelector('[data-gantt-frame]');
    frame.scrollTo({ left: 0, top: 0 });
  });
  await page.waitForTimeout(300);
  const before = await threadMetrics(cdp);
  const sample = await page.evaluate(
    ({ axis, frames }) =>
      new Promise((resolve) => {
        const frame = document.querySelector('[data-gantt-frame]');
        const stamps = [];
        let maxNodes = 0;
        let maxBars = 0;
        const step = (time) => {
          stamps.push(time);
          if (stamps.length % 20 === 0) {
            maxNodes = Math.max(maxNodes, frame.querySelectorAll('*').length);
            maxBars = Math.max(maxBars, frame.querySelectorAll('[data-bar]').length);
          }
          if (stamps.length > frames) {
            resolve({ stamps, maxNodes, maxBars, end: axis === 'x' ? frame.scrollLeft : frame.scrollTop });
            return;
          }
          if (axis === 'x') frame.scrollLeft += 40;
          else frame.scrollTop += 40;
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      }),
    { axis, frames: 240 },
  );
  const after = await threadMetrics(cdp);
  const intervals = sample.stamps.slice(1).map((t, i) => t - sample.stamps[i]);
  const frames = intervals.length;
  return {
    intervalMedian: median(intervals),
    intervalP95: percentile(intervals, 95),
    intervalMax: Math.max(...intervals),
    slowFrames: intervals.filter((v) => v > 16.7 * 1.5).length,
    frames,
    busyPerFrame: ((after.ThreadTime - before.ThreadTime) * 1000) / frames,
    scriptPerFrame: ((after.ScriptDuration - before.ScriptDuration) * 1000) / frames,
    layoutPerFrame: (((after.LayoutDuration - before.LayoutDuration) + (after.RecalcStyleDuration - before.RecalcStyleDuration)) * 1000) / frames,
    maxNodes: sample.maxNodes,
    maxBars: sample.maxBars,
    distance: sample.end,
  };
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const seeded = await seedLargePlan(service);
    console.log(`plan: ${seeded.tasks} tasks, ${seeded.workingDays} working days (${seeded.startDate} → ${seeded.endDate})`);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH' });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);

    // One warm-up visit: scripts cached, service and browser warm, as on a second visit.
    (await measureLoad(context, service.baseURL)).page.close();

    const loads = [];
    const renders = [];
    const zoomWeek = [];
    const zoomDay = [];
    const scrollsX = [];
    const scrollsY = [];
    for (let run = 0; run < RUNS; run += 1) {
      renders.push(await measureRenderAfterData(context, service.baseURL));
      const { page, cdp, navigationToChart, loadCpu } = await measureLoad(context, service.baseURL);
      loads.push({ navigationToChart, loadCpu });
      zoomWeek.push(await measureZoomChange(page, cdp, 'Semaine'));
      zoomDay.push(await measureZoomChange(page, cdp, 'Jour'));
      scrollsX.push(await measureScroll(page, cdp, 'x'));
      scrollsY.push(await measureScroll(page, cdp, 'y'));
      const totals = await page.evaluate(() => ({
        nodes: document.querySelectorAll('[data-gantt-frame] *').length,
        rows: document.querySelectorAll('[data-task-row]').length,
        days: document.querySelectorAll('[data-gantt-frame] [data-day]').length,
      }));
      if (run === 0) console.log(`DOM after load: ${totals.nodes} elements in the chart, ${totals.rows} task rows, ${totals.days} day cells`);
      await page.close();
    }

    const med = (list, key) => median(list.map((item) => item[key]));
    console.log(`\nmedians over ${RUNS} runs`);
    console.log(
      `first full render, navigation → painted chart: ${ms(med(loads, 'navigationToChart'))} wall, ` +
        `${ms(med(loads, 'loadCpu'))} main-thread CPU for the whole page load`,
    );
    console.log(
      `first full render, tasks received → painted chart: ${ms(med(renders, 'wall'))} wall, ` +
        `${ms(med(renders, 'cpu'))} main-thread CPU (script ${ms(med(renders, 'script'))}, style+layout ${ms(med(renders, 'layout'))})  (budget 200 ms)`,
    );
    console.log(
      `zoom level change, click → painted: day→week ${ms(med(zoomWeek, 'wall'))} wall / ${ms(med(zoomWeek, 'cpu'))} CPU, ` +
        `week→day ${ms(med(zoomDay, 'wall'))} wall / ${ms(med(zoomDay, 'cpu'))} CPU`,
    );
    for (const [name, runs] of [['horizontal', scrollsX], ['vertical', scrollsY]]) {
      console.log(
        `${name} scroll (40 px a frame, ${runs[0].frames} frames, ${Math.round(med(runs, 'distance'))} px): ` +
          `frame interval median ${ms(med(runs, 'intervalMedian'))}, p95 ${ms(med(runs, 'intervalP95'))}, ` +
          `max ${ms(med(runs, 'intervalMax'))}, slow frames (>25 ms) ${med(runs, 'slowFrames')}; ` +
          `main-thread CPU per frame ${ms(med(runs, 'busyPerFrame'))} ` +
          `(script ${ms(med(runs, 'scriptPerFrame'))}, style+layout ${ms(med(runs, 'layoutPerFrame'))})  (budget 16 ms); ` +
          `at most ${Math.max(...runs.map((r) => r.maxNodes))} elements and ${Math.max(...runs.map((r) => r.maxBars))} bars in the DOM`,
      );
    }
  } finally {
    await browser.close();
    await service.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
