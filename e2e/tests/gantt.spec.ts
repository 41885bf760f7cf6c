// The Gantt page against the real service: empty states, then a small plan seeded through
// the API (sections, tasks of one and several days, a daily task, a milestone) drawn as
// rows and bars, with the filters and the zoom.

import type { BrowserContext, Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, type Named, taskBody } from "../support/planning";
import type { RunningService } from "../support/service";

/** Sections seeded by the service, then the plan of this journey (project window 2 to 27 March 2026). */
async function seedPlan(service: RunningService, context: BrowserContext) {
  const sections: Named[] = await api(service, context, "GET", "/api/sections");
  const id = (name: string) => sections.find((s) => s.name === name)!.id;
  await api(service, context, "POST", "/api/milestones", { name: "Jalon final", date: "2026-03-20", description: null, color: "#dc2626" });
  const [milestone]: Named[] = await api(service, context, "GET", "/api/milestones");
  const created: Record<string, number> = {};
  const plan: [string, Record<string, unknown>][] = [
    ["analysis", taskBody(id("Analyse"), { title: "Analyse du besoin", startDate: "2026-03-03", endDate: "2026-03-03", startTime: "08:00", estimatedMinutes: 120, status: "in_progress", progress: 50, assignee: "Léa Apprentie" })],
    ["module", taskBody(id("Réalisation"), { title: "Développement du module", startDate: "2026-03-04", endDate: "2026-03-06", estimatedMinutes: 1200, status: "blocked", assignee: "Marc Dev" })],
    ["daily", taskBody(id("Réalisation"), { title: "Point quotidien", startDate: "2026-03-09", endDate: "2026-03-13", startTime: "08:00", estimatedMinutes: 15, isRecurring: true, recurrenceRule: "daily" })],
    ["saturday", taskBody(id("Tests"), { title: "Travail du samedi", startDate: "2026-03-07", endDate: "2026-03-07", assignee: "Zoé Samedi" })],
    ["long", taskBody(id("Tests"), { title: "Longue journée", startDate: "2026-03-10", endDate: "2026-03-10", startTime: "08:00", estimatedMinutes: 600 })],
    ["milestone", taskBody(id("Documentation"), { title: "Remise du rapport", startDate: "2026-03-20", endDate: "2026-03-20", startTime: "14:00", estimatedMinutes: 0, isMilestone: true, milestoneId: String(milestone!.id) })],
  ];
  for (const [key, body] of plan) created[key] = (await api(service, context, "POST", "/api/tasks", body)).id;
  return created;
}

function chart(page: Page) {
  return page.locator("[data-gantt-frame]");
}

function bar(page: Page, name: string | RegExp): Locator {
  return chart(page).getByRole("button", { name });
}

async function dayWidth(page: Page): Promise<number> {
  return Number(await chart(page).getAttribute("data-day-width"));
}

test.describe("Gantt chart", () => {
  test("guides through the empty states, then draws the plan with filters and zoom", async ({ hosted, page, context }) => {
    // One long journey through the whole page.
    test.setTimeout(120_000);
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/gantt`);
    // The first visit loads the page's scripts.
    await expect(page.locator("#gantt-chart-area")).toBeVisible({ timeout: 20_000 });

    // The guided tour's targets are part of the page.
    for (const id of ["gantt-edit-mode", "gantt-sections-btn", "gantt-more-options", "gantt-baseline-btn", "gantt-chart-area"]) {
      await expect(page.locator(`#${id}`)).toBeVisible();
    }
    await expect(page.getByRole("heading", { name: "Planning Gantt" })).toBeVisible();
    await expect(page.getByText("2 mars — 27 mars 2026\u00a0·\u00a020 jours ouvrés")).toBeVisible();

    // No section, no task: the default sections are one click away.
    await expect(page.getByRole("heading", { name: "Configurez vos sections" })).toBeVisible();
    await expect(page.getByText("Par défaut : Analyse, Conception, Réalisation, Tests, Documentation, Présentation")).toBeVisible();
    await page.getByRole("button", { name: "Sections par défaut" }).click();
    await expect(page.getByRole("heading", { name: "Aucune tâche planifiée" })).toBeVisible();
    await expect(page.getByText("Vos 6 sections sont prêtes. Créez vos tâches et assignez-leur une phase HERMES.")).toBeVisible();
    await expect(page.getByRole("button", { name: "Créer votre première tâche" })).toBeVisible();
    await page.getByRole("button", { name: "Créer votre première tâche" }).click();
    await expect(page.getByRole("dialog", { name: "Nouvelle Tâche" })).toBeVisible();
    await page.keyboard.press("Escape");

    const ids = await seedPlan(hosted, context);
    await page.reload();
    await expect(chart(page)).toBeVisible();

    // Rows: a row per task with a bar, one shared row for the daily task, none for the Saturday task.
    const sidebar = page.locator("[data-gantt-sidebar]");
    for (const name of ["Analyse", "Conception", "Réalisation", "Tests", "Documentation", "Présentation"]) {
      await expect(sidebar.locator(`[data-section-row="${name}"]`)).toBeVisible();
    }
    await expect(sidebar.getByRole("button", { name: "Point quotidien (quotidien)" })).toBeVisible();
    await expect(sidebar.getByRole("button", { name: "Travail du samedi" })).toHaveCount(0);
    // The Tests block lists both its tasks (the Saturday one has no bar but counts).
    await expect(sidebar.locator('[data-section-row="Tests"]').getByLabel("2 tâches")).toBeVisible();
    // Row numbers run across blocks: Analyse 1, module 2, five occurrences 3–7, Saturday 8, long day 9, milestone 10.
    await expect(sidebar.locator(`[data-task-row="${ids.long}"] span`).first()).toHaveText("9");
    await expect(sidebar.locator(`[data-task-row="${ids.milestone}"] span`).first()).toHaveText("10");

    // Day zoom: the 10-hour day from 08:00 ends 18:30, so every day shows until 19:00.
    expect(await dayWidth(page)).toBeGreaterThanOrEqual(960);
    await expect(chart(page).locator("[data-day]").first()).toContainText("19:00");
    const width = await dayWidth(page);
    await chart(page).evaluate((frame, left) => frame.scrollTo({ left }), 6 * width);
    const longBar = chart(page).locator(`[data-bar="${ids.long}"]`);
    await expect(longBar).toBeVisible();
    // 08:00 to 18:30 of a 07:00–19:00 day, less the 4 px inset on each side.
    expect((await longBar.boundingBox())!.width).toBeCloseTo((630 / 720) * width - 8, 0);
    // The bar crosses the 11:30–12:00 break: two pieces.
    await expect(longBar.locator("[data-bar-piece]")).toHaveCount(2);

    // Week zoom, shrunk to 25 %: the whole window fits, every bar is drawn.
    await page.getByRole("button", { name: "Semaine", exact: true }).click();
    await expect(chart(page)).toHaveAttribute("data-day-width", "140");
    for (let i = 0; i < 3; i += 1) await page.getByRole("button", { name: "Dézoomer" }).click();
    await expect(page.getByTitle("Réinitialiser le zoom")).toHaveText("25%");
    await expect(chart(page)).toHaveAttribute("data-day-width", "35");
    await expect(page.getByRole("button", { name: "Dézoomer" })).toBeDisabled();
    await chart(page).evaluate((frame) => frame.scrollTo({ left: 0 }));

    await expect(bar(page, "Analyse du besoin — En cours, 50%")).toBeVisible();
    await expect(bar(page, "Développement du module — Bloqué, 0%")).toBeVisible();
    await expect(bar(page, "Point quotidien — À faire, 0%")).toHaveCount(5);
    await expect(bar(page, "Remise du rapport — Jalon")).toBeVisible();
    await expect(bar(page, /Travail du samedi/)).toHaveCount(0);
    // Week zoom: no break cut-out, no title inside the bars.
    await expect(chart(page).locator(`[data-bar="${ids.long}"] [data-bar-piece]`)).toHaveCount(1);
    await expect(chart(page).locator(`[data-bar="${ids.analysis}"]`)).not.toContainText("Analyse du besoin");
    // The milestone line stands at the milestone's day with its pill.
    await expect(chart(page).locator("[data-milestone-line]")).toContainText("Jalon final");
    // Today (outside the project window) draws no line; no sick day, no hatching.
    await expect(chart(page).locator("[data-today-line]")).toHaveCount(0);
    await expect(chart(page).locator("[data-sick-day]")).toHaveCount(0);
    const analysisBox = (await chart(page).locator(`[data-bar="${ids.analysis}"]`).boundingBox())!;
    const moduleBox = (await chart(page).locator(`[data-bar="${ids.module}"]`).boundingBox())!;
    expect(moduleBox.x).toBeGreaterThan(analysisBox.x);
    // Wednesday 07:00 to Friday 08:00 (570 + 570 + 60 minutes), less the inset: 2 × 35 + 3.5 − 8 px.
    expect(Math.abs(moduleBox.width - 65.5)).toBeLessThan(1);

    // Ctrl + wheel zooms by 0.1 and the factor shows as a percentage; the button resets it.
    await chart(page).hover({ position: { x: 600, y: 200 } });
    await page.keyboard.down("Control");
    await page.mouse.wheel(0, -100);
    await page.keyboard.up("Control");
    await expect(page.getByTitle("Réinitialiser le zoom")).toHaveText("35%");
    await page.getByTitle("Réinitialiser le zoom").click();
    await expect(chart(page)).toHaveAttribute("data-day-width", "140");

    // Tooltip after hovering a bar.
    await chart(page).evaluate((frame) => frame.scrollTo({ left: 0 }));
    await bar(page, "Développement du module — Bloqué, 0%").hover();
    const tooltip = page.locator("[data-bar-tooltip]");
    await expect(tooltip).toContainText("Développement du module");
    await expect(tooltip).toContainText("mer. 4 mars — ven. 6 mars");
    await expect(tooltip).toContainText("Durée : 20h");
    await expect(tooltip).toContainText("Assigné : Marc Dev");

    // Filters (at 25 % again, so every bar of the window is drawn): "Bloqué" and the Réalisation
    // section leave that section with its blocked task only.
    for (let i = 0; i < 3; i += 1) await page.getByRole("button", { name: "Dézoomer" }).click();
    await expect(chart(page)).toHaveAttribute("data-day-width", "35");
    await page.getByRole("button", { name: "Filtres" }).click();
    const filters = page.getByRole("dialog");
    await expect(filters.getByRole("group", { name: "Responsable" })).toContainText("Zoé Samedi");
    await filters.getByRole("group", { name: "Statut" }).getByLabel("Bloqué").check();
    await filters.getByRole("group", { name: "Section" }).getByLabel("Réalisation").check();
    await expect(page.locator("[data-filter-count]")).toHaveText("2");
    await expect(sidebar.locator("[data-section-row]")).toHaveCount(1);
    await expect(sidebar.locator('[data-section-row="Réalisation"]')).toBeVisible();
    await expect(sidebar.locator("[data-task-row]")).toHaveCount(1);
    await expect(bar(page, "Développement du module — Bloqué, 0%")).toBeVisible();
    await expect(bar(page, "Point quotidien — À faire, 0%")).toHaveCount(0);
    await filters.getByRole("button", { name: "Tout effacer" }).click();
    await expect(sidebar.locator("[data-section-row]")).toHaveCount(6);
    await expect(bar(page, "Point quotidien — À faire, 0%")).toHaveCount(5);
    await page.keyboard.press("Escape");

    // Collapsing a section hides its rows and keeps its header.
    await sidebar.getByRole("button", { name: "Replier la section Réalisation" }).click();
    await expect(sidebar.getByRole("button", { name: "Point quotidien (quotidien)" })).toHaveCount(0);
    await expect(bar(page, "Point quotidien — À faire, 0%")).toHaveCount(0);
    await sidebar.getByRole("button", { name: "Déplier la section Réalisation" }).click();
    await expect(sidebar.getByRole("button", { name: "Point quotidien (quotidien)" })).toBeVisible();

    // A click on a bar opens the task; an occurrence opens its daily task.
    await bar(page, "Point quotidien — À faire, 0%").first().click();
    const dialog = page.getByRole("dialog", { name: "Modifier la Tâche" });
    await expect(dialog).toBeVisible();
    await expect(dialog.getByLabel("Titre")).toHaveValue("Point quotidien");
    await dialog.getByRole("button", { name: "Annuler" }).click();
    await expect(dialog).toBeHidden();

    // The options menu: import and the six exports are open; the critical path waits for dependencies.
    await page.getByRole("button", { name: "Jour", exact: true }).click();
    await page.locator("#gantt-more-options").click();
    const items = page.getByRole("menuitem");
    await expect(items).toHaveText([
      "Importer CSV / JSON",
      "Exporter PDF",
      "Exporter PNG",
      "Exporter SVG",
      "Exporter Mermaid",
      "Exporter JSON",
      "Exporter XLSX",
      "Chemin critique",
      "Afficher heures non ouvrées",
      "Snap : Libre",
      "Snap : 15 min",
      "Snap : 30 min",
      "Snap : 60 minactif",
    ]);
    await expect(page.getByRole("menuitem", { name: "Chemin critique" })).toBeDisabled();
    await expect(page.getByRole("menuitem", { name: "Importer CSV / JSON" })).toBeEnabled();
    await expect(page.getByRole("menuitem", { name: "Exporter XLSX" })).toBeEnabled();
    // Non-working hours: the whole day, midnight to midnight.
    await page.getByRole("menuitem", { name: "Afficher heures non ouvrées" }).click();
    await expect(chart(page).locator("[data-day]").first()).toContainText("00:00");
    await expect(chart(page).locator("[data-day]").first()).toContainText("23:00");

    // Create mode and full screen are switches with their own titles; full screen hides the frame's sidebar.
    await page.locator("#gantt-edit-mode").click();
    await expect(page.locator("#gantt-edit-mode")).toHaveAttribute("title", "Désactiver le mode création");
    await page.getByRole("button", { name: "Plein écran" }).click();
    await expect(page.getByRole("button", { name: "Quitter le plein écran" })).toBeVisible();
    await expect(page.getByRole("button", { name: "Nouvelle Tâche" })).toBeHidden();
    await page.getByRole("button", { name: "Quitter le plein écran" }).click();
    await expect(page.getByRole("button", { name: "Nouvelle Tâche" })).toBeVisible();
  });
});
