// Planning workbook of 1,000 tasks over 60 working days (five daily tasks, milestones, tasks over
// several days, three sick days, day separators on), built in Node from the web UI's own modules:
//  - the grid layout alone (pure computation),
//  - layout + the XLSX file written by exceljs (what the export button waits for, less the download),
//  - the size of the file.
// The page adds the download itself; the browser bundle of exceljs does the same work.
// CPU time is process time (the garbage collector's threads included), so it holds on a busy machine.
//
// Usage: node bench/gantt-xlsx/run.mjs [runs]

import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { dateKey, random, SECTIONS, taskSchedule, WORDS } from '../support/seed.mjs';
import { median } from '../support/stats.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webRoot = path.resolve(here, '..', '..', 'web');
const require = createRequire(path.join(webRoot, 'package.json'));
const { createServer } = require('vite');

const RUNS = Number(process.argv[2] ?? 5);

function largePlanning(taskCount = 1000) {
  const next = random(7);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const days = [];
  for (let offset = 0; days.length < 60; offset += 1) {
    const day = new Date(2026, 2, 2 + offset);
    if (day.getDay() !== 0 && day.getDay() !== 6) days.push(dateKey(day));
  }
  const sections = SECTIONS.map(([name, phase], order) => ({ id: order + 1, name, phase, order }));
  const tasks = [];
  for (let i = 0; i < taskCount; i += 1) {
    const first = Math.floor(next() * days.length);
    const base = {
      id: i + 1,
      title: `${pick(WORDS)} ${pick(WORDS).toLowerCase()} ${i + 1}`,
      sectionId: sections[i % sections.length].id,
      status: 'todo',
      priority: 'medium',
      progress: 0,
      assignee: null,
      isMilestone: false,
      isRecurring: false,
      recurrenceRule: null,
      order: i,
    };
    tasks.push({ ...base, ...taskSchedule(i, first, days, next) });
  }
  return {
    tasks,
    sections,
    dependencies: [],
    milestones: [],
    settings: {
      projectName: 'Plan de mesure', candidateName: '', companyName: '', startDate: days[0], endDate: days[59],
      workingHours: null, excludedDays: [0, 6], methodology: 'hermes',
    },
    recurrenceExceptions: [],
    sickDays: [days[10], days[25], days[40]].map((date, id) => ({ id, date })),
  };
}

const server = await createServer({ root: webRoot, configFile: false, logLevel: 'error', server: { middlewareMode: true, hmr: false }, appType: 'custom' });
try {
  const { buildXlsxLayout } = await server.ssrLoadModule('/planning/export/xlsx-layout.ts');
  const { buildPlanningWorkbook } = await server.ssrLoadModule('/planning/export/xlsx-workbook.ts');
  const data = largePlanning();
  const options = { colours: { 3: 'FF6366F1' }, daySeparators: true };

  // One run first: module loading and JIT warm-up are not the export's cost.
  const sample = buildXlsxLayout(data, options);
  const bytes = await buildPlanningWorkbook(data, options);

  const layoutTimes = [];
  const fileTimes = [];
  const fileCpu = [];
  for (let run = 0; run < RUNS; run += 1) {
    let start = performance.now();
    buildXlsxLayout(data, options);
    layoutTimes.push(performance.now() - start);
    start = performance.now();
    const cpu = process.cpuUsage();
    await buildPlanningWorkbook(data, options);
    fileTimes.push(performance.now() - start);
    const used = process.cpuUsage(cpu);
    fileCpu.push((used.user + used.system) / 1000);
  }
  console.log(`rows ${sample.rows.length}, days ${sample.days.length}, columns ${sample.lastColumn}, file ${(bytes.length / 1024).toFixed(0)} KiB`);
  console.log(`layout: median ${median(layoutTimes).toFixed(1)} ms over ${RUNS} runs`);
  console.log(`layout + XLSX file: median ${median(fileTimes).toFixed(0)} ms wall (max ${Math.max(...fileTimes).toFixed(0)} ms), ` +
    `${median(fileCpu).toFixed(0)} ms CPU; budget 2000 ms for click → file saved`);
} finally {
  await server.close();
}
