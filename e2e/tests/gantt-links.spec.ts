// Dependencies, critical path, baselines and daily occurrences on the Gantt chart, against the
// real service: links drawn with the knob and refused when they close a cycle, arrows deleted,
// critical-path rings, baselines saved, chosen, hidden and deleted with their ghosts and the lane
// of deleted tasks, and occurrences skipped, changed and restored through their context menu.

import type { BrowserContext, Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, type Named, taskBody } from "../support/planning";
import type { RunningService } from "../support/service";

interface Dependency {
  id: number;
  taskId: number;
  dependsOnTaskId: number;
}

async function newSection(service: RunningService, context: BrowserContext, name: string): Promise<number> {
  await api(service, context, "POST", "/api/sections", { name, phase: null });
  const sections: Named[] = await api(service, context, "GET", "/api/sections");
  return sections.find((s) => s.name === name)!.id;
}

async function newTask(service: RunningService, context: BrowserContext, sectionId: number, fields: Record<string, unknown>): Promise<number> {
  return (await api(service, context, "POST", "/api/tasks", taskBody(sectionId, fields))).id;
}

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

function chart(page: Page) {
  return page.locator("[data-gantt-frame]");
}

function barOf(page: Page, id: number): Locator {
  return chart(page).locator(`[data-bar="${id}"]`);
}

async function openGantt(page: Page, baseURL: string) {
  await page.goto(`${baseURL}/gantt`);
  await expect(chart(page)).toBeVisible({ timeout: 20_000 });
  await chart(page).evaluate((frame) => frame.scrollTo({ left: 0, top: 0 }));
}

/** Screen point of an arrow's outline, `fromEnd` pixels before its end. */
async function pointAlong(path: Locator, fromEnd: number): Promise<{ x: number; y: number }> {
  return path.evaluate((element, back) => {
    const outline = element as SVGPathElement;
    const point = outline.getPointAtLength(outline.getTotalLength() - back);
    const screen = new DOMPoint(point.x, point.y).matrixTransform(outline.getScreenCTM()!);
    return { x: screen.x, y: screen.y };
  }, fromEnd);
}

/** Presses the knob at the right end of `from` and releases the pointer over `to`. */
async function drawLink(page: Page, from: Locator, to: Locator) {
  await from.hover();
  const knob = from.locator("[data-link-knob]");
  await expect(knob).toBeVisible();
  const start = (await knob.boundingBox())!;
  const end = (await to.boundingBox())!;
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2, { steps: 8 });
  // The bar under the pointer is ringed while the link is drawn.
  await expect(chart(page).locator("[data-link-target]")).toBeVisible();
  await page.mouse.up();
}

test.describe("Gantt dependencies and critical path", () => {
  test("draws a link, refuses a cycle, deletes an arrow and rings the critical path", async ({ hosted, page, context }) => {
    test.setTimeout(120_000);
    await page.setViewportSize({ width: 1600, height: 900 });
    await createAccountWithSettings(hosted, { into: context });
    const section = await newSection(hosted, context, "Analyse");
    // One day: A 08:00 for 4 h (past the break, to 12:30), B 13:00 for 2 h, C 15:00 for 1 h.
    const a = await newTask(hosted, context, section, { title: "Analyse du besoin", startDate: "2026-03-02", endDate: "2026-03-02", startTime: "08:00", estimatedMinutes: 240 });
    const b = await newTask(hosted, context, section, { title: "Maquette", startDate: "2026-03-02", endDate: "2026-03-02", startTime: "13:00", estimatedMinutes: 120, order: 1 });
    const c = await newTask(hosted, context, section, { title: "Revue", startDate: "2026-03-02", endDate: "2026-03-02", startTime: "15:00", estimatedMinutes: 60, order: 2 });
    await api(hosted, context, "POST", "/api/task-dependencies", { taskId: c, dependsOnTaskId: a });

    await openGantt(page, hosted.baseURL);
    const arrows = chart(page).locator("[data-arrow]");
    await expect(arrows).toHaveCount(1);
    await expect(chart(page).getByRole("button", { name: `Dépendance de la tâche ${a} vers la tâche ${c}. Appuyez pour supprimer.` })).toBeAttached();

    // Draw A → B: the dragged-from bar is the task waited for.
    const posted = page.waitForRequest((request) => request.method() === "POST" && request.url().endsWith("/api/task-dependencies"));
    await drawLink(page, barOf(page, a), barOf(page, b));
    expect((await posted).postDataJSON()).toEqual({ taskId: b, dependsOnTaskId: a });
    await expect(arrows).toHaveCount(2);
    await expect(chart(page).locator("[data-link-target]")).toHaveCount(0);
    const stored: Dependency[] = await api(hosted, context, "GET", "/api/task-dependencies");
    expect(stored.map((d) => [d.dependsOnTaskId, d.taskId]).sort()).toEqual([[a, b], [a, c]].sort());

    // Escape cancels a drag: nothing is sent.
    let sent = 0;
    page.on("request", (request) => {
      if (request.method() === "POST" && request.url().endsWith("/api/task-dependencies")) sent += 1;
    });
    await barOf(page, c).hover();
    const knob = (await barOf(page, c).locator("[data-link-knob]").boundingBox())!;
    await page.mouse.move(knob.x + 10, knob.y + 10);
    await page.mouse.down();
    const target = (await barOf(page, b).boundingBox())!;
    await page.mouse.move(target.x + 20, target.y + 20, { steps: 5 });
    await expect(chart(page).locator('[data-layer="link-drag"]')).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(chart(page).locator('[data-layer="link-drag"]')).toHaveCount(0);
    await page.mouse.up();
    expect(sent).toBe(0);

    // B → A would close a cycle: the service refuses and the toast says so.
    await drawLink(page, barOf(page, b), barOf(page, a));
    await expect(toasts(page).getByText("Dépendance cyclique détectée ou invalide.")).toBeVisible();
    expect(sent).toBe(1);
    await expect(arrows).toHaveCount(2);

    // Critical path: A (4 h) then B (2 h) is the longest chain; C (1 h) has slack.
    await page.locator("#gantt-more-options").click();
    await page.getByRole("menuitem", { name: "Chemin critique" }).click();
    await expect(barOf(page, a)).toHaveAttribute("data-critical", "true");
    await expect(barOf(page, b)).toHaveAttribute("data-critical", "true");
    await expect(barOf(page, c)).not.toHaveAttribute("data-critical");
    await page.locator("#gantt-more-options").click();
    await expect(page.getByRole("menuitem", { name: /Masquer chemin critique/ })).toContainText("actif");
    await page.getByRole("menuitem", { name: /Masquer chemin critique/ }).click();
    await expect(chart(page).locator("[data-critical]")).toHaveCount(0);

    // Delete the arrow A → C: cancelling keeps it, confirming removes it.
    const hit = chart(page).getByRole("button", { name: `Dépendance de la tâche ${a} vers la tâche ${c}. Appuyez pour supprimer.` });
    // The arrow passes under B's bar; a click near its head reaches the arrow itself.
    const nearHead = await pointAlong(hit, 8);
    await page.mouse.move(nearHead.x, nearHead.y);
    // Hovered, the arrow turns red and thicker.
    const linkAC = stored.find((d) => d.taskId === c)!.id;
    const drawnAC = chart(page).locator(`[data-arrow="${linkAC}"] path:not([data-arrow-hit])`);
    await expect(drawnAC).toHaveAttribute("stroke", "#ef4444");
    await expect(drawnAC).toHaveAttribute("stroke-width", "2.5");
    await page.mouse.click(nearHead.x, nearHead.y);
    const confirm = page.getByRole("dialog", { name: "Supprimer cette dépendance ?" });
    await expect(confirm).toContainText("La liaison entre ces deux tâches sera supprimée.");
    await confirm.getByRole("button", { name: "Annuler" }).click();
    await expect(confirm).toBeHidden();
    await expect(arrows).toHaveCount(2);
    await hit.focus();
    await page.keyboard.press("Enter");
    await confirm.getByRole("button", { name: "Supprimer" }).click();
    await expect(arrows).toHaveCount(1);
    const left: Dependency[] = await api(hosted, context, "GET", "/api/task-dependencies");
    expect(left.map((d) => [d.dependsOnTaskId, d.taskId])).toEqual([[a, b]]);

    // Collapsing the section hides its arrows.
    await page.locator("[data-gantt-sidebar]").getByRole("button", { name: "Replier la section Analyse" }).click();
    await expect(arrows).toHaveCount(0);
  });
});

test.describe("Gantt baselines", () => {
  test("saves, chooses, hides and deletes a baseline with its ghosts, shifts and deleted tasks", async ({ hosted, page, context }) => {
    test.setTimeout(120_000);
    await page.setViewportSize({ width: 1600, height: 900 });
    await createAccountWithSettings(hosted, { into: context });
    const section = await newSection(hosted, context, "Réalisation");
    const later = await newTask(hosted, context, section, { title: "Plan de test", startDate: "2026-03-04", endDate: "2026-03-04", startTime: "08:00", estimatedMinutes: 120, progress: 20 });
    const earlier = await newTask(hosted, context, section, { title: "Prototype", startDate: "2026-03-04", endDate: "2026-03-04", startTime: "13:00", order: 1 });
    const gone = await newTask(hosted, context, section, { title: "Ancienne tâche", startDate: "2026-03-05", endDate: "2026-03-05", startTime: "09:00", estimatedMinutes: 90, progress: 40, order: 2 });
    const milestone = await newTask(hosted, context, section, { title: "Jalon de revue", startDate: "2026-03-05", endDate: "2026-03-05", startTime: "14:00", estimatedMinutes: 0, isMilestone: true, order: 3 });

    await openGantt(page, hosted.baseURL);
    const button = page.locator("#gantt-baseline-btn");
    await expect(button).toHaveAttribute("title", "Comparer avec une baseline");
    await button.click();
    const popover = page.locator("[data-baseline-popover]");
    await expect(popover.getByRole("heading", { name: "Baselines" })).toBeVisible();
    await expect(popover).toContainText("Sauvegardez l'état actuel pour comparer plus tard");
    await expect(popover).toContainText("Aucune baseline sauvegardée");

    // An empty name saves as "Baseline" and the local day, month and time.
    const saved = page.waitForRequest((request) => request.method() === "POST" && request.url().endsWith("/api/baselines"));
    await popover.getByRole("button", { name: "Sauvegarder" }).click();
    const name: string = (await saved).postDataJSON().name;
    const now = new Date();
    const pad = (n: number) => String(n).padStart(2, "0");
    expect(name).toMatch(new RegExp(`^Baseline ${pad(now.getDate())}/${pad(now.getMonth() + 1)} \\d\\d:\\d\\d$`));
    await expect(popover.getByRole("button", { name: new RegExp(`^${name}`) })).toContainText("· 4 tâches");
    // A typed name is trimmed; Enter saves; the input is emptied.
    const input = popover.getByPlaceholder("Nom (optionnel)");
    await input.fill("  Avant revue  ");
    await input.press("Enter");
    await expect(popover.getByRole("button", { name: /^Avant revue/ })).toBeVisible();
    await expect(input).toHaveValue("");
    await page.keyboard.press("Escape");

    // Since the baseline: one task two days later with more progress, one two days earlier, one deleted.
    await api(hosted, context, "PUT", `/api/tasks/${later}`, taskBody(section, { title: "Plan de test", startDate: "2026-03-06", endDate: "2026-03-06", startTime: "08:00", estimatedMinutes: 120, progress: 60 }));
    await api(hosted, context, "PUT", `/api/tasks/${earlier}`, taskBody(section, { title: "Prototype", startDate: "2026-03-02", endDate: "2026-03-02", startTime: "13:00", order: 1 }));
    await api(hosted, context, "DELETE", `/api/tasks/${gone}`);
    await page.reload();
    await expect(chart(page)).toBeVisible();
    await page.getByRole("button", { name: "Semaine", exact: true }).click();
    await chart(page).evaluate((frame) => frame.scrollTo({ left: 0, top: 0 }));
    await expect(chart(page).locator("[data-baseline-ghost]")).toHaveCount(0);

    await button.click();
    await popover.getByRole("button", { name: new RegExp(`^${name}`) }).click();
    await expect(button).toHaveAttribute("data-active", "true");
    await page.keyboard.press("Escape");

    // Ghosts behind the tasks still there (the milestone's as a diamond), and the lane of the deleted task.
    await expect(chart(page).locator(`[data-baseline-ghost="${later}"]`)).toBeVisible();
    await expect(chart(page).locator(`[data-baseline-ghost="${earlier}"]`)).toBeVisible();
    await expect(chart(page).locator(`[data-baseline-ghost="${milestone}"] [data-ghost-diamond]`)).toBeVisible();
    const laneHeader = page.locator("[data-deleted-lane]");
    await expect(laneHeader).toContainText("Tâches supprimées (1)");
    await expect(page.locator("[data-deleted-task-row]")).toHaveText("Ancienne tâche");
    // The ghost stands where the task was: two days (2 × 140 px) left of the moved bar.
    const ghostBox = (await chart(page).locator(`[data-baseline-ghost="${later}"]`).boundingBox())!;
    const barBox = (await barOf(page, later).boundingBox())!;
    expect(Math.abs(barBox.x - ghostBox.x - 280)).toBeLessThan(1);
    expect(Math.abs(barBox.y - ghostBox.y)).toBeLessThan(1);

    // Tooltips: the shift in days and the progress then and now.
    const tooltip = page.locator("[data-bar-tooltip]");
    await barOf(page, later).hover();
    await expect(tooltip).toContainText("Baseline");
    await expect(tooltip).toContainText("4 mars (+2j)");
    await expect(tooltip).toContainText("Progress : 20% → 60%");
    await barOf(page, earlier).hover();
    await expect(tooltip).toContainText("4 mars (-2j)");
    await expect(tooltip).not.toContainText("Progress :");
    await chart(page).locator("[data-deleted-task]").hover();
    const deletedTooltip = page.locator("[data-deleted-task-tooltip]");
    await expect(deletedTooltip).toContainText("Ancienne tâche");
    await expect(deletedTooltip).toContainText("Tâche supprimée");
    await expect(deletedTooltip).toContainText("jeu. 5 mars");
    await expect(deletedTooltip).toContainText("Durée : 1h 30min");
    await expect(deletedTooltip).toContainText("Progression : 40%");

    // Hiding the bars drops the ghosts and the lane, and the button is plain again.
    await button.click();
    await popover.getByRole("button", { name: "Masquer les barres baseline" }).click();
    await expect(chart(page).locator("[data-baseline-ghost]")).toHaveCount(0);
    await expect(laneHeader).toHaveCount(0);
    await expect(button).not.toHaveAttribute("data-active");
    await popover.getByRole("button", { name: "Afficher les barres baseline" }).click();
    await expect(chart(page).locator(`[data-baseline-ghost="${later}"]`)).toBeVisible();

    // A second click on the chosen baseline clears the choice.
    await popover.getByRole("button", { name: new RegExp(`^${name}`) }).click();
    await expect(chart(page).locator("[data-baseline-ghost]")).toHaveCount(0);
    await expect(popover.getByRole("button", { name: /barres baseline/ })).toHaveCount(0);

    // Deleting the chosen baseline asks first, then clears the choice.
    await popover.getByRole("button", { name: new RegExp(`^${name}`) }).click();
    await expect(chart(page).locator(`[data-baseline-ghost="${later}"]`)).toBeVisible();
    await popover.getByRole("button", { name: `Supprimer la baseline ${name}` }).click();
    const confirm = page.getByRole("dialog", { name: "Supprimer la baseline ?" });
    await expect(confirm).toContainText("Cette action est irréversible. Les données de cette baseline seront définitivement supprimées.");
    await confirm.getByRole("button", { name: "Supprimer" }).click();
    await expect(confirm).toBeHidden();
    await expect(chart(page).locator("[data-baseline-ghost]")).toHaveCount(0);
    await expect(button).not.toHaveAttribute("data-active");
    const left: Named[] = await api(hosted, context, "GET", "/api/baselines");
    expect(left.map((b) => b.name)).toEqual(["Avant revue"]);
  });
});

test.describe("Gantt daily occurrences", () => {
  test("skips, restores and changes an occurrence from its context menu", async ({ hosted, page, context }) => {
    test.setTimeout(120_000);
    await page.setViewportSize({ width: 1600, height: 900 });
    await createAccountWithSettings(hosted, { into: context });
    const section = await newSection(hosted, context, "Suivi");
    const daily = await newTask(hosted, context, section, {
      title: "Point quotidien",
      startDate: "2026-03-02",
      endDate: "2026-03-06",
      startTime: "08:00",
      estimatedMinutes: 15,
      isRecurring: true,
      recurrenceRule: "daily",
    });
    const other = await newTask(hosted, context, section, { title: "Rédaction", startDate: "2026-03-03", endDate: "2026-03-03", startTime: "09:00", order: 1 });
    // Occurrence ids: the daily task's id × 100000 + the working-day position.
    const occurrence = (day: number) => daily * 100_000 + day;

    await openGantt(page, hosted.baseURL);
    await page.getByRole("button", { name: "Semaine", exact: true }).click();
    await chart(page).evaluate((frame) => frame.scrollTo({ left: 0, top: 0 }));
    await expect(chart(page).getByRole("button", { name: "Point quotidien — À faire, 0%" })).toHaveCount(5);

    // Occurrences cannot be linked: no knob, while a task bar has one (in day zoom).
    await page.getByRole("button", { name: "Jour", exact: true }).click();
    await chart(page).evaluate((frame) => frame.scrollTo({ left: 0, top: 0 }));
    await expect(barOf(page, other).locator("[data-link-knob]")).toHaveCount(1);
    await expect(barOf(page, occurrence(0)).locator("[data-link-knob]")).toHaveCount(0);
    // The repeat mark; the hint ends the tooltip until the pointer leaves an occurrence once.
    await barOf(page, occurrence(0)).hover();
    const tooltip = page.locator("[data-bar-tooltip]");
    await expect(tooltip).toContainText("Clic droit pour modifier ou passer cette occurrence");
    await page.mouse.move(5, 5);
    expect(await page.evaluate(() => localStorage.getItem("tpi-hint-recurrence-ctx"))).toBe("1");
    await barOf(page, occurrence(0)).hover();
    await expect(tooltip).toContainText("Point quotidien");
    await expect(tooltip).not.toContainText("Clic droit");

    await page.getByRole("button", { name: "Semaine", exact: true }).click();
    await chart(page).evaluate((frame) => frame.scrollTo({ left: 0, top: 0 }));

    // Skip Tuesday's occurrence.
    await barOf(page, occurrence(1)).click({ button: "right" });
    const menu = page.locator("[data-occurrence-menu]");
    await expect(menu).toContainText("mar. 3 mars");
    await expect(menu.getByRole("menuitem")).toHaveText(["Passer cette occurrence", "Modifier cette occurrence"]);
    const skip = page.waitForRequest((request) => request.method() === "POST" && request.url().endsWith("/api/task-recurrence-exceptions"));
    await menu.getByRole("menuitem", { name: "Passer cette occurrence" }).click();
    expect((await skip).postDataJSON()).toEqual({ taskId: daily, date: "2026-03-03", type: "skip" });
    const skipped = chart(page).getByRole("button", { name: "Point quotidien — occurrence passée" });
    await expect(skipped).toHaveCount(1);

    // A skipped box opens its menu with Enter: it offers to change or restore, not to skip again.
    await skipped.focus();
    await page.keyboard.press("Enter");
    await expect(menu.getByRole("menuitem")).toHaveText(["Modifier cette occurrence", "Restaurer cette occurrence"]);
    await menu.getByRole("menuitem", { name: "Restaurer cette occurrence" }).click();
    await expect(skipped).toHaveCount(0);
    await expect(chart(page).getByRole("button", { name: "Point quotidien — À faire, 0%" })).toHaveCount(5);
    expect(await api(hosted, context, "GET", "/api/task-recurrence-exceptions")).toEqual([]);

    // Change Wednesday's occurrence from the keyboard (Shift+F10).
    await barOf(page, occurrence(2)).focus();
    await page.keyboard.press("Shift+F10");
    await menu.getByRole("menuitem", { name: "Modifier cette occurrence" }).click();
    const dialog = page.getByRole("dialog", { name: "Modifier l'occurrence" });
    await expect(dialog).toContainText("mercredi 4 mars 2026");
    const title = dialog.getByLabel("Titre");
    await expect(title).toBeFocused();
    await expect(title).toHaveValue("Point quotidien");
    await expect(dialog.getByLabel("Heure de début")).toHaveValue("08:00");
    await expect(dialog.getByLabel("Durée (min)")).toHaveValue("15");
    await expect(dialog.getByLabel("Progression (%)")).toHaveValue("0");
    // Tab stays within the dialog.
    for (let i = 0; i < 12; i += 1) await page.keyboard.press("Tab");
    expect(await dialog.evaluate((element) => element.contains(document.activeElement))).toBe(true);
    // "Annuler" sends nothing.
    await dialog.getByRole("button", { name: "Annuler" }).click();
    await expect(dialog).toBeHidden();
    await expect(barOf(page, occurrence(2))).toBeFocused();
    expect(await api(hosted, context, "GET", "/api/task-recurrence-exceptions")).toEqual([]);

    await barOf(page, occurrence(2)).click({ button: "right" });
    await menu.getByRole("menuitem", { name: "Modifier cette occurrence" }).click();
    await title.fill("Point long");
    await dialog.getByLabel("Durée (min)").fill("0");
    await dialog.getByLabel("Progression (%)").fill("150");
    const override = page.waitForRequest((request) => request.method() === "POST" && request.url().endsWith("/api/task-recurrence-exceptions"));
    await dialog.getByRole("button", { name: "Enregistrer" }).click();
    // Only what differs from the daily task is sent; 0 minutes become 1, 150 % becomes 100.
    expect((await override).postDataJSON()).toEqual({ taskId: daily, date: "2026-03-04", type: "override", title: "Point long", estimatedMinutes: 1, progress: 100 });
    await expect(dialog).toBeHidden();
    await expect(chart(page).getByRole("button", { name: "Point long — À faire, 100%" })).toHaveCount(1);

    // Day zoom: the changed occurrence carries the pencil mark; its menu offers to restore it.
    await page.getByRole("button", { name: "Jour", exact: true }).click();
    await chart(page).evaluate((frame, left) => frame.scrollTo({ left }), 2 * Number(await chart(page).getAttribute("data-day-width")));
    await expect(barOf(page, occurrence(2)).locator("svg.lucide-pencil")).toHaveCount(1);
    await expect(barOf(page, occurrence(3)).locator("svg.lucide-repeat")).toHaveCount(1);
    await barOf(page, occurrence(2)).click({ button: "right" });
    await expect(menu.getByRole("menuitem")).toHaveText(["Modifier cette occurrence", "Restaurer cette occurrence"]);
    await page.keyboard.press("Escape");
    await expect(menu).toHaveCount(0);
    await expect(barOf(page, occurrence(2))).toBeFocused();

    // A click on an occurrence opens the daily task itself.
    await barOf(page, occurrence(2)).click();
    await expect(page.getByRole("dialog", { name: "Modifier la Tâche" }).getByLabel("Titre")).toHaveValue("Point quotidien");
  });
});
