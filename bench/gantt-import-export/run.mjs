// Planning exports of 1,000 tasks over 60 working days (week zoom, sick days, daily tasks),
// in Chromium against the real service: for each menu entry, the time from the click to the
// file handed to the browser's download (for the print, to the print dialog being asked for).
// Budget: under 2 s each. The CSV preview of a 1,000-task file (budget 300 ms) and the service's
// import are measured by bench/gantt-import.
//
// Usage: node bench/gantt-import-export/run.mjs [runs]   (ONLY="Exporter PNG" measures one entry;
// DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { launchChromium } from '../support/browser.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';
import { projectWindow, seedLargePlan } from '../support/seed.mjs';

const RUNS = Number(process.argv[2] ?? 3);
const ENTRIES = process.env.ONLY ? [process.env.ONLY] : ['Exporter PDF', 'Exporter PNG', 'Exporter SVG', 'Exporter Mermaid', 'Exporter JSON', 'Exporter XLSX'];
const BUDGET_MS = 2000;

// Records, in the page, when a file is handed to the download (the saving routine clicks a
// download link) and when the print dialog is asked for.
function installSaveProbe() {
  const probe = { saved: [] };
  window.__exportProbe = probe;
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function (...args) {
    if (this.download) probe.saved.push({ at: performance.now(), name: this.download });
    return click.apply(this, args);
  };
  window.print = () => probe.saved.push({ at: performance.now(), name: `print:${document.title}` });
}

async function seedSickDays(service) {
  const { days } = projectWindow();
  const dates = [days[12], days[33], days[47]];
  try {
    for (const date of dates) await service.call('POST', '/api/sick-days', { date });
    return dates.length;
  } catch (error) {
    console.log(`sick days not stored (${String(error.message).split('\n')[0]}): measured without them`);
    return 0;
  }
}

/** Opens the menu (not measured), then clicks the entry and waits for the file or the print. */
async function measureEntry(page, label) {
  await page.locator('#gantt-more-options').click();
  await page.getByRole('menuitem', { name: label }).waitFor();
  return page.evaluate(async (name) => {
    const probe = window.__exportProbe;
    const count = probe.saved.length;
    const item = [...document.querySelectorAll('[role="menuitem"]')].find((element) => element.textContent.trim() === name);
    const start = performance.now();
    item.click();
    if (name === 'Exporter XLSX') {
      // The workbook is written from its dialog: choose "Exporter" there.
      const button = await new Promise((resolve) => {
        const deadline = performance.now() + 10_000;
        const look = () => {
          const found = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === 'Exporter');
          if (found || performance.now() > deadline) resolve(found ?? null);
          else requestAnimationFrame(look);
        };
        look();
      });
      if (!button) return { ms: null, name: 'no "Exporter" button in the dialog' };
      button.click();
    }
    const deadline = performance.now() + 120_000;
    while (probe.saved.length === count) {
      if (performance.now() > deadline) return { ms: null, name: 'nothing saved within 120 s' };
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
    const saved = probe.saved[count];
    return { ms: saved.at - start, name: saved.name };
  }, label);
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const seeded = await seedLargePlan(service);
    const sick = await seedSickDays(service);
    console.log(`plan: ${seeded.tasks} tasks (5 daily), ${seeded.workingDays} working days, ${sick} sick days`);
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH', acceptDownloads: true });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);
    const page = await context.newPage();
    await page.addInitScript(installSaveProbe);
    await page.goto(`${service.baseURL}/gantt`);
    await page.locator('[data-gantt-frame] [data-bar]').first().waitFor({ timeout: 60_000 });
    await page.getByRole('button', { name: 'Semaine', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('[data-gantt-frame]')?.dataset.zoom === 'week');
    const size = await page.evaluate(() => {
      const frame = document.querySelector('[data-gantt-frame]');
      return `${frame.scrollWidth} × ${frame.scrollHeight} px`;
    });
    console.log(`chart in week zoom: ${size}`);

    const results = new Map(ENTRIES.map((entry) => [entry, []]));
    const notes = new Map();
    for (let run = 0; run < RUNS; run += 1) {
      for (const entry of ENTRIES) {
        const { ms, name } = await measureEntry(page, entry);
        if (ms === null) notes.set(entry, name);
        else results.get(entry).push(ms);
        await page.keyboard.press('Escape');
        // Toasts and the printed copy out of the way; the page idle again.
        await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
        await page.waitForTimeout(1500);
      }
    }

    console.log(`\nclick → file saved, median of ${RUNS} runs (budget ${BUDGET_MS} ms)`);
    for (const entry of ENTRIES) {
      const times = results.get(entry);
      if (times.length === 0) {
        console.log(`  ${entry}: not measured (${notes.get(entry)})`);
        continue;
      }
      const value = median(times);
      console.log(`  ${entry}: ${value.toFixed(0)} ms (runs ${times.map((t) => t.toFixed(0)).join(', ')})${value > BUDGET_MS ? '  OVER BUDGET' : ''}`);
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
