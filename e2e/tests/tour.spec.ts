// The guided tour on the real service: started from the welcome dialog or the settings page, it
// walks 28 steps across five pages, each highlighting its own element; only "Terminer" on the
// last step marks it done.

import type { BrowserContext, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, taskBody, type Named } from "../support/planning";
import type { RunningService } from "../support/service";

// Anchor (null: the page itself), title and the page the step is shown on (null: any page).
const STEPS: [string | null, string, string | null][] = [
  [null, "Bienvenue sur Orvane ! 👋", null],
  ["#nav-parametres", "Paramètres", null],
  ["#settings-backup", "Sauvegarde du projet", "/parametres"],
  ["#nav-dashboard", "Dashboard", "/parametres"],
  ["#dashboard-kpi-cards", "Indicateurs clés (KPI)", "/dashboard"],
  ["#dashboard-section-progress", "Progression par section", "/dashboard"],
  ["#dashboard-variance", "Analyse des écarts", "/dashboard"],
  ["#nav-gantt", "Planification Gantt", "/dashboard"],
  ["#gantt-chart-area", "Déplacer & redimensionner les tâches", "/gantt"],
  ["#gantt-edit-mode", "Mode création", "/gantt"],
  ["#gantt-sections-btn", "Ajouter une phase personnalisée", "/gantt"],
  ["#gantt-more-options", "Exports & options avancées", "/gantt"],
  ["#gantt-baseline-btn", "Baselines (lignes de référence)", "/gantt"],
  ["#nav-risques", "Analyse de risques", "/gantt"],
  ["#risks-kpi-cards", "Vue d'ensemble des risques", "/risques"],
  ["#risks-table-container", "Tableau des risques", "/risques"],
  ["#risks-matrix-container", "Matrice d'évaluation", "/risques"],
  ["#risks-categories-btn", "Catégories personnalisées", "/risques"],
  ["#nav-journal", "Journal de travail", "/risques"],
  ["#journal-export-official", "Export officiel (horodaté)", "/journal"],
  ["#journal-export-standard", "Export standard", "/journal"],
  ["#nav-kanban", "Kanban Board", "/journal"],
  ["#nav-jalons", "Jalons du projet", "/journal"],
  ["#nav-evaluation", "Critères d'évaluation", "/journal"],
  ["#nav-cdc", "Cahier des charges", "/journal"],
  ["#nav-livrables", "Génération des livrables", "/journal"],
  ["#btn-new-task", "Création rapide", "/journal"],
  ["#time-recorder-widget", "Chronomètre", "/journal"],
];

const TOUR_FLAG = "tpi-onboarding-tour-completed";

async function seedProject(service: RunningService, context: BrowserContext) {
  await createAccountWithSettings(service, { into: context });
  const section = (await api(service, context, "POST", "/api/sections", { name: "Analyse", phase: "initialisation" })) as Named;
  await api(service, context, "POST", "/api/tasks", taskBody(section.id, { title: "Analyse du besoin", startDate: "2026-03-02", endDate: "2026-03-03" }));
}

const popover = (page: Page) => page.getByTestId("tour-popover");
const tourFlag = (page: Page) => page.evaluate((key) => localStorage.getItem(key), TOUR_FLAG);

/** The highlight frames the anchor: its box grown by the same margin on every side. */
async function expectHighlighted(page: Page, selector: string) {
  await expect
    .poll(
      async () => {
        const frame = await page.getByTestId("tour-highlight").boundingBox();
        const anchor = await page.locator(selector).boundingBox();
        if (!frame || !anchor) return "missing";
        const margins = [anchor.x - frame.x, anchor.y - frame.y, frame.x + frame.width - anchor.x - anchor.width, frame.y + frame.height - anchor.y - anchor.height];
        return margins.every((m) => Math.abs(m - margins[0]!) < 1.5 && m > 0) ? "framed" : JSON.stringify({ frame, anchor });
      },
      { message: `highlight around ${selector}` },
    )
    .toBe("framed");
}

/** Step `number` is shown; `onPage` where the page differs from the forward walk. */
async function expectStep(page: Page, number: number, onPage?: string) {
  const [anchor, title, forwardPath] = STEPS[number - 1]!;
  const path = onPage ?? forwardPath;
  await expect(popover(page).getByRole("heading")).toHaveText(title);
  await expect(page.getByTestId("tour-progress")).toHaveText(`${number} sur 28`);
  if (path) await expect(page).toHaveURL(new RegExp(`${path}$`));
  if (anchor) {
    await expect(page.getByTestId("guided-tour")).toHaveAttribute("data-anchor", anchor);
    await expectHighlighted(page, anchor);
    // Scrolled into view, also inside a scrolling panel such as the sidebar's navigation.
    const small = ((await page.locator(anchor).boundingBox())?.height ?? 0) < 200;
    await expect(page.locator(anchor)).toBeInViewport(small ? { ratio: 0.9 } : {});
  } else {
    await expect(page.getByTestId("tour-highlight")).toHaveCount(0);
    await expect(popover(page)).toHaveAttribute("data-side", "center");
  }
}

test.describe("guided tour", () => {
  test("from the welcome dialog through the 28 steps; \"Terminer\" marks it done", async ({ hosted, page, context }) => {
    test.slow(); // five pages, each loaded on its first visit
    await seedProject(hosted, context);
    await page.goto(`${hosted.baseURL}/dashboard`);
    await page.evaluate(() => localStorage.setItem("tpi-onboarding-show-welcome", "true"));
    await page.reload();

    const welcome = page.getByRole("dialog", { name: "Bienvenue dans votre TPI !" });
    await expect(welcome).toBeVisible();
    await welcome.getByRole("button", { name: "Lancer la visite guidée" }).click();
    await expect(welcome).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem("tpi-onboarding-show-welcome"))).toBeNull();

    for (let number = 1; number <= 28; number += 1) {
      await expectStep(page, number);
      await expect(popover(page).getByRole("button", { name: "Précédent" })).toHaveCount(number === 1 ? 0 : 1);
      if (number < 28) {
        expect(await tourFlag(page)).toBeNull();
        await popover(page).getByRole("button", { name: "Suivant" }).click();
      }
    }
    await popover(page).getByRole("button", { name: "Terminer" }).click();
    await expect(page.getByTestId("guided-tour")).toHaveCount(0);
    expect(await tourFlag(page)).toBe("true");
  });

  test("started from the settings page, moved back across a page, closed on step 10: not done", async ({ hosted, page, context }) => {
    test.slow();
    await seedProject(hosted, context);
    await page.goto(`${hosted.baseURL}/parametres`);
    const card = page.getByRole("region", { name: "Visite guidée interactive" });
    await card.getByRole("button", { name: "Lancer la visite" }).click();
    await expectStep(page, 1);

    // Arrow keys move too; the dashboard's "previous" leads back to the settings page.
    for (let number = 2; number <= 5; number += 1) {
      await page.keyboard.press("ArrowRight");
      await expectStep(page, number);
    }
    await popover(page).getByRole("button", { name: "Précédent" }).click();
    await expectStep(page, 4, "/dashboard"); // a sidebar entry: no page change
    await page.keyboard.press("ArrowLeft");
    await expectStep(page, 3);
    for (let number = 4; number <= 10; number += 1) {
      await popover(page).getByRole("button", { name: "Suivant" }).click();
      await expectStep(page, number);
    }
    await popover(page).getByRole("button", { name: "Fermer la visite" }).click();
    await expect(page.getByTestId("guided-tour")).toHaveCount(0);
    expect(await tourFlag(page)).toBeNull();

    // Starting again begins at the first step; Escape and a click on the dimmed page close it.
    await page.locator("#nav-parametres").click();
    await page.getByRole("region", { name: "Visite guidée interactive" }).getByRole("button", { name: "Lancer la visite" }).click();
    await expectStep(page, 1);
    await page.keyboard.press("Escape");
    await expect(page.getByTestId("guided-tour")).toHaveCount(0);
    await page.getByRole("region", { name: "Visite guidée interactive" }).getByRole("button", { name: "Lancer la visite" }).click();
    await page.keyboard.press("ArrowRight");
    await expectStep(page, 2);
    await page.mouse.click(900, 40);
    await expect(page.getByTestId("guided-tour")).toHaveCount(0);
    expect(await tourFlag(page)).toBeNull();
  });

  test("an anchor that is not shown gets a centred popover and the tour goes on", async ({ hosted, page, context }) => {
    test.slow();
    await seedProject(hosted, context);
    await page.goto(`${hosted.baseURL}/journal`);
    // The "Documents" group closed: its entries (steps 25 and 26) are not in the page.
    await page.getByRole("button", { name: "Documents" }).click();
    await expect(page.locator("#nav-cdc")).toHaveCount(0);
    // The welcome falls due in another window: this one hears it through the storage event.
    await page.evaluate(() => {
      localStorage.setItem("tpi-onboarding-show-welcome", "true");
      window.dispatchEvent(new StorageEvent("storage", { key: "tpi-onboarding-show-welcome", newValue: "true" }));
    });
    await page.getByRole("button", { name: "Lancer la visite guidée" }).click();
    await expectStep(page, 1);

    for (let number = 2; number <= 24; number += 1) await popover(page).getByRole("button", { name: "Suivant" }).click();
    await expectStep(page, 24);
    await popover(page).getByRole("button", { name: "Suivant" }).click();
    await expect(popover(page).getByRole("heading")).toHaveText("Cahier des charges");
    await expect(page.getByTestId("tour-highlight")).toHaveCount(0);
    await expect(popover(page)).toHaveAttribute("data-side", "center");
    await popover(page).getByRole("button", { name: "Suivant" }).click();
    await expect(popover(page).getByRole("heading")).toHaveText("Génération des livrables");
    await expect(page.getByTestId("tour-highlight")).toHaveCount(0);
    await popover(page).getByRole("button", { name: "Suivant" }).click();
    await expectStep(page, 27);
  });
});
