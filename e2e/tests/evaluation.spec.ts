// The evaluation grid against the real service: creating a criterion linked to planning
// tasks, the category chips, editing, deleting after the browser's confirmation, and the
// print read back from Chromium's PDF by pdftotext.

import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { BrowserContext, Locator, Page } from "@playwright/test";
import { createAccountWithSettings } from "../support/accounts";
import { expect, test } from "../support/fixtures";
import { api, taskBody, type Named } from "../support/planning";
import type { RunningService } from "../support/service";

interface StoredCriterion {
  id: number;
  code: string | null;
  category: string | null;
  title: string;
  description: string | null;
  indicator: string | null;
  maxPoints: number;
  linkedTaskIds: string | null;
  order: number;
}

const toasts = (page: Page): Locator => page.getByRole("region", { name: /^Notifications/ });
const cardOf = (page: Page, title: string) => page.locator("article").filter({ has: page.getByRole("heading", { name: title, exact: true }) });
const cardTitles = (page: Page) => page.locator("article h3");

async function storedCriteria(service: RunningService, context: BrowserContext): Promise<StoredCriterion[]> {
  return (await api(service, context, "GET", "/api/evaluation-criteria")) as StoredCriterion[];
}

/** The official grid as the setup wizard imports it. */
async function importGrid(service: RunningService, context: BrowserContext): Promise<void> {
  const criterion = (code: string, category: string, title: string, maxPoints: number, order: number) => ({
    code,
    category,
    title,
    description: `Description de ${title}`,
    indicator: "0 = non atteint\n3 = pleinement atteint",
    maxPoints,
    order,
  });
  await api(service, context, "POST", "/api/evaluation-criteria/import", {
    criteria: [
      criterion("EP-1", "presentation", "Présentation orale", 3, 0),
      criterion("A-1", "dco", "Analyse du besoin", 3, 1),
      criterion("Doc-1", "documentation", "Rapport de projet", 4, 2),
      criterion("A-2", "dco", "Planification", 2, 3),
    ],
  });
}

async function openGrid(page: Page, service: RunningService): Promise<void> {
  await page.goto(`${service.baseURL}/evaluation`);
  await expect(page.getByRole("heading", { name: "Critères d'évaluation" })).toBeVisible({ timeout: 30_000 });
  await expect(page.getByRole("heading", { name: "Grille d'évaluation TPI" })).toBeVisible();
}

test.describe("evaluation grid", () => {
  test.describe.configure({ timeout: 120_000 });

  test.beforeEach(async ({ hosted, context }) => {
    await createAccountWithSettings(hosted, { into: context });
  });

  test("creates a criterion linked to tasks, then edits it", async ({ hosted, page, context }) => {
    await api(hosted, context, "POST", "/api/sections/seed-defaults?methodology=hermes");
    const sections: Named[] = await api(hosted, context, "GET", "/api/sections");
    const sectionId = (name: string) => sections.find((s) => s.name === name)!.id;
    const analyse = await api(hosted, context, "POST", "/api/tasks", taskBody(sectionId("Analyse"), { title: "Recueil des besoins", startDate: "2026-03-02", endDate: "2026-03-02" }));
    const maquette = await api(hosted, context, "POST", "/api/tasks", taskBody(sectionId("Conception"), { title: "Maquettes", startDate: "2026-03-03", endDate: "2026-03-03" }));
    await api(hosted, context, "POST", "/api/tasks", taskBody(sectionId("Réalisation"), { title: "Développement", startDate: "2026-03-04", endDate: "2026-03-04" }));

    await openGrid(page, hosted);
    await expect(page.getByText("Aucun critère d'évaluation. Ajoutez votre premier critère pour définir la grille d'évaluation.")).toBeVisible();
    await expect(page.getByRole("button", { name: "Exporter" })).toHaveCount(0);

    await page.getByRole("button", { name: "Ajouter un critère" }).click();
    const dialog = page.getByRole("dialog", { name: "Nouveau critère d'évaluation" });
    await expect(dialog.getByLabel("Titre du critère")).toBeFocused();
    await expect(dialog.getByLabel("Points maximum")).toHaveValue("3");
    await expect(dialog.getByLabel("Ordre")).toHaveValue("0");
    await dialog.getByLabel("Titre du critère").fill("X");
    await dialog.getByRole("button", { name: "Créer le critère" }).click();
    await expect(dialog.getByText("Le titre doit faire au moins 2 caractères.")).toBeVisible();

    await dialog.getByLabel("Titre du critère").fill("  Analyse et planification ");
    await dialog.getByLabel("Indicateur d'observation (optionnel)").fill("0 = rien\n3 = complet");
    await dialog.getByLabel("Points maximum").fill("4");
    await expect(dialog.getByText("Conception")).toBeVisible();
    await dialog.getByRole("checkbox", { name: "Maquettes" }).check();
    await dialog.getByRole("checkbox", { name: "Recueil des besoins" }).check();
    await dialog.getByRole("button", { name: "Créer le critère" }).click();
    await expect(dialog).toBeHidden();
    await expect(toasts(page).getByText("Critère créé", { exact: true })).toBeVisible();

    const card = cardOf(page, "Analyse et planification");
    await expect(card.getByText("4 pts", { exact: true })).toBeVisible();
    await expect(card.getByText("4/4 (100%)")).toBeVisible();
    await expect(card.getByRole("list", { name: "Tâches liées" }).getByRole("listitem")).toHaveText(["Maquettes", "Recueil des besoins"]);
    let [stored] = await storedCriteria(hosted, context);
    expect(stored).toMatchObject({
      title: "Analyse et planification",
      description: null,
      indicator: "0 = rien\n3 = complet",
      maxPoints: 4,
      order: 0,
      code: null,
      category: null,
    });
    expect(JSON.parse(stored!.linkedTaskIds!)).toEqual([maquette.id, analyse.id]);

    await card.getByRole("button", { name: "Modifier" }).click();
    const edit = page.getByRole("dialog", { name: "Modifier le critère" });
    await expect(edit.getByLabel("Titre du critère")).toHaveValue("Analyse et planification");
    await expect(edit.getByRole("checkbox", { name: "Maquettes" })).toBeChecked();
    await edit.getByRole("checkbox", { name: "Maquettes" }).uncheck();
    await edit.getByLabel("Points maximum").fill("2");
    await edit.getByLabel("Description (optionnel)").fill("Découpage en tâches");
    await edit.getByRole("button", { name: "Enregistrer" }).click();
    await expect(edit).toBeHidden();
    await expect(toasts(page).getByText("Critère modifié", { exact: true })).toBeVisible();

    await page.reload();
    const reloaded = cardOf(page, "Analyse et planification");
    await expect(reloaded.getByText("2 pts", { exact: true })).toBeVisible({ timeout: 30_000 });
    await expect(reloaded.getByText("Découpage en tâches")).toBeVisible();
    await expect(reloaded.getByRole("list", { name: "Tâches liées" }).getByRole("listitem")).toHaveText(["Recueil des besoins"]);
    [stored] = await storedCriteria(hosted, context);
    expect(stored).toMatchObject({ maxPoints: 2, description: "Découpage en tâches", linkedTaskIds: `[${analyse.id}]` });
  });

  test("filters the imported grid by category and shows each weight", async ({ hosted, page, context }) => {
    await importGrid(hosted, context);
    await openGrid(page, hosted);
    await expect(page.locator("dt", { hasText: "Points maximum" }).locator("+ dd")).toHaveText("12");
    await expect(page.locator("dt", { hasText: "Total critères" }).locator("+ dd")).toHaveText("4");
    await expect(cardTitles(page)).toHaveText(["Présentation orale", "Analyse du besoin", "Rapport de projet", "Planification"]);
    await expect(cardOf(page, "Rapport de projet").getByText("4/12 (33%)")).toBeVisible();
    await expect(cardOf(page, "Planification").getByText("2/12 (17%)")).toBeVisible();
    await expect(cardOf(page, "Analyse du besoin").getByText("A-1", { exact: true })).toBeVisible();

    const chips = page.getByRole("group", { name: "Filtrer par catégorie" }).getByRole("button");
    await expect(chips).toHaveText(["Tous (4)", "Présentation (1)", "DCO (2)", "Documentation (1)"]);
    await expect(page.getByText("Liste des 4 critères classés par ordre.")).toBeVisible();
    await page.getByRole("button", { name: "DCO (2)" }).click();
    await expect(page.getByText("2 critère(s) — DCO")).toBeVisible();
    await expect(cardTitles(page)).toHaveText(["Analyse du besoin", "Planification"]);
    await page.getByRole("button", { name: "DCO (2)" }).click();
    await expect(cardTitles(page)).toHaveCount(4);
  });

  test("deletes a criterion only after the browser's confirmation", async ({ hosted, page, context }) => {
    await importGrid(hosted, context);
    await openGrid(page, hosted);
    const messages: string[] = [];
    page.once("dialog", (dialog) => {
      messages.push(dialog.message());
      void dialog.dismiss();
    });
    await cardOf(page, "Planification").getByRole("button", { name: "Supprimer" }).click();
    await expect.poll(() => messages).toEqual(['Supprimer le critère "Planification" ?']);
    expect(await storedCriteria(hosted, context)).toHaveLength(4);

    page.once("dialog", (dialog) => void dialog.accept());
    await cardOf(page, "Planification").getByRole("button", { name: "Supprimer" }).click();
    await expect(toasts(page).getByText("Critère supprimé", { exact: true })).toBeVisible();
    await expect(cardTitles(page)).toHaveText(["Présentation orale", "Analyse du besoin", "Rapport de projet"]);
    expect((await storedCriteria(hosted, context)).map((c) => c.title)).toEqual(["Présentation orale", "Analyse du besoin", "Rapport de projet"]);
  });

  test("prints the card as filtered, titled after the grid, without chips or actions", async ({ hosted, page, context }) => {
    await importGrid(hosted, context);
    await openGrid(page, hosted);
    await page.evaluate(() => {
      const record = window as unknown as { printedTitles: string[] };
      record.printedTitles = [];
      window.print = () => {
        record.printedTitles.push(document.title);
      };
    });
    const titleBefore = await page.title();
    await page.getByRole("button", { name: "DCO (2)" }).click();
    await page.getByRole("button", { name: "Exporter" }).click();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { printedTitles: string[] }).printedTitles))
      .toEqual(["Critères_Évaluation_TPI"]);
    expect(await page.title()).toBe(titleBefore);

    const folder = await mkdtemp(path.join(tmpdir(), "evaluation-print-"));
    try {
      const pdf = path.join(folder, "grille.pdf");
      await page.pdf({ path: pdf, format: "A4" });
      const text = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
      expect(text).toContain("Critères");
      expect(text).toContain("2 critère(s) — DCO");
      expect(text).toContain("Analyse du besoin");
      expect(text).toContain("Planification");
      expect(text).toContain("Poids dans la note");
      expect(text).toContain("3/12 (25%)");
      // Filtered out, and the parts not meant for paper.
      expect(text).not.toContain("Présentation orale");
      expect(text).not.toContain("Modifier");
      expect(text).not.toContain("Supprimer");
      expect(text).not.toContain("Tous (4)");
      expect(text).not.toContain("Ajouter un critère");
      expect(text).not.toContain("Grille d'évaluation TPI");
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
    await expect(page.locator("[data-print-copy]")).toHaveCount(0);
  });
});
