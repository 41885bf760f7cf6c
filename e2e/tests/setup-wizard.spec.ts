// The project setup wizard against the real service: a new account creates its project from
// generated official PDFs and a GanttProject CSV, skips the imports, or restores a project file.

import type { BrowserContext, Page } from "@playwright/test";
import { PDFDocument, StandardFonts } from "pdf-lib";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings, createVerifiedAccount } from "../support/accounts";
import type { RunningService } from "../support/service";

type Draw = [text: string, x: number, y: number];

async function makePdf(pages: Draw[][]): Promise<Buffer> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const draws of pages) {
    const page = doc.addPage([595, 842]);
    for (const [text, x, y] of draws) page.drawText(text, { x, y, size: 10, font });
  }
  return Buffer.from(await doc.save());
}

function column(lines: string[], top = 800, x = 40): Draw[] {
  return lines.map((line, i) => [line, x, top - i * 16]);
}

function specificationPdf(): Promise<Buffer> {
  return makePdf([
    column([
      "Candidat Nom : Dupont Prénom : Marie",
      "Chef de projet Nom : Muller Prénom : Hans",
      "Expert 1 Nom : Rossi Prénom : Luca",
      "Lieu de travail : Lausanne",
      "Orientation",
      "[x] 88612 Développement d'applications",
      "[ ] 88613 Informatique d'entreprise",
      "Période : 02.03.26 - 27.03.26",
      "Horaire : 08:00 - 12:00 13:00 - 17:00",
      "20 minutes pause matin, 10 minutes pause après-midi",
      "Nombre d'heures : 90",
    ]),
    column([
      "1 TITRE",
      "Suivi des stocks de l'atelier",
      "MATÉRIEL ET LOGICIEL À DISPOSITION",
      "PC portable",
      "PRÉREQUIS",
      "Bases de TypeScript",
      "DESCRIPTIF DU PROJET",
      "Une application web pour suivre le stock.",
      "LIVRABLES",
    ]),
  ]);
}

function criteriaPdf(): Promise<Buffer> {
  const criterion = (code: string, title: string, top: number): Draw[] => [
    [code, 40, top],
    [title, 110, top],
    ...column(["Niveau de qualité 3", "Tout est planifié", "et suivi.", "Niveau de qualité 2", "Presque."], top - 16, 110),
  ];
  return makePdf([
    [...criterion("A-12", "Planification du projet", 800), ...criterion("Doc-3", "Journal de travail", 650)],
    criterion("EP-1", "Présentation orale", 800),
  ]);
}

// A GanttProject export: two sections, a milestone, and a task whose section is missing.
const PLANNING_CSV = [
  "ID,Nom,Date de début,Date de fin,Durée,Avancée,Coût,Responsable,Numéro hiérarchique",
  "1,Informer,02.03.26,04.03.26,3,100,0,,1",
  "2,  Lire le cahier des charges,02.03.26,03.03.26,2,100,0,Marie,1.1",
  "3,Analyse terminée,04.03.26,04.03.26,0,0,0,,1.2",
  "4,Réaliser,05.03.26,20.03.26,12,0,0,,2",
  "5,Développement,05.03.26,18.03.26,10,20,0,Marie,2.1",
  "6,Tâche orpheline,05.03.26,05.03.26,1,0,0,,9.1",
  "",
  "ID,Nom,Rôle par défaut",
  "0,Marie,",
].join("\n");

function api(service: RunningService, context: BrowserContext) {
  return async <T>(path: string): Promise<T> => {
    const response = await context.request.get(`${service.baseURL}${path}`);
    expect(response.ok(), `${path}: ${await response.text()}`).toBe(true);
    return (await response.json()) as T;
  };
}

async function chooseFile(page: Page, label: string, name: string, content: string | Buffer, mimeType: string) {
  await page.getByLabel(label).setInputFiles({ name, mimeType, buffer: Buffer.isBuffer(content) ? content : Buffer.from(content) });
}

async function fillProjectForm(page: Page, values: Record<string, string>) {
  for (const [label, value] of Object.entries(values)) await page.getByLabel(label, { exact: true }).fill(value);
}

const heading = (page: Page, name: string) => page.getByRole("heading", { name, level: 1 });

test.describe("setup wizard", () => {
  test("IPERKA with a cahier des charges PDF, a CSV planning and the criteria PDF", async ({ hosted, page, context }) => {
    await createVerifiedAccount(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/setup`);
    await expect(heading(page, "Choisir une méthodologie")).toBeVisible();

    await page.getByRole("radio", { name: /IPERKA/ }).click();
    await page.getByRole("button", { name: "Continuer" }).click();
    await expect(heading(page, "Comprendre les phases IPERKA")).toBeVisible();
    await page.getByRole("button", { name: "Confirmer IPERKA" }).click();
    await expect(heading(page, "Bienvenue dans Orvane")).toBeVisible();

    await chooseFile(page, "Cahier des charges (PDF)", "cahier-des-charges.pdf", await specificationPdf(), "application/pdf");
    await expect(page.getByText(/champ\(s\) pré-rempli\(s\)/)).toBeVisible({ timeout: 30_000 });
    await expect(page.getByLabel("Nom du projet")).toHaveValue("Suivi des stocks de l'atelier");
    await expect(page.getByLabel("Nom du candidat")).toHaveValue("Marie Dupont");
    await expect(page.getByLabel("Date de début du TPI")).toHaveValue("2026-03-02");
    await expect(page.getByLabel("Date de fin du TPI")).toHaveValue("2026-03-27");
    await expect(page.getByLabel("Matin - Début")).toHaveValue("08:00");
    await fillProjectForm(page, { "Entreprise formatrice": "Atelier SA" });
    await page.getByRole("button", { name: "Suivant" }).click();

    await expect(heading(page, "Importer un planning existant")).toBeVisible();
    await chooseFile(page, "Planning GanttProject (CSV)", "planning.csv", PLANNING_CSV, "text/csv");
    await expect(page.getByTestId("planning-counts")).toHaveText("2 section(s)3 tâche(s)1 jalon(s)");
    await expect(page.getByTestId("warnings-box")).toContainText('Tâche "Tâche orpheline": section parente "9" introuvable');
    await page.getByRole("button", { name: "Importer 4 tâche(s) et continuer" }).click();

    await expect(heading(page, "Importer les critères d'évaluation")).toBeVisible();
    await chooseFile(page, "Critères d'évaluation (PDF)", "criteres.pdf", await criteriaPdf(), "application/pdf");
    await expect(page.getByTestId("criteria-counts")).toHaveText("3 critère(s)DCO: 1Doc: 1EP: 1", { timeout: 30_000 });
    await page.getByRole("button", { name: "Importer 3 critère(s) et commencer" }).click();

    await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
    expect(await page.evaluate(() => localStorage.getItem("tpi-onboarding-show-welcome"))).toBe("true");

    const get = api(hosted, context);
    const settings = await get<Record<string, unknown>>("/api/project-settings");
    expect(settings).toMatchObject({
      projectName: "Suivi des stocks de l'atelier",
      candidateName: "Marie Dupont",
      companyName: "Atelier SA",
      startDate: "2026-03-02",
      endDate: "2026-03-27",
      methodology: "iperka",
      trainerName: "Hans Muller",
      expertName: "Luca Rossi",
      workplace: "Lausanne",
      orientation: "88612",
      totalHours: 90,
      schedule: "08:00 - 12:00 / 13:00 - 17:00",
      prerequisites: "Bases de TypeScript",
      workingHours: {
        morning: { start: "08:00", end: "12:00" },
        afternoon: { start: "13:00", end: "17:00" },
        breaks: [
          { start: "10:00", duration: 20, label: "Pause matin" },
          { start: "14:30", duration: 10, label: "Pause après-midi" },
        ],
      },
    });
    // Exactly the file's sections: the default ones never land next to them.
    const sections = await get<{ id: number; name: string; phase: string | null }[]>("/api/sections");
    expect(sections.map((s) => [s.name, s.phase])).toEqual([
      ["Informer", "informer"],
      ["Réaliser", "realiser"],
    ]);
    const tasks = await get<{ title: string; sectionId: number; isMilestone: boolean }[]>("/api/tasks");
    expect(tasks.map((t) => t.title).sort()).toEqual(["Analyse terminée", "Développement", "Lire le cahier des charges"]);
    expect(tasks.find((t) => t.title === "Analyse terminée")?.isMilestone).toBe(true);
    const criteria = await get<{ code: string; category: string; indicator: string | null }[]>("/api/evaluation-criteria");
    expect(criteria.map((c) => [c.code, c.category])).toEqual([
      ["A-12", "dco"],
      ["Doc-3", "documentation"],
      ["EP-1", "presentation"],
    ]);
    expect(criteria[0]?.indicator).toBe("Tout est planifié\net suivi.");
  });

  test("both imports skipped: the default sections, the welcome flag and the dashboard", async ({ hosted, page, context }) => {
    await createVerifiedAccount(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/setup`);
    await page.getByRole("button", { name: "Continuer" }).click();
    await page.getByRole("button", { name: "Confirmer HERMES" }).click();
    await fillProjectForm(page, {
      "Nom du projet": "Gestion des prêts",
      "Nom du candidat": "Léa Apprentie",
      "Entreprise formatrice": "Entreprise SA",
      "Date de début du TPI": "2026-03-02",
      "Date de fin du TPI": "2026-03-27",
    });
    await page.getByRole("button", { name: "Suivant" }).click();
    await expect(heading(page, "Importer un planning existant")).toBeVisible();
    await page.getByRole("button", { name: "Passer cette étape" }).click();
    await expect(heading(page, "Importer les critères d'évaluation")).toBeVisible();
    await page.getByRole("button", { name: "Passer cette étape" }).click();

    await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
    expect(await page.evaluate(() => localStorage.getItem("tpi-onboarding-show-welcome"))).toBe("true");
    const get = api(hosted, context);
    expect(await get("/api/project-settings")).toMatchObject({ projectName: "Gestion des prêts", methodology: "hermes" });
    await expect
      .poll(async () => (await get<{ phase: string | null }[]>("/api/sections")).length, { timeout: 15_000 })
      .toBeGreaterThan(0);
    const phases = (await get<{ phase: string | null }[]>("/api/sections")).map((s) => s.phase);
    expect(phases.every((p) => ["initialisation", "conception", "realisation", "deploiement", "cloture"].includes(p ?? ""))).toBe(true);
    expect(await get("/api/tasks")).toEqual([]);
  });

  test("a refused save shows the service's reason and stores nothing", async ({ hosted, page, context }) => {
    await createVerifiedAccount(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/setup`);
    await page.getByRole("button", { name: "Continuer" }).click();
    await page.getByRole("button", { name: "Confirmer HERMES" }).click();
    await fillProjectForm(page, {
      "Nom du projet": "Projet à l'envers",
      "Nom du candidat": "Léa Apprentie",
      "Entreprise formatrice": "Entreprise SA",
      "Date de début du TPI": "2026-03-27",
      "Date de fin du TPI": "2026-03-02",
    });
    await page.getByRole("button", { name: "Suivant" }).click();
    await expect(page.getByRole("alert")).toHaveText("La date de fin doit être après la date de début.");
    await expect(heading(page, "Bienvenue dans Orvane")).toBeVisible();
    await expect(page.getByLabel("Nom du projet")).toHaveValue("Projet à l'envers");
    expect(await api(hosted, context)("/api/project-settings")).toBeNull();
  });

  test("restores a project file exported from another account", async ({ hosted, page, context, browser }) => {
    const other = await browser.newContext();
    let exported: string;
    try {
      await createAccountWithSettings(hosted, {
        into: other,
        settings: { projectName: "Projet exporté", candidateName: "Noé Autre", methodology: "iperka" },
      });
      const created = await other.request.post(`${hosted.baseURL}/api/sections`, {
        headers: { Origin: hosted.baseURL },
        data: { name: "Analyse du besoin", phase: "informer" },
      });
      expect(created.ok(), await created.text()).toBe(true);
      const response = await other.request.get(`${hosted.baseURL}/api/project-export`);
      expect(response.ok(), await response.text()).toBe(true);
      exported = await response.text();
    } finally {
      await other.close();
    }

    await createVerifiedAccount(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/setup`);
    await page.getByRole("button", { name: "Continuer" }).click();
    await page.getByRole("button", { name: "Confirmer HERMES" }).click();
    await chooseFile(page, "Fichier de projet (.tpi.json)", "projet-exporte.tpi.json", exported, "application/json");
    await expect(page.getByText("Projet prêt à importer : Projet exporté")).toBeVisible();
    await expect(page.getByText("1 phase(s)")).toBeVisible();
    await page.getByRole("button", { name: "Importer tout le projet" }).click();

    await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
    const get = api(hosted, context);
    expect(await get("/api/project-settings")).toMatchObject({
      projectName: "Projet exporté",
      candidateName: "Noé Autre",
      methodology: "iperka",
    });
    expect((await get<{ name: string }[]>("/api/sections")).map((s) => s.name)).toEqual(["Analyse du besoin"]);
    expect(await page.evaluate(() => localStorage.getItem("tpi-onboarding-show-welcome"))).toBe("true");
  });

  test("project files that cannot be restored", async ({ hosted, page, context }) => {
    await createVerifiedAccount(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/setup`);
    await page.getByRole("button", { name: "Continuer" }).click();
    await page.getByRole("button", { name: "Confirmer HERMES" }).click();
    const projet = { nom: "Projet", candidat: "Léa", dateDebut: "2026-03-02", dateFin: "2026-03-27" };
    const cases: [name: string, content: string, message: string][] = [
      ["projet.txt", "{}", "Seuls les fichiers .tpi.json sont acceptés."],
      ["projet.json", "{ pas du json", "Impossible de lire le fichier JSON."],
      [
        "projet.tpi.json",
        JSON.stringify({ formatVersion: 1, projet: { ...projet, dateFin: "" } }),
        "Fichier invalide : il manque des champs requis (formatVersion, projet.nom, projet.candidat, projet.dateDebut, projet.dateFin).",
      ],
      ["projet.tpi.json", JSON.stringify({ formatVersion: 1, projet, planning: [] }), "Fichier invalide : le champ 'planning' doit être un objet."],
      ["projet.tpi.json", JSON.stringify({ formatVersion: 1, projet, risques: "aucun" }), "Fichier invalide : le champ 'risques' doit être un tableau."],
    ];
    for (const [name, content, message] of cases) {
      await chooseFile(page, "Fichier de projet (.tpi.json)", name, content, "application/json");
      await expect(page.getByRole("alert")).toHaveText(message);
    }

    // Passes the wizard's checks, refused by the service: nothing changes.
    await chooseFile(page, "Fichier de projet (.tpi.json)", "futur.tpi.json", JSON.stringify({ formatVersion: 2, projet }), "application/json");
    await page.getByRole("button", { name: "Importer tout le projet" }).click();
    await expect(page.getByRole("alert")).toHaveText("Impossible d'importer le projet. Vérifiez le format du fichier.");
    await expect(page).toHaveURL(`${hosted.baseURL}/setup`);
    expect(await api(hosted, context)("/api/project-settings")).toBeNull();
  });
});
