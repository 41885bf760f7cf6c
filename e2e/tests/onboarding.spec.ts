// The alert bell and the startup checklist on the real service: alerts from the tasks, hidden
// for good with "Masquer"; the checklist's progress, reduced and closed states that survive a
// reload, and "Créer les tâches" opening the task dialog once.

import type { BrowserContext, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, taskBody, type Named } from "../support/planning";
import type { RunningService } from "../support/service";

/** "yyyy-MM-dd" of today plus `days`, in local time (the browser runs in the same zone). */
function dayFromToday(days: number): string {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

const bell = (page: Page) => page.getByTestId("alert-bell");
const checklist = (page: Page) => page.getByRole("region", { name: "Guide de démarrage" });

async function section(service: RunningService, context: BrowserContext): Promise<Named> {
  return (await api(service, context, "POST", "/api/sections", { name: "Réalisation", phase: "realisation" })) as Named;
}

test.describe("alert bell", () => {
  test("overdue and critical tasks, \"Masquer\" kept after a reload", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { id } = await section(hosted, context);
    const task = (fields: Record<string, unknown>) => api(hosted, context, "POST", "/api/tasks", taskBody(id, fields));
    await task({ title: "Maquette en retard", priority: "critical", startDate: dayFromToday(-3), endDate: dayFromToday(-1) });
    await task({ title: "Livraison du jour", startDate: dayFromToday(-1), endDate: dayFromToday(0) });
    await task({ title: "Tâche terminée", status: "done", progress: 100, priority: "critical", startDate: dayFromToday(-3), endDate: dayFromToday(-2) });
    await task({ title: "Tâche à venir", startDate: dayFromToday(1), endDate: dayFromToday(2) });

    await page.goto(`${hosted.baseURL}/dashboard`);
    await expect(page.getByTestId("alert-badge")).toHaveText("3");
    await bell(page).click();
    const panel = page.getByRole("dialog", { name: "Notifications" });
    await expect(panel.getByTestId("alert-count-text")).toHaveText("3 alertes");
    const rows = panel.getByRole("listitem");
    await expect(rows).toHaveCount(3);
    await expect(rows.nth(0)).toContainText("Maquette en retard");
    await expect(rows.nth(0)).toContainText("En retard - date de fin dépassée");
    await expect(rows.nth(0)).toContainText("En retard");
    await expect(rows.nth(1)).toContainText("Priorité critique - non terminée");
    await expect(rows.nth(1)).toContainText("Critique");
    await expect(rows.nth(2)).toContainText("Livraison du jour");

    // Hiding the overdue alert of the critical task leaves its critical one.
    await rows.nth(0).getByRole("button", { name: "Masquer" }).click();
    await expect(page.getByTestId("alert-badge")).toHaveText("2");
    await expect(panel.getByTestId("alert-count-text")).toHaveText("2 alertes");
    await expect(rows.filter({ hasText: "Maquette en retard" })).toHaveCount(1);

    await page.reload();
    await expect(page.getByTestId("alert-badge")).toHaveText("2");
    await bell(page).click();
    await expect(rows.filter({ hasText: "Maquette en retard" })).toContainText("Critique");
    for (let left = 2; left >= 1; left -= 1) await rows.first().getByRole("button", { name: "Masquer" }).click();
    await expect(panel.getByText("Aucune alerte en cours")).toBeVisible();
    await expect(panel.getByText("Tout est en ordre !")).toBeVisible();
    await expect(page.getByTestId("alert-badge")).toHaveCount(0);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem("tpi-dismissed-notifications"))) ?? "[]")).toHaveLength(3);
  });
});

test.describe("startup checklist", () => {
  test.use({ showStartupChecklist: true });

  test("progress, \"Réduire\", \"Créer les tâches\" opening the dialog once, \"Fermer le guide\"", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/dashboard`);
    await expect(checklist(page).getByTestId("checklist-count")).toHaveText("1/8");
    await expect(checklist(page).getByRole("progressbar", { name: "Progression" })).toHaveAttribute("aria-valuenow", "13");

    // A visit counts for the pages that are only read.
    await page.locator("#nav-evaluation").click();
    await expect(checklist(page).getByTestId("checklist-count")).toHaveText("2/8");
    await expect(checklist(page).locator('[data-step="evaluation"]')).toHaveAttribute("data-done", "true");

    await checklist(page).getByRole("button", { name: "Réduire" }).click();
    const round = page.getByTestId("checklist-minimized");
    await expect(round).toHaveText("2/8");
    await expect(checklist(page)).toHaveCount(0);
    await page.reload();
    await expect(round).toHaveText("2/8");
    await round.click();
    await expect(checklist(page)).toBeVisible();

    // Before any task: the Gantt page with the task dialog open, once.
    await checklist(page).getByRole("button", { name: /Créer les tâches/ }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/gantt`);
    const dialog = page.getByRole("dialog", { name: "Nouvelle Tâche" });
    await expect(dialog).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(dialog).toHaveCount(0);
    await page.reload();
    await expect(page.locator("#gantt-edit-mode")).toBeVisible();
    await page.waitForTimeout(500);
    await expect(dialog).toHaveCount(0);
    await page.goBack();
    await page.goForward();
    await expect(page).toHaveURL(`${hosted.baseURL}/gantt`);
    await page.waitForTimeout(500);
    await expect(dialog).toHaveCount(0);

    await checklist(page).getByRole("button", { name: "Fermer le guide" }).click();
    await expect(checklist(page)).toHaveCount(0);
    await page.reload();
    await expect(page.locator("#gantt-edit-mode")).toBeVisible();
    await expect(checklist(page)).toHaveCount(0);
    await expect(page.getByTestId("checklist-minimized")).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem("tpi-onboarding-dismissed"))).toBe("true");
  });

  test("all steps done: \"Félicitations !\"; the minimised button turns green", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { id } = await section(hosted, context);
    await api(hosted, context, "POST", "/api/tasks", taskBody(id, { title: "Analyse", startDate: "2026-03-02", endDate: "2026-03-03" }));
    await api(hosted, context, "POST", "/api/milestones", { name: "Remise", date: "2026-03-20", description: null, color: "#dc2626" });
    await api(hosted, context, "POST", "/api/journal", {
      date: "2026-03-02",
      content: "Première journée : installation du poste.",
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
    });
    await api(hosted, context, "POST", "/api/documents", { title: "Rapport de projet", type: "rapport" });

    await page.goto(`${hosted.baseURL}/cahier-des-charges`);
    await expect(checklist(page).getByTestId("checklist-count")).toHaveText("7/8");
    await page.locator("#nav-evaluation").click();
    await expect(checklist(page).getByText("Félicitations !")).toBeVisible();
    await expect(
      checklist(page).getByText("Toutes les étapes de démarrage sont complétées. Vous êtes prêt pour votre TPI."),
    ).toBeVisible();
    await checklist(page).getByRole("button", { name: "Réduire" }).click();
    await expect(page.getByTestId("checklist-minimized")).toHaveText("8/8");
    await expect(page.getByTestId("checklist-minimized")).toHaveClass(/bg-emerald-500/);
  });

  test("the welcome dialog: \"Plus tard\" and a click beside it both end it", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/dashboard`);
    for (const close of ["Plus tard", "backdrop"] as const) {
      await page.evaluate(() => localStorage.setItem("tpi-onboarding-show-welcome", "true"));
      await page.reload();
      const welcome = page.getByRole("dialog", { name: "Bienvenue dans votre TPI !" });
      await expect(welcome).toBeVisible();
      await expect(welcome.getByRole("listitem")).toHaveText([
        "1Configurer le projet",
        "2Consulter le cahier des charges",
        "3Configurer les sections",
        "4Créer les tâches",
        "5Définir les jalons",
        "6Écrire la première entrée journal",
        "7Consulter les critères d'évaluation",
        "8Préparer le dossier de projet",
      ]);
      if (close === "Plus tard") await welcome.getByRole("button", { name: "Plus tard" }).click();
      else await page.mouse.click(20, 20);
      await expect(welcome).toHaveCount(0);
      expect(await page.evaluate(() => localStorage.getItem("tpi-onboarding-show-welcome"))).toBeNull();
      await expect(page.getByTestId("guided-tour")).toHaveCount(0);
    }
  });
});
