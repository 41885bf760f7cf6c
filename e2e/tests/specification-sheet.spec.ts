// The cahier des charges sheet on the real service: values from the settings, the planning and
// the deliverables, the fallbacks, the hours table, and the printed PDF read back by pdftotext.

import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, taskBody } from "../support/planning";

const CHAPTERS = [
  "1. Informations générales",
  "2. Procédure",
  "3. Titre du projet",
  "4. Matériel et logiciel à disposition",
  "5. Prérequis",
  "6. Descriptif du projet",
  "7. Livrables",
  "8. Points techniques évalués",
  "9. Répartition horaire par phase",
  "10. Validation",
];

async function todayKey(page: Page): Promise<string> {
  return page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  });
}

async function openSheet(page: Page, baseURL: string) {
  await page.goto(`${baseURL}/cahier-des-charges`);
  await expect(page.getByRole("heading", { name: "10. Validation" })).toBeVisible();
}

function chapter(page: Page, title: string) {
  return page.locator("section").filter({ has: page.getByRole("heading", { name: title, exact: true }) });
}

async function tableRows(page: Page): Promise<string[][]> {
  return chapter(page, "9. Répartition horaire par phase")
    .locator("tr")
    .evaluateAll((rows) => rows.map((row) => Array.from(row.querySelectorAll("th, td"), (c) => c.textContent ?? "")));
}

test.describe("cahier des charges", () => {
  test.describe.configure({ timeout: 120_000 });

  let folder: string;
  test.beforeEach(() => {
    folder = mkdtempSync(path.join(tmpdir(), "orvane-cdc-"));
  });
  test.afterEach(() => rmSync(folder, { recursive: true, force: true }));

  test("shows the project, the deliverables and the hours, and prints them without the page header", async ({
    hosted,
    page,
    context,
  }) => {
    await createAccountWithSettings(hosted, {
      into: context,
      settings: {
        projectName: "Outil de gestion AD",
        orientation: "88611",
        expertName: "Marc Expert",
        trainerName: "Paul Chef",
        workplace: "Bâtiment B",
        totalHours: 80,
        equipment: "PC portable\nVisual Studio 2022",
        projectDescription: "Un outil de gestion des comptes.",
        technicalPoints: "Sécurité des accès",
      },
    });
    const analyse = await api(hosted, context, "POST", "/api/sections", { name: "Analyse", phase: null });
    const build = await api(hosted, context, "POST", "/api/sections", { name: "Réalisation", phase: null });
    const day = { startDate: "2026-03-02", endDate: "2026-03-02" };
    await api(hosted, context, "POST", "/api/tasks", taskBody(analyse.id, { title: "Recueil", estimatedMinutes: 600, ...day }));
    await api(hosted, context, "POST", "/api/tasks", taskBody(build.id, { title: "Code", estimatedMinutes: 200, ...day }));
    await api(hosted, context, "POST", "/api/tasks", taskBody(build.id, { title: "Tests", estimatedMinutes: 100, ...day }));
    await api(hosted, context, "POST", "/api/tasks", taskBody(null, { title: "Divers", estimatedMinutes: 100, ...day }));
    const deliverables: { label: string; description: string | null }[] = await api(hosted, context, "GET", "/api/checklist");
    expect(deliverables.length).toBeGreaterThan(0);

    await openSheet(page, hosted.baseURL);
    await expect(page.getByRole("heading", { level: 3 })).toHaveText(CHAPTERS);
    await expect(page.getByRole("heading", { level: 2, name: "Outil de gestion AD" })).toBeVisible();
    await expect(page.getByText("Ordonnance 88611", { exact: true })).toBeVisible();
    const general = chapter(page, "1. Informations générales");
    await expect(general.locator("dt")).toHaveText([
      "Candidat",
      "Entreprise",
      "Expert 1",
      "Expert 2",
      "Chef de projet",
      "CEXP",
      "Lieu de travail",
      "Horaire",
      "Période",
      "Nombre d'heures",
    ]);
    await expect(general.locator("dd")).toHaveText([
      "Léa Apprentie",
      "Entreprise SA",
      "Marc Expert",
      "À renseigner",
      "Paul Chef",
      "À renseigner",
      "Bâtiment B",
      "À renseigner",
      "2 mars 2026 — 27 mars 2026",
      "80 h",
    ]);
    await expect(chapter(page, "5. Prérequis")).toContainText("À compléter dans les paramètres du projet.");
    const equipment = chapter(page, "4. Matériel et logiciel à disposition").locator("p");
    expect(await equipment.evaluate((p) => (p as HTMLElement).innerText)).toBe("PC portable\nVisual Studio 2022");
    await expect(chapter(page, "7. Livrables").locator("li")).toHaveText(
      deliverables.map((d) => (d.description && d.description.trim() !== "" ? `${d.label} — ${d.description}` : d.label)),
    );
    expect(await tableRows(page)).toEqual([
      ["Phase", "Tâches", "Heures", "%"],
      ["Analyse", "1", "10 h", "60%"],
      ["Réalisation", "2", "5 h", "30%"],
      ["Non assigné", "1", "1.7 h", "10%"],
      ["Total", "4", "16.7 h", "100%"],
    ]);
    await expect(chapter(page, "10. Validation")).toContainText("Paul Chef, Date: _______________");

    // The print job carries the project's name and the day; the page keeps its own title.
    await page.evaluate(() => {
      const record = window as unknown as { printedTitles: string[] };
      record.printedTitles = [];
      window.print = () => record.printedTitles.push(document.title);
    });
    const titleBefore = await page.title();
    await page.getByRole("button", { name: "Exporter PDF" }).click();
    expect(await page.evaluate(() => (window as unknown as { printedTitles: string[] }).printedTitles)).toEqual([
      `CdC_TPI_Outil de gestion AD_${await todayKey(page)}`,
    ]);
    expect(await page.title()).toBe(titleBefore);

    const pdf = path.join(folder, "cdc.pdf");
    await page.pdf({ path: pdf, format: "A4" });
    const text = execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" });
    const flat = text.replace(/\s+/g, " ");
    for (const title of CHAPTERS) expect(flat).toContain(title);
    for (const value of ["Outil de gestion AD", "Ordonnance 88611", "Marc Expert", "Sécurité des accès", "Non assigné", "16.7 h"])
      expect(flat).toContain(value);
    expect(flat).toMatch(/Analyse 1 10 h 60%/);
    expect(flat).toContain(deliverables[0]!.label);
    // Neither the page header nor the frame around it.
    expect(flat).not.toContain("Exporter PDF");
    expect(flat).not.toContain("Référence du CdC fourni par l'employeur");
    expect(flat).not.toContain("Nouvelle Tâche");
  });

  test("falls back on every missing value and shows dashes when the tasks total nothing", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context, settings: { projectName: "Projet vide", endDate: "2026-03-27" } });
    const section = await api(hosted, context, "POST", "/api/sections", { name: "Analyse", phase: null });
    await api(
      hosted,
      context,
      "POST",
      "/api/tasks",
      taskBody(section.id, { title: "Lire", estimatedMinutes: 0, startDate: "2026-03-02", endDate: "2026-03-02" }),
    );

    await openSheet(page, hosted.baseURL);
    await expect(chapter(page, "1. Informations générales").locator("dd").nth(2)).toHaveText("À renseigner");
    await expect(chapter(page, "1. Informations générales").locator("dd").nth(9)).toHaveText("À renseigner");
    for (const title of ["4. Matériel et logiciel à disposition", "6. Descriptif du projet", "8. Points techniques évalués"])
      await expect(chapter(page, title).locator("p")).toHaveText("À compléter dans les paramètres du projet.");
    await expect(page.getByText(/^Ordonnance/)).toHaveCount(0);
    expect(await tableRows(page)).toEqual([
      ["Phase", "Tâches", "Heures", "%"],
      ["Analyse", "1", "0 h", "—"],
      ["Total", "1", "0 h", "100%"],
    ]);
    const validation = chapter(page, "10. Validation");
    await expect(validation.getByText("À renseigner, Date: _______________")).toHaveCount(3);
  });
});
