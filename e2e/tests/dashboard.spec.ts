// The dashboard against the real service: figures of a seeded plan with its journal,
// milestones and checklist, ticking a deliverable, and the failures it must not hide.

import type { BrowserContext, Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, taskBody, type Named } from "../support/planning";
import type { RunningService } from "../support/service";

interface StoredChecklistItem {
  id: number;
  label: string;
  isDone: boolean;
}

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

/** "yyyy-MM-dd" of today plus `days`, in local time (the browser runs in the same zone). */
function dayFromToday(days: number): string {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

function journalEntry(date: string, durationMinutes: number, content: string): Record<string, unknown> {
  return {
    date,
    content,
    durationMinutes,
    startTime: null,
    phase: null,
    difficulties: null,
    problems: null,
    solutions: null,
    nextSteps: null,
    helpReceived: null,
    visaChecked: false,
    visaDate: null,
  };
}

/**
 * Six tasks over three sections (HERMES), three done estimated at 10 h in all, 12 h logged,
 * one past and one coming milestone; the window ends in 20 days.
 */
async function seedProject(service: RunningService, context: BrowserContext) {
  await createAccountWithSettings(service, {
    into: context,
    settings: { projectName: "Portail RH", startDate: dayFromToday(-10), endDate: dayFromToday(20), excludedDays: [] },
  });
  const section = async (name: string, phase: string | null) =>
    (await api(service, context, "POST", "/api/sections", { name, phase })) as Named;
  const analyse = await section("Analyse", "initialisation");
  const build = await section("Développement", "realisation");
  const docs = await section("Documentation", null);
  const tasks: [string, number, string, number][] = [
    ["Interviews", analyse.id, "done", 120],
    ["Cahier des charges", analyse.id, "done", 180],
    ["API", build.id, "done", 300],
    ["Interface", build.id, "in_progress", 240],
    ["Tests", build.id, "todo", 60],
    ["Rapport", docs.id, "todo", 100],
  ];
  for (const [title, sectionId, status, estimatedMinutes] of tasks) {
    await api(
      service,
      context,
      "POST",
      "/api/tasks",
      taskBody(sectionId, { title, status, estimatedMinutes, startDate: dayFromToday(-2), endDate: dayFromToday(-1) }),
    );
  }
  await api(service, context, "POST", "/api/journal", journalEntry(dayFromToday(-2), 420, "Analyse des besoins avec le client."));
  await api(service, context, "POST", "/api/journal", journalEntry(dayFromToday(-1), 300, "Développement de l'API de congés."));
  await api(service, context, "POST", "/api/milestones", { name: "Remise intermédiaire", date: dayFromToday(-5), description: null, color: "#2563eb" });
  await api(service, context, "POST", "/api/milestones", { name: "Remise finale", date: dayFromToday(15), description: null, color: "#dc2626" });
}

async function openDashboard(page: Page, service: RunningService) {
  await page.goto(`${service.baseURL}/dashboard`);
  await expect(page.getByRole("heading", { name: "Dashboard TPI" })).toBeVisible();
  await expect(page.locator("#dashboard-kpi-cards")).toBeVisible();
}

function kpi(page: Page, label: string): Locator {
  return page.locator(`[data-kpi="${label}"] [data-kpi-value]`);
}

test.describe("dashboard", () => {
  test.describe.configure({ timeout: 120_000 });

  test("shows the figures of a seeded project and prints under its job title", async ({ hosted, page, context }) => {
    await seedProject(hosted, context);
    await openDashboard(page, hosted);

    await expect(page.getByText("Suivi des tâches, des livrables documentaires et du journal de travail pour le projet Portail RH.")).toBeVisible();
    await expect(page.locator('[data-banner-panel="Section active"] dd')).toHaveText("Développement");

    await expect(kpi(page, "Tâches terminées")).toHaveText("3/6");
    await expect(kpi(page, "Progression globale")).toHaveText("50%");
    await expect(kpi(page, "Heures journalisées")).toHaveText("12 h");
    await expect(kpi(page, "Jours restants")).toHaveText("20");

    const sections = page.locator("#dashboard-section-progress");
    await expect(sections.getByText("3 sections")).toBeVisible();
    await expect(sections.locator('[data-section-panel="Analyse"]')).toContainText("2/2 tâches finalisées");
    await expect(sections.locator('[data-section-panel="Analyse"]')).toContainText("100%");
    await expect(sections.locator('[data-section-panel="Développement"]')).toContainText("1/3 tâches finalisées33%");
    await expect(sections.locator('[data-section-panel="Documentation"]')).toContainText("0/1 tâches finalisées0%");

    await expect(page.locator('[data-info-row="Candidat"] dd')).toHaveText("Léa Apprentie");
    await expect(page.locator('[data-info-row="Entreprise"] dd')).toHaveText("Entreprise SA");
    await expect(page.locator('[data-info-row="Livrables validés"] dd')).toHaveText(/^0\/[1-9]\d*$/);

    await expect(page.locator('[data-milestone="Remise intermédiaire"]')).toContainText("Passé");
    await expect(page.locator('[data-milestone="Remise finale"]')).toContainText("À venir");
    // Sorted by date.
    await expect(page.locator("[data-milestone]").first()).toHaveAttribute("data-milestone", "Remise intermédiaire");

    const phases = page.locator("#dashboard-phase-methodology");
    await expect(phases.getByRole("heading", { name: "Progression par phase HERMES" })).toBeVisible();
    await expect(phases.getByText("5 phases")).toBeVisible();
    await expect(phases.locator('[data-phase-panel="initialisation"]')).toContainText("2/2 tâches terminées · 33% du temps (ref. 10%)");
    await expect(phases.locator('[data-phase-panel="realisation"]')).toContainText("1/3 tâches terminées · 67% du temps (ref. 35%)");
    await expect(phases.locator('[data-time-share="realisation"]')).toContainText("67% ref. 35% (+32)");
    await expect(phases.locator('[data-time-share="realisation"] [data-deviation]')).toHaveAttribute("data-deviation", "above");
    await expect(phases.locator('[data-time-share="conception"] [data-deviation]')).toHaveText("ref. 20% (-20)");
    await expect(phases.locator('[data-time-share="conception"] [data-deviation]')).toHaveAttribute("data-deviation", "below");

    const variance = page.locator("#dashboard-variance");
    await expect(variance.locator("[data-gap-percent]")).toHaveText("+20%");
    await expect(variance.locator('[data-variance-panel="Estimé (terminées)"]')).toContainText("10 hPrévu pour les 3 tâches terminées");
    await expect(variance.locator('[data-variance-panel="Temps réel"]')).toContainText("12 h");
    await expect(variance.locator('[data-variance-panel="Écart"]')).toContainText("+2 hDépassement");
    await expect(variance.locator('[data-variance-panel="Charge restante"]')).toContainText("6.7 h");
    await expect(page.locator("[data-interpretation]")).toContainText(
      "Dépassement notable des estimations. Identifiez les tâches qui ont pris plus de temps que prévu pour ajuster le planning.",
    );

    // Printing names the job after today; the heading row is not printed.
    await page.evaluate(() => {
      (window as unknown as { printedAs: string[] }).printedAs = [];
      window.print = () => (window as unknown as { printedAs: string[] }).printedAs.push(document.title);
    });
    await page.getByRole("button", { name: "Imprimer / Exporter PDF" }).click();
    expect(await page.evaluate(() => (window as unknown as { printedAs: string[] }).printedAs)).toEqual([`TPI_Dashboard_${dayFromToday(0)}`]);
    await page.emulateMedia({ media: "print" });
    await expect(page.getByRole("button", { name: "Imprimer / Exporter PDF" })).toBeHidden();
    await expect(page.locator("#dashboard-kpi-cards")).toBeVisible();
  });

  test("a project without tasks reads zero and hides the phases", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await api(hosted, context, "POST", "/api/sections/seed-defaults?methodology=hermes");
    await openDashboard(page, hosted);
    await expect(kpi(page, "Tâches terminées")).toHaveText("0/0");
    await expect(kpi(page, "Progression globale")).toHaveText("0%");
    await expect(kpi(page, "Heures journalisées")).toHaveText("0 h");
    await expect(page.locator("[data-section-panel]").first()).toContainText("0/0 tâches finalisées0%");
    await expect(page.locator('[data-banner-panel="Section active"] dd')).toHaveText("Clôture");
    await expect(page.locator("#dashboard-phase-methodology")).toHaveCount(0);
    await expect(page.locator("[data-interpretation]")).toContainText(
      "Aucune tâche terminée pour le moment. L'écart sera calculé au fur et à mesure de l'avancement.",
    );
  });

  test("ticking a deliverable updates the count; a refused tick shows its toast", async ({ hosted, page, context }) => {
    await seedProject(hosted, context);
    const items = (await api(hosted, context, "GET", "/api/checklist")) as StoredChecklistItem[];
    expect(items.length).toBeGreaterThan(1);
    const [first, second] = items as [StoredChecklistItem, StoredChecklistItem];
    await openDashboard(page, hosted);
    const validated = page.locator('[data-info-row="Livrables validés"] dd');
    await expect(validated).toHaveText(`0/${items.length}`);

    const tick = page.getByRole("button", { name: `Marquer comme terminé: ${first.label}` });
    await expect(tick).toHaveAttribute("aria-pressed", "false");
    const sent = page.waitForRequest((r) => r.method() === "PATCH" && r.url().endsWith(`/api/checklist/${first.id}`));
    await tick.click();
    expect((await sent).postDataJSON()).toEqual({ isDone: true });
    const untick = page.getByRole("button", { name: `Marquer comme non terminé: ${first.label}` });
    await expect(untick).toHaveAttribute("aria-pressed", "true");
    await expect(untick).toContainText("Prêt");
    await expect(validated).toHaveText(`1/${items.length}`);
    const stored = (await api(hosted, context, "GET", "/api/checklist")) as StoredChecklistItem[];
    expect(stored.find((item) => item.id === first.id)?.isDone).toBe(true);

    // While a tick is on its way every button waits; the refusal leaves the item as it was.
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(/\/api\/checklist\/\d+$/, async (route) => {
      await held;
      await route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ error: "Erreur interne." }) });
    });
    await page.getByRole("button", { name: `Marquer comme terminé: ${second.label}` }).click();
    await expect(page.locator("[data-checklist-item]:disabled")).toHaveCount(items.length);
    release();
    await expect(toasts(page).getByText("Impossible de mettre à jour la checklist des livrables.")).toBeVisible();
    await expect(page.locator("[data-checklist-item]:disabled")).toHaveCount(0);
    await expect(page.getByRole("button", { name: `Marquer comme terminé: ${second.label}` })).toHaveAttribute("aria-pressed", "false");
    await expect(validated).toHaveText(`1/${items.length}`);
  });

  test("a list that cannot be read shows an error instead of figures", async ({ hosted, page, context }) => {
    await seedProject(hosted, context);
    await page.route("**/api/journal", (route) =>
      route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ error: "Erreur interne." }) }),
    );
    await page.goto(`${hosted.baseURL}/dashboard`);
    await expect(page.getByRole("alert").filter({ hasText: "Impossible de charger le tableau de bord." })).toBeVisible();
    await expect(page.locator("#dashboard-kpi-cards")).toHaveCount(0);
    await expect(page.getByText("0 h")).toHaveCount(0);
  });
});
