// Import of a 1,000-task GanttProject CSV in Chromium against the real service:
//  - preview: the file chosen (the input's change event) → the preview table painted, budget 300 ms;
//  - the service's replace import of those 1,000 tasks (request start → answer, from the page's
//    resource timing), reported without a budget.
// The page's main-thread CPU time for the preview is reported too: it holds on a busy machine.
//
// Usage: node bench/gantt-import/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { launchChromium } from '../support/browser.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';
import { projectWindow } from '../support/seed.mjs';

const RUNS = Number(process.argv[2] ?? 7);
const SECTIONS = ['Analyse', 'Conception', 'Réalisation', 'Tests', 'Documentation', 'Présentation'];

const ms = (value) => `${value.toFixed(1)} ms`;

/** A French export: dd/MM/yyyy dates, 6 sections and `taskCount` tasks spread over the window. */
function largeCsv(days, taskCount = 1000) {
  const fr = (key) => key.split('-').reverse().join('/');
  const lines = ['ID,Nom,Date de début,Date de fin,Durée,Avancée,Coût,Responsable,Numéro hiérarchique'];
  let id = 1;
  const perSection = Math.ceil(taskCount / SECTIONS.length);
  let written = 0;
  SECTIONS.forEach((name, s) => {
    lines.push(`${id++},${name},${fr(days[0])},${fr(days[days.length - 1])},${days.length},0,0,,${s + 1}`);
    for (let t = 0; t < perSection && written < taskCount; t += 1, written += 1) {
      const first = (written * 7) % days.length;
      const length = written % 10 === 0 ? 0 : 1 + (written % 3);
      const last = Math.min(days.length - 1, first + Math.max(0, length - 1));
      lines.push(
        `${id++},"  Tâche ${written + 1}, ""lot"" ${s + 1}",${fr(days[first])},${fr(days[last])},${length},${(written * 13) % 101},0,Léa Apprentie,${s + 1}.${t + 1}`,
      );
    }
  });
  return lines.join('\r\n') + '\r\n';
}

// In the page: when the preview was chosen (change event) and when the frame after its table was painted.
function installProbe() {
  const probe = { chosen: 0, painted: 0 };
  window.__importProbe = probe;
  window.addEventListener('change', (event) => {
    if (event.target instanceof HTMLInputElement && event.target.type === 'file') {
      probe.chosen = performance.now();
      probe.painted = 0;
    }
  }, true);
  new MutationObserver(() => {
    if (!probe.chosen || probe.painted || !document.querySelector('[data-testid="import-summary"]')) return;
    requestAnimationFrame(() => setTimeout(() => (probe.painted = performance.now()), 0));
  }).observe(document, { subtree: true, childList: true });
}

async function threadTime(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'ThreadTime').value * 1000;
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const { startDate, endDate, days } = projectWindow();
    await service.call('PUT', '/api/project-settings', {
      projectName: 'Plan de mesure', candidateName: 'Léa Apprentie', companyName: 'Orvane SA', startDate, endDate,
      excludedDays: [0, 6], methodology: 'hermes', workingHours: null, journalStartTimePrefill: 'auto', sendWeeklyDigest: false,
    });
    const csv = Buffer.from(largeCsv(days), 'utf8');
    console.log(`file: 1,000 tasks in 6 sections, ${(csv.length / 1024).toFixed(0)} KiB`);

    const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH' });
    await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);
    const page = await context.newPage();
    await page.addInitScript(installProbe);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    await page.goto(`${service.baseURL}/gantt`);
    await page.locator('#gantt-more-options').click({ timeout: 30_000 });
    await page.getByRole('menuitem', { name: 'Importer CSV / JSON' }).click();
    const input = page.getByTestId('import-file-input');

    const choose = async () => {
      await input.waitFor({ state: 'attached', timeout: 30_000 });
      const before = await threadTime(cdp);
      await input.setInputFiles({ name: 'plan.csv', mimeType: 'text/csv', buffer: csv });
      await page.waitForFunction(() => window.__importProbe.painted > 0, null, { timeout: 30_000 });
      const cpu = (await threadTime(cdp)) - before;
      const wall = await page.evaluate(() => window.__importProbe.painted - window.__importProbe.chosen);
      return { wall, cpu };
    };

    await choose(); // warm-up: the dialog's code and the reader are loaded
    const previews = [];
    for (let run = 0; run < RUNS; run += 1) {
      await page.getByRole('button', { name: 'Retour' }).click();
      previews.push(await choose());
    }
    const wall = median(previews.map((p) => p.wall));
    console.log(`preview (file chosen → table painted): median ${ms(wall)} (budget 300 ms ${wall < 300 ? 'met' : 'MISSED'}), ` +
      `min ${ms(Math.min(...previews.map((p) => p.wall)))}, main-thread CPU median ${ms(median(previews.map((p) => p.cpu)))}`);

    const imports = [];
    for (let run = 0; run < Math.min(RUNS, 3); run += 1) {
      if (run > 0) {
        await page.locator('#gantt-more-options').click();
        await page.getByRole('menuitem', { name: 'Importer CSV / JSON' }).click();
        await choose();
      }
      const answer = page.waitForResponse((r) => r.url().endsWith('/api/gantt-import'), { timeout: 60_000 });
      await page.getByRole('button', { name: /^Importer \d+ tâche\(s\)$/ }).click();
      const response = await answer;
      if (!response.ok()) {
        console.log(`service import: answered ${response.status()} (${(await response.text()).slice(0, 120)})`);
        break;
      }
      const timing = await page.evaluate(() => {
        const entries = performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/api/gantt-import'));
        const last = entries[entries.length - 1];
        return last.responseEnd - last.startTime;
      });
      imports.push(timing);
      await page.getByRole('dialog', { name: 'Importer un Gantt' }).waitFor({ state: 'hidden' });
    }
    if (imports.length) console.log(`service import of 1,000 tasks (replace): median ${ms(median(imports))} over ${imports.length} runs`);
  } finally {
    await browser.close();
    await service.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
