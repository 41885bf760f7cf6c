// The Gantt menu's exports against the real service, each file opened by a reader of its own:
// PNG by ImageMagick, SVG by xmllint and as an image in Chromium, Mermaid by Mermaid's parser,
// JSON against the service's lists, the print as a PDF read by pdftotext.
// The plan is larger than the view in both directions, so a chart that draws only what is in
// view would leave rows and days out.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import type { BrowserContext, Download, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api } from "../support/planning";
import type { RunningService } from "../support/service";

const require = createRequire(import.meta.url);

const FIRST_TITLE = "Recueil des besoins";
const LAST_TITLE = "Soutenance finale";
const TASKS_PER_SECTION = 6;

// Working days of the project window, 2 to 27 March 2026.
const DAYS = Array.from({ length: 26 }, (_, i) => new Date(Date.UTC(2026, 2, 2 + i)))
  .filter((d) => d.getUTCDay() !== 0 && d.getUTCDay() !== 6)
  .map((d) => d.toISOString().slice(0, 10));

interface Seeded {
  titles: string[];
  waiting: number;
  predecessor: number;
}

/** Six default sections with six tasks each, spread over the 20 working days; one link, one milestone. */
async function seedPlan(service: RunningService, context: BrowserContext): Promise<Seeded> {
  await api(service, context, "POST", "/api/sections/seed-defaults?methodology=hermes");
  const sections: { id: number; name: string }[] = await api(service, context, "GET", "/api/sections");
  const titles: string[] = [];
  const ids: number[] = [];
  let n = 0;
  for (const section of sections) {
    for (let i = 0; i < TASKS_PER_SECTION; i += 1) {
      const index = n;
      n += 1;
      const last = index === sections.length * TASKS_PER_SECTION - 1;
      const title = index === 0 ? FIRST_TITLE : last ? LAST_TITLE : `Tâche ${index + 1} ${section.name}`;
      const day = DAYS[Math.min(DAYS.length - 1, Math.floor((index * DAYS.length) / (sections.length * TASKS_PER_SECTION)))]!;
      const body = {
        title,
        sectionId: section.id,
        status: ["todo", "in_progress", "blocked", "done"][index % 4],
        priority: "medium",
        startDate: last ? DAYS.at(-1) : day,
        endDate: last ? DAYS.at(-1) : day,
        startTime: "09:00",
        estimatedMinutes: 120,
        progress: 0,
        assignee: index % 3 === 0 ? "Léa Apprentie" : null,
        isMilestone: false,
        isRecurring: false,
        recurrenceRule: null,
      };
      ids.push((await api(service, context, "POST", "/api/tasks", body)).id);
      titles.push(title);
    }
  }
  await api(service, context, "POST", "/api/task-dependencies", { taskId: ids[10], dependsOnTaskId: ids[3] });
  await api(service, context, "POST", "/api/milestones", { name: "Remise", date: "2026-03-20", description: null, color: "#dc2626" });
  return { titles, waiting: ids[10]!, predecessor: ids[3]! };
}

async function openMenuEntry(page: Page, label: string) {
  await page.locator("#gantt-more-options").click();
  await page.getByRole("menuitem", { name: label }).click();
}

async function exportFile(page: Page, label: string, folder: string): Promise<{ download: Download; file: string }> {
  const downloaded = page.waitForEvent("download", { timeout: 90_000 });
  await openMenuEntry(page, label);
  const download = await downloaded;
  const file = path.join(folder, download.suggestedFilename());
  await download.saveAs(file);
  return { download, file };
}

async function todayKey(page: Page): Promise<string> {
  return page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  });
}

function toastArea(page: Page) {
  return page.getByRole("region", { name: /^Notifications/ });
}

/** The full chart's size, and where its last task row and its last bar stand in it (CSS pixels). */
async function chartGeometry(page: Page) {
  return page.evaluate(async (lastTitle) => {
    const frame = document.querySelector<HTMLElement>("[data-gantt-frame]")!;
    const saved = { left: frame.scrollLeft, top: frame.scrollTop };
    frame.scrollTo({ left: frame.scrollWidth, top: frame.scrollHeight });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const origin = frame.getBoundingClientRect();
    // The sidebar sticks to the left edge: its rows do not move with the horizontal scroll.
    const place = (element: Element, sticksLeft = false) => {
      const box = element.getBoundingClientRect();
      const x = box.left - origin.left + (sticksLeft ? 0 : frame.scrollLeft);
      return { x, y: box.top - origin.top + frame.scrollTop, width: box.width, height: box.height };
    };
    const rows = [...frame.querySelectorAll("[data-task-row]")];
    const lastRow = rows.find((row) => row.getAttribute("aria-label") === lastTitle)!;
    const lastBar = [...frame.querySelectorAll("[data-bar]")].find((bar) => bar.getAttribute("aria-label")?.startsWith(lastTitle))!;
    const result = {
      width: frame.scrollWidth,
      height: frame.scrollHeight,
      sidebar: 420,
      lastRow: place(lastRow, true),
      lastBar: place(lastBar),
    };
    frame.scrollTo(saved);
    await new Promise((resolve) => setTimeout(resolve, 300));
    return result;
  }, LAST_TITLE);
}

function magick(args: string[]): string {
  return execFileSync("convert", args, { encoding: "utf8", maxBuffer: 64 * 1024 * 1024 }).trim();
}

/** Standard deviation of the pixels of a region: 0 when the region is one flat colour. */
function regionDeviation(file: string, box: { x: number; y: number; width: number; height: number }): number {
  const geometry = `${Math.round(box.width)}x${Math.round(box.height)}+${Math.round(box.x)}+${Math.round(box.y)}`;
  return Number(magick([file, "-crop", geometry, "+repage", "-format", "%[fx:standard_deviation]", "info:"]));
}

/** Normalised root-mean-square difference of two images of the same size (0 = identical). */
function rowDifference(a: string, b: string): number {
  let output: string;
  try {
    output = execFileSync("compare", ["-metric", "RMSE", a, b, "null:"], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  } catch (error) {
    // compare exits with 1 when the images differ at all, printing the measure on standard error.
    output = String((error as { stderr?: string }).stderr ?? "");
  }
  const match = /\(([\d.e-]+)\)/.exec(output);
  if (!match) throw new Error(`compare gave no measure: ${output}`);
  return Number(match[1]);
}

test.describe("Gantt exports", () => {
  test.describe.configure({ mode: "serial" });
  let folder: string;
  let seeded: Seeded;

  test.beforeAll(() => {
    folder = mkdtempSync(path.join(tmpdir(), "orvane-gantt-export-"));
  });
  test.afterAll(() => rmSync(folder, { recursive: true, force: true }));

  test.beforeEach(async ({ hosted, page, context }) => {
    test.setTimeout(180_000);
    await createAccountWithSettings(hosted, { into: context });
    seeded = await seedPlan(hosted, context);
    await page.goto(`${hosted.baseURL}/gantt`);
    await expect(page.locator("[data-gantt-frame]")).toBeVisible({ timeout: 30_000 });
    await expect(page.locator("[data-task-row]").first()).toBeVisible();
  });

  test("PNG: the whole chart at full size, sidebar expanded for it, last rows and days drawn", async ({ page, browser }) => {
    // Day zoom: wider than 16,384 pixels, so drawn at pixel ratio 1 (decoded by Chromium: too wide for ImageMagick's policy).
    const wide = await chartGeometry(page);
    expect(wide.width).toBeGreaterThan(16_384);
    const { file: wideFile } = await exportFile(page, "Exporter PNG", folder);
    await expect(toastArea(page).getByText("Export terminé")).toBeVisible();
    const viewer = await browser.newPage();
    try {
      const size = await viewer.evaluate(async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        return `${image.naturalWidth} ${image.naturalHeight}`;
      }, readFileSync(wideFile).toString("base64"));
      expect(size).toBe(`${wide.width} ${wide.height + 70}`);
    } finally {
      await viewer.close();
    }

    // Zoomed out to 25 %: still larger than the view both ways, drawn at pixel ratio 2.
    for (let i = 0; i < 3; i += 1) await page.getByRole("button", { name: "Dézoomer" }).click();
    await expect(page.getByText("25%", { exact: true })).toBeVisible();
    const geometry = await chartGeometry(page);
    expect(geometry.width).toBeGreaterThan(1280);
    expect(geometry.height).toBeGreaterThan(800);
    // The last row as the screen shows it, to find it again in the picture at its place.
    const liveRow = page.locator("[data-gantt-sidebar] [data-task-row]").filter({ hasText: LAST_TITLE });
    await page.locator("[data-gantt-frame]").evaluate((frame) => frame.scrollTo({ top: frame.scrollHeight }));
    await expect(liveRow).toBeVisible();
    await page.mouse.move(1270, 5);
    const rowShot = path.join(folder, "live-row.png");
    await liveRow.screenshot({ path: rowShot });
    await page.getByRole("button", { name: "Replier la sidebar" }).click();
    await expect(page.getByRole("button", { name: "Deplier la sidebar" })).toBeVisible();
    const scrollBefore = await page.locator("[data-gantt-frame]").evaluate((frame) => frame.scrollTop);
    expect(scrollBefore).toBeGreaterThan(0);

    const { download, file } = await exportFile(page, "Exporter PNG", folder);
    const today = await todayKey(page);
    expect(download.suggestedFilename()).toBe(`TPI_Gantt_${today}.png`);
    await expect(toastArea(page).getByText("Export terminé")).toBeVisible();
    await expect(toastArea(page).getByText(`Téléchargé : TPI_Gantt_${today}.png`)).toBeVisible();
    // The sidebar is collapsed again, the view where it was, drawing only what is in view.
    await expect(page.getByRole("button", { name: "Deplier la sidebar" })).toBeVisible();
    expect(await page.locator("[data-gantt-frame]").evaluate((frame) => frame.scrollTop)).toBe(scrollBefore);
    expect(await page.locator("[data-gantt-frame] [data-task-row]").count()).toBeLessThan(36);

    const size = magick([file, "-format", "%w %h", "info:"]);
    expect(size).toBe(`${geometry.width * 2} ${(geometry.height + 70) * 2}`);
    const scaled = (box: { x: number; y: number; width: number; height: number }) => ({
      x: box.x * 2,
      y: box.y * 2,
      width: box.width * 2,
      height: box.height * 2,
    });
    // The expanded sidebar's last row shows its title; the last day's bar is drawn.
    expect(regionDeviation(file, scaled({ ...geometry.lastRow, width: geometry.sidebar - 8 }))).toBeGreaterThan(0.02);
    expect(regionDeviation(file, scaled(geometry.lastBar))).toBeGreaterThan(0.02);
    // The 70 pixels under the chart are plain background.
    expect(regionDeviation(file, scaled({ x: 8, y: geometry.height + 10, width: 400, height: 50 }))).toBe(0);
    // Rows stay aligned: the picture's last row, brought back to screen scale, looks like the live one.
    const [shotWidth, shotHeight] = magick([rowShot, "-format", "%w %h", "info:"]).split(" ").map(Number);
    const pictured = path.join(folder, "pictured-row.png");
    const crop = scaled({ ...geometry.lastRow, width: shotWidth!, height: shotHeight! });
    magick([file, "-crop", `${crop.width}x${crop.height}+${Math.round(crop.x)}+${Math.round(crop.y)}`, "+repage", "-resize", "50%", pictured]);
    // Scaling and the frame's rounded corner on screen leave about 0.07; a row off by even 8 pixels gives over 0.1.
    expect(rowDifference(rowShot, pictured)).toBeLessThan(0.09);
  });

  test("SVG: well-formed XML that Chromium shows as an image of the whole chart", async ({ page, browser }) => {
    const geometry = await chartGeometry(page);
    const { download, file } = await exportFile(page, "Exporter SVG", folder);
    expect(download.suggestedFilename()).toBe(`TPI_Gantt_${await todayKey(page)}.svg`);
    await expect(toastArea(page).getByText("Export terminé")).toBeVisible();

    execFileSync("xmllint", ["--noout", file]);
    const svg = readFileSync(file, "utf8");
    expect(svg).toMatch(/^<svg[^>]* width="\d+"/);
    for (const title of [FIRST_TITLE, LAST_TITLE]) expect(svg).toContain(title);

    const viewer = await browser.newPage();
    try {
      const drawn = await viewer.evaluate(
        async ({ source, row, bar }) => {
          const image = new Image();
          image.src = `data:image/svg+xml;base64,${btoa(unescape(encodeURIComponent(source)))}`;
          await image.decode();
          const canvas = document.createElement("canvas");
          canvas.width = image.naturalWidth;
          canvas.height = image.naturalHeight;
          const context = canvas.getContext("2d")!;
          context.drawImage(image, 0, 0);
          const varied = (box: { x: number; y: number; width: number; height: number }) => {
            const data = context.getImageData(Math.round(box.x), Math.round(box.y), Math.round(box.width), Math.round(box.height)).data;
            for (let i = 4; i < data.length; i += 4) if (data[i] !== data[0] || data[i + 1] !== data[1] || data[i + 2] !== data[2]) return true;
            return false;
          };
          return { width: image.naturalWidth, height: image.naturalHeight, lastRow: varied({ ...row, width: 400 }), lastBar: varied(bar) };
        },
        { source: svg, row: geometry.lastRow, bar: geometry.lastBar },
      );
      expect(drawn).toEqual({ width: geometry.width, height: geometry.height + 70, lastRow: true, lastBar: true });
    } finally {
      await viewer.close();
    }
  });

  test("Mermaid: Mermaid's parser reads back every task in its section, the link as after", async ({ page, browser }) => {
    const { download, file } = await exportFile(page, "Exporter Mermaid", folder);
    expect(download.suggestedFilename()).toBe(`TPI_Gantt_${await todayKey(page)}.mmd`);
    await expect(toastArea(page).getByText("Export terminé")).toBeVisible();
    const text = readFileSync(file, "utf8");
    expect(text.split("\n").slice(0, 4)).toEqual([
      "gantt",
      "    title Gestionnaire de comptes AD - Planning Gantt",
      "    dateFormat YYYY-MM-DD",
      "    excludes sunday, saturday",
    ]);

    const reader = await browser.newPage();
    try {
      await reader.addScriptTag({ path: require.resolve("mermaid/dist/mermaid.min.js") });
      const tasks = await reader.evaluate(async (source) => {
        const api = (window as unknown as { mermaid: { initialize: (c: object) => void; mermaidAPI: { getDiagramFromText: (t: string) => Promise<{ db: { getTasks: () => { id: string; task: string; section: string; startTime: Date }[] } }> } } }).mermaid;
        api.initialize({ startOnLoad: false });
        const diagram = await api.mermaidAPI.getDiagramFromText(source);
        return diagram.db.getTasks().map((t) => ({ id: t.id, title: t.task.trim(), section: t.section, start: t.startTime.toISOString() }));
      }, text);
      expect(tasks.map((t) => t.title).sort()).toEqual([...seeded.titles].sort());
      expect(tasks[0]).toMatchObject({ title: FIRST_TITLE, section: "Analyse" });
      expect(tasks.at(-1)).toMatchObject({ title: LAST_TITLE, section: "Présentation" });
      const waiting = tasks.find((t) => t.id === `task_${seeded.waiting}`)!;
      const predecessor = tasks.find((t) => t.id === `task_${seeded.predecessor}`)!;
      // Starts after its predecessor, not moved to today.
      expect(new Date(waiting.start).getTime()).toBeGreaterThan(new Date(predecessor.start).getTime());
      expect(text).toContain(`task_${seeded.waiting}, after task_${seeded.predecessor}, 1d`);
    } finally {
      await reader.close();
    }
  });

  test("JSON: the stored lists, as the service gives them", async ({ page, hosted, context }) => {
    const { download, file } = await exportFile(page, "Exporter JSON", folder);
    expect(download.suggestedFilename()).toBe(`TPI_Gantt_${await todayKey(page)}.json`);
    await expect(toastArea(page).getByText(`Téléchargé : TPI_Gantt_${await todayKey(page)}.json`)).toBeVisible();
    const text = readFileSync(file, "utf8");
    const planning = JSON.parse(text);
    expect(Object.keys(planning)).toEqual([
      "exportedAt",
      "version",
      "projectSettings",
      "sections",
      "tasks",
      "milestones",
      "dependencies",
      "recurrenceExceptions",
      "sickDays",
    ]);
    expect(planning.version).toBe("1.2");
    expect(text).toContain('\n  "version": "1.2",\n');
    expect(planning.projectSettings).toEqual(await api(hosted, context, "GET", "/api/project-settings"));
    expect(planning.sections).toEqual(await api(hosted, context, "GET", "/api/sections"));
    expect(planning.tasks).toEqual(await api(hosted, context, "GET", "/api/tasks"));
    expect(planning.tasks).toHaveLength(36);
    expect(planning.milestones).toEqual(await api(hosted, context, "GET", "/api/milestones"));
    expect(planning.dependencies).toEqual(await api(hosted, context, "GET", "/api/task-dependencies"));
    expect(planning.recurrenceExceptions).toEqual([]);
    expect(planning.sickDays).toEqual([]);
  });

  test("print: job titled after the day, the whole chart printed without the toolbar", async ({ page }) => {
    await page.evaluate(() => {
      const record = window as unknown as { printedTitles: string[] };
      record.printedTitles = [];
      window.print = () => {
        record.printedTitles.push(document.title);
      };
    });
    const titleBefore = await page.title();
    await openMenuEntry(page, "Exporter PDF");
    await expect.poll(() => page.evaluate(() => (window as unknown as { printedTitles: string[] }).printedTitles)).toEqual([
      `TPI_Gantt_${await todayKey(page)}`,
    ]);
    expect(await page.title()).toBe(titleBefore);

    const pdf = path.join(folder, "print.pdf");
    await page.pdf({ path: pdf, format: "A4" });
    const text = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
    expect(text).toContain(FIRST_TITLE);
    expect(text).toContain(LAST_TITLE);
    // Every row, not only those in view.
    for (const title of seeded.titles.filter((_, i) => i % 5 === 0)) expect(text).toContain(title);
    expect(text).not.toContain("Planning Gantt");
    expect(text).not.toContain("Aujourd'hui");
    const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [pdf], { encoding: "utf8" }))![1]);
    expect(pages).toBeGreaterThan(1);

    // The end of printing removes the printed copy; the chart is back to drawing what is in view.
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
    await expect(page.locator("[data-print-copy]")).toHaveCount(0);
    expect(await page.locator("[data-gantt-frame] [data-task-row]").count()).toBeLessThan(36);
  });

  test("XLSX: the entry opens the export dialog, afresh on each opening", async ({ page }) => {
    await openMenuEntry(page, "Exporter XLSX");
    const dialog = page.getByRole("dialog");
    await expect(dialog).toBeVisible();
    await expect(dialog.getByRole("heading", { name: "Export XLSX" })).toBeVisible();
    const separators = dialog.getByRole("checkbox", { name: "Séparateurs de jours" });
    await separators.check();
    await expect(separators).toBeChecked();
    await page.keyboard.press("Escape");
    await expect(dialog).toHaveCount(0);
    // A new opening forgets the choices of the last one.
    await openMenuEntry(page, "Exporter XLSX");
    await expect(dialog.getByRole("heading", { name: "Export XLSX" })).toBeVisible();
    await expect(dialog.getByRole("checkbox", { name: "Séparateurs de jours" })).not.toBeChecked();
  });
});
