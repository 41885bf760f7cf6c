// Editing the planning on the Gantt chart with the pointer, against the real service: moving and
// stretching bars, drawing tasks in create mode, reordering rows, panning, and marking sick days
// from the day headers. Project window: Monday 2 to Friday 27 March 2026, default working day
// 07:00–17:00, so in day zoom a day is 960 px wide (1.6 px a minute).

import type { BrowserContext, Locator, Page, Request } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, type Named, taskBody } from "../support/planning";
import type { RunningService } from "../support/service";

const SIDEBAR = 420;
const HEADER = 70;

interface StoredTask {
  id: number;
  title: string;
  sectionId: number;
  startDate: string;
  endDate: string;
  startTime: string | null;
  estimatedMinutes: number;
  order: number;
  status: string;
}

function chart(page: Page): Locator {
  return page.locator("[data-gantt-frame]");
}

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

/** Default sections, then `plan` (title → fields) in the named sections; gives the section and task ids. */
async function seed(service: RunningService, context: BrowserContext, plan: [string, string, Record<string, unknown>][]) {
  await api(service, context, "POST", "/api/sections/seed-defaults?methodology=hermes");
  const sections: Named[] = await api(service, context, "GET", "/api/sections");
  const section = (name: string) => sections.find((s) => s.name === name)!.id;
  const tasks: Record<string, number> = {};
  for (const [sectionName, title, fields] of plan) {
    tasks[title] = (await api(service, context, "POST", "/api/tasks", taskBody(section(sectionName), { title, ...fields }))).id;
  }
  return { section, tasks };
}

async function storedTask(service: RunningService, context: BrowserContext, id: number): Promise<StoredTask> {
  const all: StoredTask[] = await api(service, context, "GET", "/api/tasks");
  return all.find((task) => task.id === id)!;
}

/** Every write the page sends to the task endpoints. */
function recordTaskWrites(page: Page): Request[] {
  const writes: Request[] = [];
  page.on("request", (request) => {
    if (request.method() !== "GET" && new URL(request.url()).pathname.startsWith("/api/tasks")) writes.push(request);
  });
  return writes;
}

async function openChart(page: Page, service: RunningService) {
  await page.goto(`${service.baseURL}/gantt`);
  // The first visit loads the page's scripts.
  await expect(chart(page)).toBeVisible({ timeout: 20_000 });
  await expect(chart(page)).toHaveAttribute("data-day-width", "960");
}

async function scrollChart(page: Page, left: number, top = 0) {
  await chart(page).evaluate((frame, to) => frame.scrollTo(to), { left, top });
}

/** Window coordinates of grid point (x, y) at the chart's current scroll offsets. */
async function gridToWindow(page: Page, x: number, y: number) {
  const frame = (await chart(page).boundingBox())!;
  const scroll = await chart(page).evaluate((el) => ({ left: el.scrollLeft, top: el.scrollTop, border: el.clientLeft }));
  return { x: frame.x + scroll.border + SIDEBAR + x - scroll.left, y: frame.y + scroll.border + HEADER + y - scroll.top };
}

/** Grid x of minute `minute` on working day `day` in day zoom. */
function gridX(day: number, minute: number): number {
  return day * 960 + (minute - 420) * 1.6;
}

test.describe("Gantt editing", () => {
  test.describe.configure({ timeout: 120_000 });

  test("moves and stretches a bar; the service keeps the new schedule", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { tasks } = await seed(hosted, context, [
      ["Analyse", "Maquette", { startDate: "2026-03-03", endDate: "2026-03-03", startTime: "08:00", estimatedMinutes: 60 }],
      // Over two days, so that it does not widen the displayed day as a one-day overtime would.
      ["Analyse", "Rapport", { startDate: "2026-03-02", endDate: "2026-03-03", startTime: "07:00", estimatedMinutes: 600 }],
    ]);
    const writes = recordTaskWrites(page);
    await openChart(page, hosted);

    // Tuesday 08:00: the drawn box starts 4 px after the exact start.
    await scrollChart(page, 900);
    const bar = chart(page).locator(`[data-bar="${tasks.Maquette}"]`);
    const box = (await bar.boundingBox())!;
    const start = await gridToWindow(page, gridX(1, 480) + 4, 0);
    expect(Math.abs(box.x - start.x)).toBeLessThan(1);

    // Move to Wednesday 10:00 (1,148 px further), scrolling the chart by 948 px on the way:
    // the scrolled distance counts as much as the pointer's.
    const grab = { x: box.x + 30, y: box.y + box.height / 2 };
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await page.mouse.move(grab.x + 100, grab.y, { steps: 5 });
    await page.mouse.move(grab.x + 200, grab.y, { steps: 5 });
    await expect(bar).toHaveCSS("opacity", "0.6");
    await chart(page).evaluate((frame) => (frame.scrollLeft += 948));
    // The bar follows the scroll before the pointer moves again.
    await expect.poll(async () => (await bar.boundingBox())!.x - (await gridToWindow(page, gridX(1, 480) + 4, 0)).x).toBeCloseTo(1148, 0);
    const saved = page.waitForRequest((request) => request.method() === "PUT");
    await page.mouse.up();
    const move = await saved;
    expect(new URL(move.url()).pathname).toBe(`/api/tasks/${tasks.Maquette}`);
    expect(move.postDataJSON()).toEqual({ startDate: "2026-03-04", endDate: "2026-03-04", startTime: "10:00", estimatedMinutes: 60 });
    // No dialog: a drag is not a click.
    await expect(page.getByRole("dialog")).toHaveCount(0);
    await expect(bar).toHaveCSS("opacity", "1");

    // Stretch from the handle at the right edge until the end falls at 13:00 (60-minute snap): the
    // drawn box starts 2.5 minutes after 10:00, so 177.5 minutes, stored as 178.
    await page.reload();
    await expect(chart(page)).toHaveAttribute("data-day-width", "960");
    await scrollChart(page, 1800);
    const moved = (await bar.boundingBox())!;
    expect(Math.abs(moved.x - (await gridToWindow(page, gridX(2, 600) + 4, 0)).x)).toBeLessThan(1);
    await bar.hover();
    const handle = bar.locator("[data-resize-handle]");
    await expect(handle).toHaveCSS("opacity", "1");
    const edge = { x: moved.x + moved.width - 3, y: moved.y + moved.height / 2 };
    await page.mouse.move(edge.x, edge.y);
    await page.mouse.down();
    const endX = (await gridToWindow(page, gridX(2, 770), 0)).x;
    await page.mouse.move(endX, edge.y, { steps: 8 });
    // While stretched the bar keeps its start and widens.
    expect(Math.abs((await bar.boundingBox())!.x - moved.x)).toBeLessThan(1);
    expect((await bar.boundingBox())!.width).toBeGreaterThan(moved.width + 100);
    const stretched = page.waitForRequest((request) => request.method() === "PUT");
    await page.mouse.up();
    expect((await stretched).postDataJSON()).toEqual({ startDate: "2026-03-04", endDate: "2026-03-04", startTime: "10:00", estimatedMinutes: 178 });
    await expect.poll(async () => (await storedTask(hosted, context, tasks.Maquette)).estimatedMinutes).toBe(178);

    // A press and release without moving is a click: it opens the task, and sends nothing.
    const before = writes.length;
    await bar.click();
    await expect(page.getByRole("dialog", { name: "Modifier la Tâche" })).toBeVisible();
    await page.getByRole("dialog").getByRole("button", { name: "Annuler" }).click();
    expect(writes.length).toBe(before);

    // A 10-hour task moved to Friday 15:00 ends on the following Monday.
    await scrollChart(page, 0);
    const report = chart(page).locator(`[data-bar="${tasks.Rapport}"]`);
    const reportBox = (await report.boundingBox())!;
    await page.mouse.move(reportBox.x + 20, reportBox.y + 20);
    await page.mouse.down();
    await page.mouse.move(reportBox.x + 420, reportBox.y + 20, { steps: 4 });
    // Friday 15:00 is 4 × 960 + 768 px after the bar's drawn start (07:00 + 4 px, so 15:02.5 before snapping).
    await chart(page).evaluate((frame) => (frame.scrollLeft += 4 * 960 + 768 - 400));
    const rescheduled = page.waitForRequest((request) => request.method() === "PUT");
    await page.mouse.up();
    expect((await rescheduled).postDataJSON()).toEqual({ startDate: "2026-03-06", endDate: "2026-03-09", startTime: "15:00", estimatedMinutes: 600 });

    // After a reload the chart draws the stored schedule.
    await page.reload();
    await expect(chart(page)).toHaveAttribute("data-day-width", "960");
    expect(await storedTask(hosted, context, tasks.Rapport)).toMatchObject({ startDate: "2026-03-06", endDate: "2026-03-09", startTime: "15:00" });
    await scrollChart(page, 4 * 960);
    const reportAfter = (await report.boundingBox())!;
    expect(Math.abs(reportAfter.x - (await gridToWindow(page, gridX(4, 900) + 4, 0)).x)).toBeLessThan(1);
  });

  test("a drag that leaves the chart before taking hold changes nothing; a refused move shows the error", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { tasks } = await seed(hosted, context, [
      ["Analyse", "Maquette", { startDate: "2026-03-02", endDate: "2026-03-02", startTime: "08:00", estimatedMinutes: 60 }],
    ]);
    const writes = recordTaskWrites(page);
    await openChart(page, hosted);
    const bar = chart(page).locator(`[data-bar="${tasks.Maquette}"]`);
    const box = (await bar.boundingBox())!;

    // Under 4 px the bar does not take the pointer: leaving the chart ends the drag.
    await page.mouse.move(box.x + 20, box.y + 20);
    await page.mouse.down();
    await page.mouse.move(box.x + 22, box.y + 20);
    await page.mouse.move(box.x + 22, 5, { steps: 3 });
    await page.mouse.move(box.x + 400, 5, { steps: 3 });
    await page.mouse.up();
    expect(writes).toHaveLength(0);

    // The service refuses the write: the manager's toast, and the bar back where it is stored.
    await page.route(`**/api/tasks/${tasks.Maquette}`, (route) =>
      route.request().method() === "PUT" ? route.fulfill({ status: 500, json: { error: "Erreur interne." } }) : route.fallback(),
    );
    await page.mouse.move(box.x + 20, box.y + 20);
    await page.mouse.down();
    await page.mouse.move(box.x + 180, box.y + 20, { steps: 6 });
    await page.mouse.up();
    await expect(toasts(page)).toContainText("Erreur");
    await expect(toasts(page)).toContainText("Impossible de mettre à jour la tâche.");
    await expect.poll(async () => Math.abs((await bar.boundingBox())!.x - box.x)).toBeLessThan(1);
    expect((await storedTask(hosted, context, tasks.Maquette)).startTime).toBe("08:00");
  });

  test("draws new tasks in create mode", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { section } = await seed(hosted, context, [
      ["Analyse", "Maquette", { startDate: "2026-03-10", endDate: "2026-03-10", startTime: "08:00", estimatedMinutes: 60 }],
    ]);
    const writes = recordTaskWrites(page);
    await openChart(page, hosted);

    await page.locator("#gantt-edit-mode").click();
    await expect(page.locator("#gantt-edit-mode")).toHaveAttribute("title", "Désactiver le mode création");
    await expect(chart(page)).toHaveCSS("cursor", "cell");

    // The Conception block has no task: its one track lies 36 px below its header row.
    const sectionRow = (await page.locator('[data-section-row="Conception"]').boundingBox())!;
    const y = sectionRow.y + 36 + 28;
    const from = await gridToWindow(page, gridX(0, 660), 0);
    const to = await gridToWindow(page, gridX(0, 780), 0);
    await page.mouse.move(from.x, y);
    await page.mouse.down();
    await page.mouse.move(to.x, y, { steps: 8 });
    const ghost = chart(page).locator("[data-create-ghost]");
    await expect(ghost).toHaveText("11:00 → 13:00");
    await expect(chart(page)).toHaveCSS("cursor", "crosshair");
    await page.mouse.up();

    // The card: section, times (11:00 plus 90 minutes, the break deducted), a focused title field.
    const card = page.getByRole("dialog", { name: "Nouvelle tâche dans Conception" });
    await expect(card).toContainText("Conception");
    await expect(card).toContainText("11:00 → 12:30");
    const title = card.getByPlaceholder("Nom de la tâche...");
    await expect(title).toBeFocused();
    await title.fill("  Revue de code ");
    const created = page.waitForRequest((request) => request.method() === "POST" && new URL(request.url()).pathname === "/api/tasks");
    await page.keyboard.press("Enter");
    expect((await created).postDataJSON()).toEqual({
      title: "Revue de code",
      sectionId: section("Conception"),
      status: "todo",
      startDate: "2026-03-02",
      endDate: "2026-03-02",
      startTime: "11:00",
      estimatedMinutes: 90,
    });
    await expect(card).toHaveCount(0);
    await expect(ghost).toHaveCount(0);
    await expect(toasts(page)).toContainText("Tâche créée");
    await expect(chart(page).getByRole("button", { name: "Revue de code — À faire, 0%" })).toBeVisible();

    // A click at 16:30 snaps to 17:00, which leaves no time: the last hour of the day. Escape cancels.
    await scrollChart(page, 500);
    let tests = (await page.locator('[data-section-row="Tests"]').boundingBox())!;
    const late = await gridToWindow(page, gridX(0, 990), 0);
    await page.mouse.click(late.x, tests.y + 36 + 28);
    const lateCard = page.getByRole("dialog", { name: "Nouvelle tâche dans Tests" });
    await expect(lateCard).toContainText("16:00 → 17:00");
    await page.keyboard.press("Escape");
    await expect(lateCard).toHaveCount(0);

    // Over two days, scrolling on the way, then "Créer" with no title: "Nouvelle tâche".
    const first = await gridToWindow(page, gridX(0, 900), 0);
    await page.mouse.move(first.x, tests.y + 36 + 28);
    await page.mouse.down();
    await page.mouse.move(first.x + 200, tests.y + 36 + 28, { steps: 3 });
    // Tuesday 09:00 lies 384 px after Monday 15:00.
    await chart(page).evaluate((frame) => (frame.scrollLeft += 184));
    await page.mouse.up();
    const spanCard = page.getByRole("dialog", { name: "Nouvelle tâche dans Tests" });
    // Monday 15:00 to Tuesday 09:00: 120 + 120 minutes; the end is plain clock arithmetic.
    await expect(spanCard).toContainText("15:00 → 19:00 (2026-03-02 — 2026-03-03)");
    const second = page.waitForRequest((request) => request.method() === "POST" && new URL(request.url()).pathname === "/api/tasks");
    await spanCard.getByRole("button", { name: "Créer" }).click();
    expect((await second).postDataJSON()).toMatchObject({ title: "Nouvelle tâche", startDate: "2026-03-02", endDate: "2026-03-03", startTime: "15:00", estimatedMinutes: 240 });

    // "Annuler" closes the card without a write.
    await expect(spanCard).toHaveCount(0);
    await expect(chart(page).getByRole("button", { name: "Nouvelle tâche — À faire, 0%" })).toBeVisible();
    const posts = () => writes.filter((request) => request.method() === "POST").length;
    const count = posts();
    await scrollChart(page, 0);
    tests = (await page.locator('[data-section-row="Tests"]').boundingBox())!;
    const morning = await gridToWindow(page, gridX(0, 600), 0);
    await page.mouse.click(morning.x, tests.y + 36 + 28);
    await expect(page.getByRole("dialog", { name: "Nouvelle tâche dans Tests" })).toContainText("10:00 → 11:00");
    await page.getByRole("dialog", { name: "Nouvelle tâche dans Tests" }).getByRole("button", { name: "Annuler" }).click();
    await expect(page.getByRole("dialog")).toHaveCount(0);
    await expect(chart(page).locator("[data-create-ghost]")).toHaveCount(0);
    expect(posts()).toBe(count);

    // Switched off, a press on the grid pans instead of drawing.
    await page.locator("#gantt-edit-mode").click();
    await expect(chart(page)).not.toHaveCSS("cursor", "cell");
  });

  test("reorders the tasks of a section from a row's menu, not while filtered", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { tasks } = await seed(hosted, context, [
      ["Tests", "Premier", { startDate: "2026-03-02", endDate: "2026-03-02", order: 0 }],
      ["Tests", "Deuxième", { startDate: "2026-03-03", endDate: "2026-03-03", order: 1 }],
      ["Tests", "Troisième", { startDate: "2026-03-04", endDate: "2026-03-04", order: 2, status: "in_progress" }],
    ]);
    const writes = recordTaskWrites(page);
    await openChart(page, hosted);
    const sidebar = page.locator("[data-gantt-sidebar]");
    const rowTitles = () => sidebar.locator("[data-task-row]").evaluateAll((rows) =>
      [...rows].sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top).map((row) => row.getAttribute("aria-label")),
    );
    expect(await rowTitles()).toEqual(["Premier", "Deuxième", "Troisième"]);

    // The first task cannot go up, the last cannot go down.
    await sidebar.getByRole("button", { name: "Premier" }).click({ button: "right" });
    await expect(page.getByRole("menuitem", { name: "Monter" })).toBeDisabled();
    await expect(page.getByRole("menuitem", { name: "Descendre" })).toBeEnabled();
    await page.keyboard.press("Escape");
    await expect(page.getByRole("menu")).toHaveCount(0);
    await sidebar.getByRole("button", { name: "Troisième" }).click({ button: "right" });
    await expect(page.getByRole("menuitem", { name: "Descendre" })).toBeDisabled();

    // "Monter" on the last swaps it with the one above: two order updates, then the list is read again.
    await page.getByRole("menuitem", { name: "Monter" }).click();
    await expect.poll(rowTitles).toEqual(["Premier", "Troisième", "Deuxième"]);
    const puts = writes.filter((request) => request.method() === "PUT");
    expect(puts.map((request) => [new URL(request.url()).pathname, request.postDataJSON()]).sort()).toEqual(
      [
        [`/api/tasks/${tasks.Deuxième}`, { order: 2 }],
        [`/api/tasks/${tasks.Troisième}`, { order: 1 }],
      ].sort(),
    );
    await page.reload();
    await expect.poll(rowTitles).toEqual(["Premier", "Troisième", "Deuxième"]);

    // With a filter on, the menu opens but reordering is refused.
    await page.getByRole("button", { name: "Filtres" }).click();
    await page.getByRole("dialog").getByRole("group", { name: "Statut" }).getByLabel("À faire").check();
    await page.keyboard.press("Escape");
    await expect.poll(rowTitles).toEqual(["Premier", "Deuxième"]);
    const before = writes.length;
    await sidebar.getByRole("button", { name: "Deuxième" }).click({ button: "right" });
    await page.getByRole("menuitem", { name: "Monter" }).click();
    await expect(toasts(page)).toContainText("Réorganisation désactivée");
    await expect(toasts(page)).toContainText("Désactivez les filtres pour réordonner les tâches.");
    expect(writes.length).toBe(before);

    // A refused write is reported, and the chart shows the order the service holds.
    await page.getByRole("button", { name: "Filtres" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "Tout effacer" }).click();
    await page.keyboard.press("Escape");
    await page.route(`**/api/tasks/${tasks.Premier}`, (route) =>
      route.request().method() === "PUT" ? route.fulfill({ status: 500, json: { error: "Erreur interne." } }) : route.fallback(),
    );
    await sidebar.getByRole("button", { name: "Troisième" }).click({ button: "right" });
    await page.getByRole("menuitem", { name: "Monter" }).click();
    await expect(toasts(page)).toContainText("Impossible de mettre à jour la tâche.");
    // Troisième got order 0, Premier kept 0: the service's order (then the start date) decides.
    await expect.poll(rowTitles).toEqual(["Premier", "Troisième", "Deuxième"]);
    expect((await storedTask(hosted, context, tasks.Troisième)).order).toBe(0);
  });

  test("pans the chart by dragging its background", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const plan: [string, string, Record<string, unknown>][] = [];
    for (let i = 0; i < 14; i += 1) plan.push(["Réalisation", `Tâche ${i + 1}`, { startDate: "2026-03-05", endDate: "2026-03-05", order: i }]);
    await seed(hosted, context, plan);
    const writes = recordTaskWrites(page);
    await openChart(page, hosted);
    await scrollChart(page, 1000, 100);

    // An empty spot of the grid (Monday afternoon holds no bar).
    const start = await gridToWindow(page, 1000 + 500, 100 + 60);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await expect(chart(page)).toHaveCSS("cursor", "grabbing");
    await page.mouse.move(start.x - 300, start.y - 80, { steps: 6 });
    expect(await chart(page).evaluate((el) => [el.scrollLeft, el.scrollTop])).toEqual([1300, 180]);
    await page.mouse.move(start.x + 200, start.y + 50, { steps: 6 });
    await page.mouse.up();
    expect(await chart(page).evaluate((el) => [el.scrollLeft, el.scrollTop])).toEqual([800, 50]);
    await expect(chart(page)).not.toHaveCSS("cursor", "grabbing");

    // The middle button pans too; presses on rows and bars do not.
    await page.mouse.move(start.x, start.y);
    await page.mouse.down({ button: "middle" });
    await page.mouse.move(start.x - 100, start.y, { steps: 4 });
    await page.mouse.up({ button: "middle" });
    expect(await chart(page).evaluate((el) => el.scrollLeft)).toBe(900);
    const row = (await page.locator("[data-task-row]").first().boundingBox())!;
    await page.mouse.move(row.x + 100, row.y + 20);
    await page.mouse.down();
    await page.mouse.move(row.x + 300, row.y + 20, { steps: 4 });
    await page.mouse.up();
    expect(await chart(page).evaluate((el) => el.scrollLeft)).toBe(900);
    expect(writes).toHaveLength(0);
  });
});

test.describe("sick days from the day headers", () => {
  test.describe.configure({ timeout: 120_000 });

  test("marks and unmarks a day; the service shifts the planning and refusals show its text", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { tasks } = await seed(hosted, context, [
      ["Analyse", "Maquette", { startDate: "2026-03-04", endDate: "2026-03-04", startTime: "08:00", estimatedMinutes: 60 }],
      ["Analyse", "Avant", { startDate: "2026-03-03", endDate: "2026-03-03", startTime: "08:00", estimatedMinutes: 60 }],
    ]);
    await openChart(page, hosted);
    await page.getByRole("button", { name: "Semaine", exact: true }).click();
    await expect(chart(page)).toHaveAttribute("data-day-width", "140");
    await expect(page.getByText("2 mars — 27 mars 2026\u00a0·\u00a020 jours ouvrés")).toBeVisible();
    const wednesday = chart(page).getByRole("button", { name: "Jour 2026-03-04", exact: true });
    const maquette = chart(page).locator(`[data-bar="${tasks.Maquette}"]`);
    const before = (await maquette.boundingBox())!;

    // A click opens the menu below the day, headed by the capitalised date.
    await wednesday.click();
    const menu = page.getByRole("menu", { name: "Mercredi 4 Mars 2026" });
    await expect(menu).toBeVisible();
    await expect(menu).toContainText("Mercredi 4 Mars 2026");
    const marked = page.waitForResponse((response) => response.request().method() === "POST" && response.url().endsWith("/api/sick-days"));
    await menu.getByRole("menuitem", { name: "Marquer comme malade" }).click();
    expect((await marked).request().postDataJSON()).toEqual({ date: "2026-03-04" });
    await expect(toasts(page)).toContainText("Jour marqué comme malade");
    await expect(toasts(page)).toContainText("1 tâche(s) décalée(s). Fin du projet repoussée au 2026-03-30.");

    // The day is hatched and marked; the task moved to Thursday; the window gained a day.
    await expect(chart(page).getByRole("button", { name: "Jour 2026-03-04 — marqué comme malade" })).toBeVisible();
    await expect(chart(page).locator("[data-sick-day]")).toHaveCount(1);
    await expect.poll(async () => Math.round((await maquette.boundingBox())!.x - before.x)).toBe(140);
    await expect(page.getByText("2 mars — 30 mars 2026\u00a0·\u00a021 jours ouvrés")).toBeVisible();
    expect(await storedTask(hosted, context, tasks.Avant)).toMatchObject({ startDate: "2026-03-03" });

    // Enter on the header opens the menu of the marked day: removing the mark moves nothing back.
    const sick = chart(page).getByRole("button", { name: "Jour 2026-03-04 — marqué comme malade" });
    await sick.focus();
    await page.keyboard.press("Enter");
    const markedMenu = page.getByRole("menu", { name: "Mercredi 4 Mars 2026" });
    await expect(markedMenu).toContainText("Le retrait ne re-décale pas les tâches.");
    await markedMenu.getByRole("menuitem", { name: "Retirer le jour malade" }).click();
    await expect(toasts(page)).toContainText("Jour malade retiré");
    await expect(toasts(page)).toContainText("Les tâches ne sont pas re-décalées automatiquement.");
    await expect(chart(page).locator("[data-sick-day]")).toHaveCount(0);
    expect(await storedTask(hosted, context, tasks.Maquette)).toMatchObject({ startDate: "2026-03-05", endDate: "2026-03-05" });

    // The context menu opens at the pointer; the service refuses a day marked meanwhile, and says why.
    const friday = chart(page).getByRole("button", { name: "Jour 2026-03-06", exact: true });
    await friday.click({ button: "right" });
    const fridayMenu = page.getByRole("menu", { name: "Vendredi 6 Mars 2026" });
    await expect(fridayMenu).toBeVisible();
    await api(hosted, context, "POST", "/api/sick-days", { date: "2026-03-06" });
    await fridayMenu.getByRole("menuitem", { name: "Marquer comme malade" }).click();
    await expect(toasts(page)).toContainText("Impossible de marquer le jour");
    await expect(toasts(page)).toContainText("Ce jour est déjà marqué comme malade.");

    // Escape closes the menu without a write.
    await friday.click();
    await expect(page.getByRole("menu")).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(page.getByRole("menu")).toHaveCount(0);
  });
});
