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
    await expect(page.getByText("Dépendance cyclique détectée ou invalide.")).toBeVisible();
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
