// The risk register against the real service: adding and editing rows, moving and deleting
// risks, the categories dialog, and both exports (the PDF read by pdftotext, the workbook read
// back by exceljs).

import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { BrowserContext, Locator, Page } from "@playwright/test";
import { ExcelJS, readWorkbookFile } from "../../web/docs/risks/testing/workbook-file";
import { createAccountWithSettings } from "../support/accounts";
import { expect, test } from "../support/fixtures";
import { api } from "../support/planning";
import type { RunningService } from "../support/service";

interface StoredRisk {
  id: number;
  riskNumber: string | null;
  title: string;
  category: string;
  description: string | null;
  beforeSeverity: string;
  beforeLikelihood: string;
  beforeRiskLevel: string;
  afterSeverity: string;
  afterLikelihood: string;
  afterRiskLevel: string;
  mitigationStrategy: string | null;
  canContinue: string;
}

function riskBody(title: string, fields: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    title,
    category: "Technique",
    description: "",
    beforeSeverity: "Tolérable",
    beforeLikelihood: "Possible",
    mitigationStrategy: "",
    afterSeverity: "Acceptable",
    afterLikelihood: "Improbable",
    canContinue: "Oui",
    ...fields,
  };
}

const toasts = (page: Page): Locator => page.getByRole("region", { name: /^Notifications/ });
const table = (page: Page) => page.locator("#risks-table-container");
const rowOf = (page: Page, title: string) => table(page).locator("tbody tr").filter({ has: page.getByRole("cell", { name: title, exact: true }) });
const figure = (page: Page, label: string) => page.locator("#risks-kpi-cards dt", { hasText: label }).locator("+ dd");
const editRow = (page: Page) => page.locator("[data-risk-edit-row]");
const titlesInOrder = (page: Page) => table(page).locator("tbody tr td:nth-child(2)");

async function choose(page: Page, scope: Locator, label: string, value: string): Promise<void> {
  await scope.getByRole("combobox", { name: label }).click();
  await page.getByRole("option", { name: value, exact: true }).click();
}

async function storedRisks(service: RunningService, context: BrowserContext): Promise<StoredRisk[]> {
  return (await api(service, context, "GET", "/api/risks")) as StoredRisk[];
}

async function openRegister(page: Page, service: RunningService): Promise<void> {
  await page.goto(`${service.baseURL}/risques`);
  await expect(page.getByRole("heading", { name: "Analyse de risques" })).toBeVisible();
  await expect(page.locator("#risks-kpi-cards")).toBeVisible({ timeout: 30_000 });
}

test.describe("risk register", () => {
  test.describe.configure({ timeout: 120_000 });

  test.beforeEach(async ({ hosted, context }) => {
    await createAccountWithSettings(hosted, { into: context, settings: { projectName: "Gestion des accès" } });
  });

  test("adds a risk, refuses an empty title, edits it with live levels; all kept after a reload", async ({ hosted, page, context }) => {
    await openRegister(page, hosted);
    await expect(page.getByText("Aucun risque identifié")).toBeVisible();
    await expect(page.getByRole("button", { name: "Exporter PDF" })).toHaveCount(0);
    await expect(page.getByRole("button", { name: "Exporter Excel" })).toHaveCount(0);

    await page.getByRole("button", { name: "Ajouter un risque" }).click();
    await expect(page.getByRole("button", { name: "Ajouter un risque" })).toHaveCount(0);
    const row = editRow(page);
    await row.getByRole("button", { name: "Sauvegarder" }).click();
    await expect(toasts(page).getByText("Champs requis", { exact: true })).toBeVisible();
    await expect(toasts(page).getByText("Veuillez remplir tous les champs obligatoires.")).toBeVisible();
    await expect(row).toBeVisible();

    await row.getByPlaceholder("Titre du risque").fill("Perte des données de test");
    await row.getByPlaceholder("Description").fill("Le disque de la VM lâche");
    await choose(page, row, "Catégorie", "Sécurité");
    await choose(page, row, "Gravité avant atténuation", "Indésirable");
    await choose(page, row, "Probabilité avant atténuation", "Possible");
    await expect(row.getByText("Élevé", { exact: true })).toBeVisible();
    await row.getByPlaceholder("Stratégie").fill("Sauvegarde quotidienne");
    await choose(page, row, "Continuer?", "Non");
    await row.getByRole("button", { name: "Sauvegarder" }).click();
    await expect(editRow(page)).toHaveCount(0);

    const added = rowOf(page, "Perte des données de test");
    await expect(added.getByRole("cell").first()).toHaveText("R-1");
    await expect(added.getByText("Élevé", { exact: true })).toBeVisible();
    await expect(figure(page, "Non poursuivables")).toHaveText("1");
    let [stored] = await storedRisks(hosted, context);
    expect(stored).toMatchObject({
      riskNumber: "R-1",
      category: "Sécurité",
      beforeRiskLevel: "HIGH",
      afterRiskLevel: "LOW",
      mitigationStrategy: "Sauvegarde quotidienne",
      canContinue: "Non",
    });
    await expect(figure(page, "Élevés")).toHaveText("1");

    await added.getByRole("button", { name: "Modifier" }).click();
    await expect(row.getByPlaceholder("Titre du risque")).toHaveValue("Perte des données de test");
    await choose(page, row, "Probabilité avant atténuation", "Probable");
    await choose(page, row, "Gravité avant atténuation", "Intolérable");
    await expect(row.getByText("Critique", { exact: true })).toBeVisible();
    await row.getByPlaceholder("Titre du risque").fill("Perte des données de production");
    await row.getByPlaceholder("Titre du risque").press("Enter");
    await expect(editRow(page)).toHaveCount(0);

    await page.reload();
    await expect(figure(page, "Critiques")).toHaveText("1", { timeout: 30_000 });
    const edited = rowOf(page, "Perte des données de production");
    await expect(edited.getByRole("cell").first()).toHaveText("R-1");
    await expect(edited.getByText("Critique", { exact: true })).toBeVisible();
    [stored] = await storedRisks(hosted, context);
    expect(stored).toMatchObject({ title: "Perte des données de production", beforeRiskLevel: "EXTREME", beforeSeverity: "Intolérable" });
  });

  test("moves risks by swapping; the order survives a reload", async ({ hosted, page, context }) => {
    for (const title of ["Alpha", "Bravo", "Charlie"]) await api(hosted, context, "POST", "/api/risks", riskBody(title));
    await openRegister(page, hosted);
    await expect(titlesInOrder(page)).toHaveText(["Alpha", "Bravo", "Charlie"]);
    await expect(rowOf(page, "Alpha").getByRole("button", { name: "Monter le risque" })).toBeDisabled();
    await expect(rowOf(page, "Charlie").getByRole("button", { name: "Descendre le risque" })).toBeDisabled();

    const reorders: unknown[] = [];
    page.on("request", (request) => {
      if (request.method() === "PATCH" && request.url().endsWith("/api/risks/reorder")) reorders.push(request.postDataJSON());
    });
    await rowOf(page, "Alpha").getByRole("button", { name: "Descendre le risque" }).click();
    await expect(titlesInOrder(page)).toHaveText(["Bravo", "Alpha", "Charlie"]);
    await rowOf(page, "Charlie").getByRole("button", { name: "Monter le risque" }).click();
    await expect(titlesInOrder(page)).toHaveText(["Bravo", "Charlie", "Alpha"]);
    const ids = Object.fromEntries((await storedRisks(hosted, context)).map((r) => [r.title, r.id]));
    expect(reorders).toEqual([
      { orderedIds: [ids.Bravo, ids.Alpha, ids.Charlie] },
      { orderedIds: [ids.Bravo, ids.Charlie, ids.Alpha] },
    ]);

    await page.reload();
    await expect(titlesInOrder(page)).toHaveText(["Bravo", "Charlie", "Alpha"], { timeout: 30_000 });
    // Numbers belong to the risks, not to the places.
    await expect(rowOf(page, "Alpha").getByRole("cell").first()).toHaveText("R-1");
  });

  test("deletes a risk only once the dialog is confirmed", async ({ hosted, page, context }) => {
    for (const title of ["Alpha", "Bravo"]) await api(hosted, context, "POST", "/api/risks", riskBody(title));
    await openRegister(page, hosted);
    await rowOf(page, "Bravo").getByRole("button", { name: "Supprimer" }).click();
    const dialog = page.getByRole("dialog", { name: "Supprimer ce risque ?" });
    await expect(dialog.getByText("Cette action est irréversible. Le risque sera définitivement supprimé.")).toBeVisible();
    await dialog.getByRole("button", { name: "Annuler" }).click();
    await expect(dialog).toBeHidden();
    expect((await storedRisks(hosted, context)).map((r) => r.title)).toEqual(["Alpha", "Bravo"]);

    await rowOf(page, "Bravo").getByRole("button", { name: "Supprimer" }).click();
    await dialog.getByRole("button", { name: "Supprimer" }).click();
    await expect(dialog).toBeHidden();
    await expect(titlesInOrder(page)).toHaveText(["Alpha"]);
    expect((await storedRisks(hosted, context)).map((r) => r.title)).toEqual(["Alpha"]);
  });

  test("manages categories: add, rename, delete with the risks moved to the chosen one", async ({ hosted, page, context }) => {
    for (const title of ["Alpha", "Bravo", "Charlie"]) await api(hosted, context, "POST", "/api/risks", riskBody(title, { category: "Qualité" }));
    await api(hosted, context, "POST", "/api/risks", riskBody("Delta", { category: "Projet" }));
    await openRegister(page, hosted);
    await page.locator("#risks-categories-btn").click();
    const dialog = page.getByRole("dialog", { name: "Gérer les catégories" });

    await dialog.getByPlaceholder("Nouvelle catégorie...").fill("  Budget ");
    await dialog.getByRole("button", { name: "Ajouter" }).click();
    await expect(toasts(page).getByText("Catégorie créée", { exact: true })).toBeVisible();
    await expect(dialog.getByPlaceholder("Nouvelle catégorie...")).toHaveValue("");
    await expect(dialog.getByText("Budget", { exact: true })).toBeVisible();

    await dialog.getByRole("button", { name: "Renommer Budget" }).click();
    const input = dialog.getByRole("textbox", { name: "Nouveau nom de Budget" });
    await expect(input).toBeFocused();
    await input.fill("Budget et délais");
    await input.press("Enter");
    await expect(toasts(page).getByText("Catégorie renommée", { exact: true })).toBeVisible();
    await expect(dialog.getByText("Budget et délais", { exact: true })).toBeVisible();

    await dialog.getByRole("button", { name: "Supprimer Qualité" }).click();
    const confirm = page.getByRole("dialog", { name: 'Supprimer la catégorie "Qualité" ?' });
    await expect(confirm.getByRole("combobox", { name: "Catégorie de remplacement" })).toHaveText("Fonctionnel");
    await choose(page, confirm, "Catégorie de remplacement", "Budget et délais");
    await confirm.getByRole("button", { name: "Supprimer" }).click();
    await expect(toasts(page).getByText("Catégorie supprimée", { exact: true })).toBeVisible();
    await expect(toasts(page).getByText("3 risque(s) réassigné(s).", { exact: true })).toBeVisible();
    await expect(dialog.getByText("Qualité", { exact: true })).toHaveCount(0);

    await dialog.getByRole("button", { name: "Fermer" }).click();
    await expect(dialog).toBeHidden();
    for (const title of ["Alpha", "Bravo", "Charlie"]) {
      await expect(rowOf(page, title).getByRole("cell", { name: "Budget et délais", exact: true })).toBeVisible();
    }
    await expect(rowOf(page, "Delta").getByRole("cell", { name: "Projet", exact: true })).toBeVisible();
    const stored = await storedRisks(hosted, context);
    expect(stored.map((r) => r.category)).toEqual(["Budget et délais", "Budget et délais", "Budget et délais", "Projet"]);
  });

  test("downloads the PDF made by the service and the workbook made in the page", async ({ hosted, page, context }) => {
    await api(hosted, context, "POST", "/api/risks", riskBody("Panne réseau <b>&amp;", { beforeSeverity: "Intolérable", beforeLikelihood: "Probable", canContinue: "Non", description: "Coupure d'accès" }));
    // A formula-looking title must stay plain text in the workbook.
    await api(hosted, context, "POST", "/api/risks", riskBody("=1+1", { category: "Conformité/LPD", mitigationStrategy: "Revue" }));
    await openRegister(page, hosted);
    const folder = await mkdtemp(path.join(tmpdir(), "risks-export-"));
    try {
      const today = await page.evaluate(() => {
        const d = new Date();
        return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
      });
      let downloading = page.waitForEvent("download");
      await page.getByRole("button", { name: "Exporter PDF" }).click();
      const pdf = await downloading;
      expect(pdf.suggestedFilename()).toBe(`Analyse_Risques_${today}.pdf`);
      await expect(toasts(page).getByText("Export PDF créé", { exact: true })).toBeVisible();
      await expect(toasts(page).getByText(`Téléchargé : Analyse_Risques_${today}.pdf`, { exact: true })).toBeVisible();
      const pdfPath = path.join(folder, "risques.pdf");
      await pdf.saveAs(pdfPath);
      // Table cells may wrap: compare with the blanks run together.
      const text = execFileSync("pdftotext", ["-layout", pdfPath, "-"], { encoding: "utf8" }).replace(/\s+/g, " ");
      expect(text).toContain("Gestion des accès");
      expect(text).toContain("R-1");
      expect(text).toContain("<b>&amp;");
      expect(text).toContain("Critique");

      const before = Date.now();
      downloading = page.waitForEvent("download");
      await page.getByRole("button", { name: "Exporter Excel" }).click();
      const xlsx = await downloading;
      expect(xlsx.suggestedFilename()).toMatch(/^Analyse_Risques_\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.xlsx$/);
      const stamp = xlsx.suggestedFilename().slice("Analyse_Risques_".length, -".xlsx".length).split("-").map(Number);
      const named = Date.UTC(stamp[0]!, stamp[1]! - 1, stamp[2], stamp[3], stamp[4], stamp[5]);
      // The name is the UTC moment of the export, cut to seconds.
      expect(Math.abs(named - before)).toBeLessThan(60_000);
      await expect(toasts(page).getByText("Export Excel créé", { exact: true })).toBeVisible();
      await expect(toasts(page).getByText(`Téléchargé : ${xlsx.suggestedFilename()}`, { exact: true })).toBeVisible();

      const xlsxPath = path.join(folder, "risques.xlsx");
      await xlsx.saveAs(xlsxPath);
      const book = await readWorkbookFile(xlsxPath);
      const sheet = book.getWorksheet("Matrice des Risques")!;
      expect(sheet).toBeDefined();
      expect(sheet.model.merges).toEqual(["A1:L1"]);
      expect(sheet.getCell("A1").value).toBe("ANALYSE DE RISQUES");
      expect(sheet.getCell("A1").font).toMatchObject({ bold: true, size: 14 });
      expect(sheet.getCell("B2").value).toBe("Gestion des accès");
      expect(String(sheet.getCell("B3").value)).toMatch(/^\d{2}\/\d{2}\/\d{4} \d{2}:\d{2}$/);
      const row = (n: number) => Array.from({ length: 12 }, (_, i) => sheet.getRow(n).getCell(i + 1).value);
      expect(row(5)).toEqual([
        "ID",
        "Titre du risque",
        "Catégorie",
        "Description",
        "Gravité (Avant)",
        "Probabilité (Avant)",
        "Niveau (Avant)",
        "Stratégie d'atténuation",
        "Gravité (Après)",
        "Probabilité (Après)",
        "Niveau (Après)",
        "Continuer?",
      ]);
      expect(sheet.getCell("A5").font?.bold).toBe(true);
      expect(row(6)).toEqual([
        "R-1",
        "Panne réseau <b>&amp;",
        "Technique",
        "Coupure d'accès",
        "Intolérable",
        "Probable",
        "EXTREME",
        "",
        "Acceptable",
        "Improbable",
        "LOW",
        "Non",
      ]);
      expect(row(7).slice(0, 8)).toEqual(["R-2", "=1+1", "Conformité/LPD", "", "Tolérable", "Possible", "MEDIUM", "Revue"]);
      expect(sheet.getCell("B7").type).toBe(ExcelJS.ValueType.String);
      expect(sheet.getCell("B7").formula).toBeUndefined();
      expect(Array.from({ length: 12 }, (_, i) => sheet.getColumn(i + 1).width)).toEqual([5, 25, 15, 40, 15, 15, 12, 40, 15, 15, 12, 10]);
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
});
