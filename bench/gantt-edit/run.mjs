// Editing gestures on the Gantt page with 1,000 tasks over 60 working days and 2,000 links, in
// Chromium against the real service:
//  - dragging a bar (one pointer move per animation frame, in day and week zoom): frame intervals
//    (median, p95, worst) and main-thread CPU time per frame; which elements the drag changes in
//    the DOM (only the dragged bar should change: nothing else is re-rendered),
//  - panning the chart by dragging its background (40 px a frame): the same frame figures and the
//    number of elements in the chart.
// The pointer events are dispatched in the page, one per frame, so the measure is the page's own
// work and not the round trips of a remote-controlled mouse. The drag is cancelled at its end:
// nothing is written and every run sees the same plan.
// Budget: every frame under 16.7 ms.
//
// Usage: node bench/gantt-edit/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { launchChromium } from '../support/browser.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';
import { random, seedLargePlan } from '../support/seed.mjs';

const RUNS = Number(process.argv[2] ?? 5);
const LINKS = 2000;
const FRAMES = 180;

const ms = (value) => `${value.toFixed(1)} ms`;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

/** Links between random pairs, always from an earlier task to a later one, so they never make a cycle. */
async function seedLinks(service, count, seed = 11) {
  const next = random(seed);
  const ids = (await service.call('GET', '/api/tasks')).filter((task) => !task.isRecurring).map((task) => task.id);
  const pairs = new Set();
  while (pairs.size < count) {
    const a = Math.floor(next() * ids.length);
    const b = Math.floor(next() * ids.length);
    if (a === b) continue;
    pairs.add(`${ids[Math.min(a, b)]}:${ids[Math.max(a, b)]}`);
  }
  const links = [...pairs].map((pair) => pair.split(':').map(Number));
  for (let i = 0; i < links.length; i += 16) {
    await Promise.all(
      links.slice(i, i + 16).map(([before, after]) => service.call('POST', '/api/task-dependencies', { taskId: after, dependsOnTaskId: before })),
    );
  }
  return links.length;
}

async function threadTime(cdp) {
  const metrics = (await cdp.send('Performance.getMetrics')).metrics;
  const get = (name) => metrics.find((m) => m.name === name).value * 1000;
  return { thread: get('ThreadTime'), script: get('ScriptDuration'), layout: get('LayoutDuration') + get('RecalcStyleDuration') };
}

function frameFigures({ stamps, work }) {
  const intervals = stamps.slice(1).map((t, i) => t - stamps[i]);
  return {
    workMedian: median(work),
    workP95: percentile(work, 95),
    workWorst: Math.max(...work),
    frames: intervals.length,
    median: median(intervals),
    p95: percentile(intervals, 95),
    worst: Math.max(...intervals),
    slow: intervals.filter((v) => v > 16.7 * 1.5).length,
  };
}

async function withCpu(cdp, frames, run) {
  const before = await threadTime(cdp);
  const result = await run();
  const after = await threadTime(cdp);
  return {
    ...result,
    cpuPerFrame: (after.thread - before.thread) / frames,
    scriptPerFrame: (after.script - before.script) / frames,
    layoutPerFrame: (after.layout - before.layout) / frames,
  };
}

// Main-thread work of each frame: from the frame's first scroll event or animation-frame callback
// to a message posted from that callback, which runs once the frame's style and layout are done.
// It stays meaningful on a loaded machine, where the intervals between frames stretch.
function frameProbe() {
  let started = null;
  const work = [];
  const onScroll = () => {
    if (started === null) started = performance.now();
  };
  document.addEventListener('scroll', onScroll, { capture: true });
  return {
    work,
    frameStarts() {
      if (started === null) started = performance.now();
    },
    frameEnds() {
      const from = started;
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        work.push(performance.now() - from);
        started = null;
      };
      channel.port2.postMessage(0);
    },
    stop() {
      document.removeEventListener('scroll', onScroll, { capture: true });
    },
  };
}

// In the page: bring a bar into view, press it, move the pointer 3 px a frame (right, then back), cancel.
async function dragInPage({ frames, probeSource }) {
  const frame = document.querySelector('[data-gantt-frame]');
  const settle = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const find = () =>
    [...frame.querySelectorAll('[data-bar]')].find((element) => {
      const label = element.getAttribute('aria-label') ?? '';
      return !label.startsWith('Point quotidien') && element.getBoundingClientRect().width < 300;
    });
  // Each task has a track of its own: walk down the rows until one of the drawn bars will do.
  let candidate = find();
  for (let top = 0; !candidate && top < frame.scrollHeight; top += 300) {
    frame.scrollTo({ top });
    await settle();
    candidate = find();
  }
  if (!candidate) throw new Error('no bar to drag');
  const id = candidate.getAttribute('data-bar');
  frame.scrollTo({ left: Math.max(0, parseFloat(candidate.style.left) - 300), top: Math.max(0, parseFloat(candidate.style.top) - 200) });
  await settle();
  const bar = frame.querySelector(`[data-bar="${id}"]`);
  const rect = bar.getBoundingClientRect();
  const y = rect.top + rect.height / 2;
  let x = rect.left + Math.min(20, rect.width / 3);
  const changed = new Map();
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      const target = record.target.nodeType === 1 ? record.target : record.target.parentElement;
      const owner = target?.closest('[data-bar]');
      const key = owner ? `bar ${owner.getAttribute('data-bar')}` : target === frame ? 'frame (cursor)' : `other ${target?.tagName}`;
      changed.set(key, (changed.get(key) ?? 0) + 1);
    }
  });
  observer.observe(frame, { subtree: true, childList: true, attributes: true, characterData: true });
  const pointer = (type, target) =>
    target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 1, isPrimary: true, button: 0, buttons: 1, clientX: x, clientY: y }));
  pointer('pointerdown', bar);
  // Started once the setup's own scrolling is over.
  const probe = new Function(`return (${probeSource})()`)();
  return new Promise((resolve) => {
    const stamps = [];
    const step = (time) => {
      stamps.push(time);
      if (stamps.length > frames) {
        const opacity = bar.isConnected ? getComputedStyle(bar).opacity : 'gone';
        pointer('pointercancel', frame);
        observer.disconnect();
        probe.stop();
        resolve({ stamps, id, work: probe.work, changed: Object.fromEntries(changed), opacity });
        return;
      }
      probe.frameStarts();
      x += stamps.length <= frames / 2 ? 3 : -3;
      pointer('pointermove', frame);
      probe.frameEnds();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}

// In the page: press an empty spot of the grid and pull it left 40 px a frame.
function panInPage({ frames, probeSource }) {
  const frame = document.querySelector('[data-gantt-frame]');
  frame.scrollTo({ left: 0, top: 0 });
  const view = frame.getBoundingClientRect();
  const sidebar = document.querySelector('[data-gantt-sidebar]').getBoundingClientRect().width;
  let spot = null;
  for (let y = view.top + 120; y < view.bottom - 30 && !spot; y += 13) {
    for (let x = view.right - 60; x > view.left + sidebar + 40 && !spot; x -= 17) {
      const element = document.elementFromPoint(x, y);
      if (element && frame.contains(element) && !element.closest('[data-bar], button, [role="button"]')) spot = { x, y, element };
    }
  }
  if (!spot) throw new Error('no empty spot to grab');
  let x = spot.x;
  const pointer = (type, target) =>
    target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 1, isPrimary: true, button: 0, buttons: 1, clientX: x, clientY: spot.y }));
  pointer('pointerdown', spot.element);
  // Started once the setup's own scrolling is over.
  const probe = new Function(`return (${probeSource})()`)();
  return new Promise((resolve) => {
    const stamps = [];
    let maxNodes = 0;
    const step = (time) => {
      stamps.push(time);
      if (stamps.length % 20 === 0) maxNodes = Math.max(maxNodes, frame.querySelectorAll('*').length);
      if (stamps.length > frames) {
        pointer('pointerup', frame);
        probe.stop();
        resolve({ stamps, work: probe.work, maxNodes, scrolled: frame.scrollLeft });
        return;
      }
      probe.frameStarts();
      x -= 40;
      pointer('pointermove', frame);
      probe.frameEnds();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const seeded = await seedLargePlan(service);
    const links = await seedLinks(service, LINKS);
    console.log(`plan: ${seeded.tasks} tasks, ${seeded.workingDays} working days, ${links} links (${seeded.startDate} → ${seeded.endDate})`);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH' });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    await page.goto(`${service.baseURL}/gantt`);
    await page.waitForSelector('[data-gantt-frame] [data-bar]', { timeout: 60_000 });
    await page.waitForTimeout(1500);

    const results = { Jour: [], Semaine: [], pan: [] };
    for (let run = 0; run < RUNS; run += 1) {
      for (const zoom of ['Jour', 'Semaine']) {
        await page.getByRole('button', { name: zoom, exact: true }).click();
        await page.waitForTimeout(600);
        const drag = await withCpu(cdp, FRAMES, () => page.evaluate(dragInPage, { frames: FRAMES, probeSource: frameProbe.toString() }));
        results[zoom].push({ ...drag, ...frameFigures(drag) });
        if (run === 0) console.log(`${zoom}: DOM changes during a drag of bar ${drag.id}: ${JSON.stringify(drag.changed)} (opacity while dragged ${drag.opacity})`);
        await page.waitForTimeout(300);
      }
      const pan = await withCpu(cdp, FRAMES, () => page.evaluate(panInPage, { frames: FRAMES, probeSource: frameProbe.toString() }));
      results.pan.push({ ...pan, ...frameFigures(pan) });
      await page.waitForTimeout(300);
    }

    const med = (list, key) => median(list.map((item) => item[key]));
    console.log(`\nmedians over ${RUNS} runs, ${FRAMES} frames each (budget: every frame under 16.7 ms)`);
    for (const [name, runs] of [['bar drag, day zoom', results.Jour], ['bar drag, week zoom', results.Semaine], ['pan (40 px a frame)', results.pan]]) {
      console.log(
        `${name}: main-thread work per frame median ${ms(med(runs, 'workMedian'))}, p95 ${ms(med(runs, 'workP95'))}, ` +
          `worst ${ms(Math.max(...runs.map((r) => r.workWorst)))}; frame interval median ${ms(med(runs, 'median'))}, ` +
          `p95 ${ms(med(runs, 'p95'))}, worst ${ms(Math.max(...runs.map((r) => r.worst)))}, slow frames (>25 ms) ${med(runs, 'slow')}; ` +
          `main-thread CPU per frame ${ms(med(runs, 'cpuPerFrame'))} ` +
          `(script ${ms(med(runs, 'scriptPerFrame'))}, style+layout ${ms(med(runs, 'layoutPerFrame'))})` +
          (runs[0].maxNodes ? `; at most ${Math.max(...runs.map((r) => r.maxNodes))} elements in the chart, ${Math.round(med(runs, 'scrolled'))} px panned` : ''),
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
