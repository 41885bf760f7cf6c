// The sidebar's search on the real service: keyboard only, accent-blind, over tasks, journal,
// milestones and deliverables, and honest when a list could not be loaded.

import type { BrowserContext, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, taskBody, type Named } from "../support/planning";
import type { RunningService } from "../support/service";

function journalEntry(date: string, content: string, extra: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    date,
    content,
    durationMinutes: 60,
    startTime: null,
    phase: null,
    difficulties: null,
    problems: null,
    solutions: null,
    nextSteps: null,
    helpReceived: null,
    visaChecked: false,
    visaDate: null,
    ...extra,
  };
}

const LONG_CONTENT =
  "Mise en œuvre du module d'import : lecture du fichier, contrôle des colonnes et messages d'erreur en français pour l'utilisateur.";

async function seed(service: RunningService, context: BrowserContext) {
  await createAccountWithSettings(service, { into: context });
  const section = (await api(service, context, "POST", "/api/sections", { name: "Réalisation", phase: "realisation" })) as Named;
  await api(service, context, "POST", "/api/tasks", taskBody(section.id, { title: "Préparer l'échéance du rapport", startDate: "2026-03-02", endDate: "2026-03-03" }));
  await api(service, context, "POST", "/api/tasks", taskBody(section.id, { title: "Écrire les tests", status: "in_progress", startDate: "2026-03-04", endDate: "2026-03-05" }));
  await api(service, context, "POST", "/api/journal", journalEntry("2026-03-02", LONG_CONTENT, { solutions: "Relire l'ECHEANCE avec le formateur" }));
  await api(service, context, "POST", "/api/milestones", { name: "Échéance intermédiaire", date: "2026-03-13", description: null, color: "#2563eb" });
}

function searchField(page: Page) {
  return page.getByRole("combobox", { name: "Rechercher dans les tâches, journal, jalons..." });
}

function options(page: Page) {
  return page.getByRole("listbox", { name: "Résultats de recherche" }).getByRole("option");
}

test.describe("global search", () => {
  test("Ctrl+K, accent-blind matching in type order, arrows, Enter and Escape", async ({ hosted, page, context }) => {
    await seed(hosted, context);
    await page.goto(`${hosted.baseURL}/dashboard`);
    await expect(page.getByRole("button", { name: /Rechercher\.\.\./ })).toContainText("Ctrl+K");

    await page.keyboard.press("Control+k");
    const field = searchField(page);
    await expect(field).toBeFocused();
    await page.keyboard.type("e");
    await expect(page.getByText("Tapez au moins 2 caractères pour rechercher")).toBeVisible();

    await page.keyboard.type("cheance");
    // Task, journal entry (through its solutions), milestone: in that order.
    await expect(options(page)).toHaveCount(3);
    await expect(options(page).nth(0)).toContainText("Préparer l'échéance du rapport");
    await expect(options(page).nth(0)).toContainText("Réalisation · À faire");
    await expect(options(page).nth(0)).toContainText("Tâche");
    await expect(options(page).nth(1)).toContainText("lundi 2 mars 2026");
    await expect(options(page).nth(1)).toContainText(`${Array.from(LONG_CONTENT).slice(0, 80).join("")}...`);
    await expect(options(page).nth(1)).toContainText("Journal");
    await expect(options(page).nth(2)).toContainText("Échéance intermédiaire");
    await expect(options(page).nth(2)).toContainText("13 mars 2026");
    await expect(options(page).nth(0)).toHaveAttribute("aria-selected", "true");

    await page.keyboard.press("ArrowUp"); // stays on the first
    await expect(options(page).nth(0)).toHaveAttribute("aria-selected", "true");
    for (let i = 0; i < 4; i += 1) await page.keyboard.press("ArrowDown"); // stops on the last
    await expect(options(page).nth(2)).toHaveAttribute("aria-selected", "true");
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("Enter");
    await expect(page).toHaveURL(`${hosted.baseURL}/journal`);
    await expect(field).toHaveCount(0);
    await expect(page.getByRole("button", { name: /Rechercher\.\.\./ })).toBeVisible();

    // Upper case with accents finds the plain text, "oeuvre" the ligature.
    await page.keyboard.press("Control+k");
    await page.keyboard.type("OEUVRE");
    await expect(options(page)).toHaveCount(1);
    await expect(options(page).first()).toContainText("Journal");
    await page.keyboard.press("Escape");
    await expect(searchField(page)).toHaveCount(0);
    await page.keyboard.press("Control+k");
    await expect(searchField(page)).toHaveValue("");

    await page.keyboard.type("ÉCRIRE");
    await expect(options(page)).toHaveCount(1);
    await page.keyboard.press("Enter");
    await expect(page).toHaveURL(`${hosted.baseURL}/kanban`);

    await page.keyboard.press("Control+k");
    await page.keyboard.type("Introuvable");
    await expect(page.getByText('Aucun résultat pour "introuvable"')).toBeVisible();
    await page.getByRole("button", { name: "Effacer la recherche" }).click();
    await expect(searchField(page)).toHaveValue("");
    await expect(searchField(page)).toBeFocused();

    // A click outside closes the panel.
    await page.keyboard.type("rapport");
    await expect(options(page).first()).toContainText("Préparer l'échéance du rapport");
    await page.locator("main, h1").first().click();
    await expect(page.getByTestId("search-panel")).toHaveCount(0);
  });

  test("the deliverables are searched, and a list that failed to load is said so", async ({ hosted, page, context }) => {
    await seed(hosted, context);
    const items = (await api(hosted, context, "GET", "/api/checklist")) as { label: string }[];
    const deliverable = items[0]!.label;
    await page.route("**/api/journal", (route) =>
      route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ error: "Erreur interne." }) }),
    );
    await page.goto(`${hosted.baseURL}/jalons`);
    await expect(page.getByRole("button", { name: /Rechercher\.\.\./ })).toBeVisible();
    await page.keyboard.press("Control+k");
    await page.keyboard.type("echeance");
    await expect(page.getByText("Recherche incomplète : certaines données n'ont pas pu être chargées.")).toBeVisible();
    await expect(options(page)).toHaveCount(2); // the task and the milestone; the journal is missing
    await page.keyboard.press("Escape");

    await page.keyboard.press("Control+k");
    await page.keyboard.type(deliverable.slice(0, 12));
    await expect(options(page).filter({ hasText: "Livrable" }).first()).toContainText(deliverable);
    await options(page).filter({ hasText: deliverable }).first().click();
    await expect(page).toHaveURL(`${hosted.baseURL}/livrables`);

    await page.keyboard.press("Control+k");
    await page.keyboard.type("zzzz");
    await expect(page.getByText("Recherche incomplète : certaines données n'ont pas pu être chargées.")).toBeVisible();
    await expect(page.getByText('Aucun résultat pour "zzzz"')).toBeVisible();
  });
});
