// Risk register of 500 risks with 400-character texts, in Chromium against the real service:
//  - the page drawn once the risks arrive: the list is held until the rest of the page is ready,
//    then released; measured up to the first frame painted after the table's last change,
//    as wall time and as main-thread CPU time,
//  - "Exporter Excel" on a page that has never loaded the spreadsheet writer (fresh browser
//    context, empty cache): click → file handed to the download link.
// CPU times are thread time, so they hold on a busy machine where wall times stretch.
// Budgets: table drawn within 300 ms of the data, workbook within 1.5 s including the writer.
// The service's PDF of the same register is measured by the service-*.py scripts beside this one.
//
// Usage: node bench/risks-export/run.mjs [runs]   (DESKTOP_API_BIN, WEB_DIST, CHROMIUM_PATH override paths)

import { launchChromium } from '../support/browser.mjs';
import { startService } from '../support/service.mjs';
import { median } from '../support/stats.mjs';
import { random, WORDS } from '../support/seed.mjs';

const RUNS = Number(process.argv[2] ?? 7);
const RISK_COUNT = 500;
const SEVERITIES = ['Acceptable', 'Tolérable', 'Indésirable', 'Intolérable'];
const LIKELIHOODS = ['Improbable', 'Possible', 'Probable'];
const CATEGORIES = ['Fonctionnel', 'Technique', 'Sécurité', 'Organisationnel', 'Qualité', 'Conformité/LPD', 'Projet'];

const ms = (value) => `${value.toFixed(1)} ms`;

/** Words from the fixed list up to exactly `length` characters. */
function text(next, length) {
  let out = '';
  while (out.length < length) out += `${WORDS[Math.floor(next() * WORDS.length)]} `;
  return out.slice(0, length);
}

async function seedRisks(service) {
  await service.call('PUT', '/api/project-settings', {
    projectName: 'Registre de mesure',
    candidateName: 'Léa Apprentie',
    companyName: 'Atelier SA',
    startDate: '2026-03-02',
    endDate: '2026-03-27',
    excludedDays: [0, 6],
    methodology: 'hermes',
    workingHours: null,
    journalStartTimePrefill: 'auto',
    sendWeeklyDigest: false,
  });
  const next = random(11);
  const pick = (list) => list[Math.floor(next() * list.length)];
  for (let i = 0; i < RISK_COUNT; i += 1) {
    await service.call('POST', '/api/risks', {
      // Titles are limited to 200 characters; description and strategy carry 400 each.
      title: `${i + 1} ${text(next, 190)}`,
      category: pick(CATEGORIES),
      description: text(next, 400),
      beforeSeverity: pick(SEVERITIES),
      beforeLikelihood: pick(LIKELIHOODS),
      mitigationStrategy: text(next, 400),
      afterSeverity: pick(SEVERITIES),
      afterLikelihood: pick(LIKELIHOODS),
      canContinue: next() < 0.2 ? 'Non' : 'Oui',
    });
  }
}

// Records, in the page, when the register's table last changed and when the frame after it was painted.
function installRenderProbe() {
  const probe = { lastChange: 0, painted: 0 };
  window.__risksProbe = probe;
  // Only changes of the register's table count: the frame's own widgets keep ticking.
  const inTable = (node) =>
    node instanceof Element && (node.closest('#risks-table-container') !== null || node.querySelector('#risks-table-container') !== null);
  new MutationObserver((records) => {
    if (!document.querySelector('#risks-table-container table')) return;
    if (!records.some((record) => inTable(record.target) || [...record.addedNodes].some(inTable))) return;
    probe.lastChange = performance.now();
    const seen = probe.lastChange;
    requestAnimationFrame(() =>
      setTimeout(() => {
        if (probe.lastChange === seen) probe.painted = performance.now();
      }, 0),
    );
  }).observe(document, { subtree: true, childList: true, attributes: true });
}

// Records when a file is handed to a download link, instead of saving it.
function installDownloadProbe() {
  window.__downloads = [];
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) {
      window.__downloads.push({ name: this.download, at: performance.now() });
      return;
    }
    click.call(this);
  };
}

async function threadMetrics(cdp) {
  return Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
}

async function freshPage(browser, service) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'fr-CH' });
  await context.addCookies([{ name: 'orvane_desktop', value: service.secret, url: service.baseURL }]);
  const page = await context.newPage();
  await page.addInitScript(installRenderProbe);
  await page.addInitScript(installDownloadProbe);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  return { context, page, cdp };
}

async function waitFor(page, check, what) {
  const deadline = Date.now() + 60_000;
  while (!(await page.evaluate(check))) {
    if (Date.now() > deadline) throw new Error(`${what} never happened`);
    await page.waitForTimeout(200);
  }
}

async function measureRender(browser, service) {
  const { context, page, cdp } = await freshPage(browser, service);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(/\/api\/risks$/, async (route) => {
    await held;
    await route.continue();
  });
  const requested = page.waitForRequest(/\/api\/risks$/, { timeout: 60_000 });
  const navigation = page.goto(`${service.baseURL}/risques`);
  await requested;
  await page.waitForLoadState('load');
  await page.waitForTimeout(1500);
  await page.evaluate(() => window.__risksProbe.painted);
  const before = await threadMetrics(cdp);
  const start = await page.evaluate(() => performance.now());
  release();
  await navigation;
  await waitFor(page, () => window.__risksProbe.painted > 0 && document.querySelectorAll('[data-risk-row]').length > 0, 'the table');
  await page.waitForTimeout(1200); // let the page settle so the last change is the real last one
  const after = await threadMetrics(cdp);
  const { painted, rows } = await page.evaluate(() => ({
    painted: window.__risksProbe.painted,
    rows: document.querySelectorAll('[data-risk-row]').length,
  }));
  return {
    context,
    page,
    cdp,
    rows,
    wall: painted - start,
    cpu: (after.ThreadTime - before.ThreadTime) * 1000,
    script: (after.ScriptDuration - before.ScriptDuration) * 1000,
    layout: (after.LayoutDuration - before.LayoutDuration + after.RecalcStyleDuration - before.RecalcStyleDuration) * 1000,
  };
}

// The page has never loaded the spreadsheet writer: its first export fetches and runs it.
async function measureWorkbook(page, cdp) {
  const before = await threadMetrics(cdp);
  const wall = await page.evaluate(async () => {
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'Exporter Excel');
    const start = performance.now();
    button.click();
    await new Promise((resolve, reject) => {
      const limit = start + 60_000;
      const check = () => {
        if (window.__downloads.length > 0) resolve();
        else if (performance.now() > limit) reject(new Error('no workbook'));
        else setTimeout(check, 5);
      };
      check();
    });
    const file = window.__downloads[0];
    if (!/^Analyse_Risques_.*\.xlsx$/.test(file.name)) throw new Error(`unexpected file ${file.name}`);
    return file.at - start;
  });
  const after = await threadMetrics(cdp);
  return { wall, cpu: (after.ThreadTime - before.ThreadTime) * 1000 };
}

async function main() {
  const service = await startService();
  const browser = await launchChromium();
  try {
    const seedStart = Date.now();
    await seedRisks(service);
    console.log(`register: ${RISK_COUNT} risks seeded in ${((Date.now() - seedStart) / 1000).toFixed(1)} s`);

    // One warm-up visit: service and browser warm (each measured run still starts with an empty cache).
    const warm = await measureRender(browser, service);
    await warm.context.close();

    const renders = [];
    const workbooks = [];
    for (let run = 0; run < RUNS; run += 1) {
      const render = await measureRender(browser, service);
      if (render.rows !== RISK_COUNT) throw new Error(`${render.rows} rows drawn, ${RISK_COUNT} expected`);
      renders.push(render);
      workbooks.push(await measureWorkbook(render.page, render.cdp));
      await render.context.close();
    }

    const med = (list, key) => median(list.map((item) => item[key]));
    console.log(`medians over ${RUNS} runs`);
    console.log(
      `/risques, risks received → painted table of ${RISK_COUNT} rows: ${ms(med(renders, 'wall'))} wall, ` +
        `${ms(med(renders, 'cpu'))} main-thread CPU (script ${ms(med(renders, 'script'))}, style+layout ${ms(med(renders, 'layout'))})  (budget 300 ms)`,
    );
    console.log(
      `XLSX of ${RISK_COUNT} risks, click → file saved, writer loaded on first use: ${ms(med(workbooks, 'wall'))} wall ` +
        `(max ${ms(Math.max(...workbooks.map((w) => w.wall)))}), ${ms(med(workbooks, 'cpu'))} main-thread CPU  (budget 1500 ms)`,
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
