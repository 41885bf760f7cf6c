// Importing a planning from the Gantt menu against the real service: a GanttProject CSV export
// chosen with the file chooser and replacing the plan, another one dropped and merged, and a
// JSON planning file that gives back the same planning after a replace.

import type { BrowserContext, Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, taskBody } from "../support/planning";
import type { RunningService } from "../support/service";

type Json = Record<string, unknown>;

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

async function lists(service: RunningService, context: BrowserContext) {
  const get = (path: string) => api(service, context, "GET", path) as Promise<Json[]>;
  return {
    sections: await get("/api/sections"),
    tasks: await get("/api/tasks"),
    milestones: await get("/api/milestones"),
    dependencies: await get("/api/task-dependencies"),
    recurrenceExceptions: await get("/api/task-recurrence-exceptions"),
    sickDays: await get("/api/sick-days"),
  };
}

async function openImportDialog(page: Page): Promise<Locator> {
  await page.locator("#gantt-more-options").click();
  await page.getByRole("menuitem", { name: "Importer CSV / JSON" }).click();
  const dialog = page.getByRole("dialog", { name: "Importer un Gantt" });
  await expect(dialog).toBeVisible();
  return dialog;
}

async function chooseFile(page: Page, dialog: Locator, name: string, text: string, mimeType: string) {
  const chooser = page.waitForEvent("filechooser");
  await dialog.getByTestId("import-drop-zone").click();
  await (await chooser).setFiles({ name, mimeType, buffer: Buffer.from(text, "utf8") });
}

async function dropFile(page: Page, dialog: Locator, name: string, text: string) {
  const zone = dialog.getByTestId("import-drop-zone");
  const dataTransfer = await page.evaluateHandle(
    ({ name, text }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], name, { type: "text/csv" }));
      return transfer;
    },
    { name, text },
  );
  await zone.dispatchEvent("dragover", { dataTransfer });
  await expect(zone).toHaveAttribute("data-dragging", "true");
  await zone.dispatchEvent("drop", { dataTransfer });
}

// A French GanttProject export: byte-order mark, dd/MM/yyyy dates, its resource table after a blank line.
const FIRST_CSV =
  "\uFEFFID,Nom,Date de début,Date de fin,Durée,Avancée,Coût,Responsable,Numéro hiérarchique\r\n" +
  "1,Analyse,02/03/2026,04/03/2026,3,100,0,,1\r\n" +
  "2,  Lire le cahier des charges,02/03/2026,03/03/2026,2,100,0,Léa Apprentie,1.1\r\n" +
  "3,Interview du chef,04/03/2026,04/03/2026,1,50,0,,1.2\r\n" +
  "4,Réalisation,05/03/2026,13/03/2026,7,0,0,,2\r\n" +
  '5,"Coder le module ""comptes""",05/03/2026,11/03/2026,5,0,0,Léa Apprentie,2.1\r\n' +
  "6,Démo intermédiaire,12/03/2026,12/03/2026,0,0,0,,2.2\r\n" +
  "7,Tests,31/02/2026,04/03/2026,1,0,0,,2.3\r\n" +
  "\r\n" +
  "ID,Nom,Rôle par défaut,e-mail,Téléphone\r\n" +
  "0,Léa Apprentie,Développeur,lea@example.test,\r\n";

// A second, semicolon-separated export whose section names the first one in capitals.
const SECOND_CSV =
  "ID;Nom;Numéro hiérarchique;Date de début;Date de fin;Durée;Avancée;Responsable\n" +
  "1;RÉALISATION;1;16.03.26;17.03.26;2;0;\n" +
  "2;Corriger les retours;1.1;16.03.26;17.03.26;2;0;\n" +
  "3;Présentation finale;2;26.03.26;26.03.26;1;0;\n" +
  "4;Soutenance;2.1;26.03.26;26.03.26;1;0;Léa Apprentie\n";

test.describe("Gantt import", () => {
  test("a CSV export chosen, previewed and replacing the plan, then another dropped and merged", async ({ hosted, page, context }) => {
    test.setTimeout(120_000);
    await createAccountWithSettings(hosted, { into: context });
    // Something to replace: a section of its own with one task.
    await api(hosted, context, "POST", "/api/sections", { name: "Ancienne section", phase: null });
    const [old] = (await api(hosted, context, "GET", "/api/sections")) as Json[];
    await api(hosted, context, "POST", "/api/tasks", taskBody(old!.id as number, { title: "Ancienne tâche", startDate: "2026-03-02", endDate: "2026-03-02" }));

    await page.goto(`${hosted.baseURL}/gantt`);
    await expect(page.locator("[data-gantt-frame]").getByText("Ancienne tâche").first()).toBeVisible({ timeout: 20_000 });

    let dialog = await openImportDialog(page);
    await expect(dialog.getByText("Glissez-déposez un fichier CSV ou JSON ici")).toBeVisible();
    await chooseFile(page, dialog, "TPI.csv", FIRST_CSV, "text/csv");

    await expect(dialog.getByText("1 avertissement(s)")).toBeVisible();
    await expect(dialog.getByText('Ligne ID=7 "Tests": date de début invalide "31/02/2026"')).toBeVisible();
    await expect(dialog.getByTestId("import-summary")).toHaveText("2 section(s) · 3 tâche(s) · 1 jalon(s)");
    await expect(dialog.getByTestId("import-section-row")).toHaveText(["Analyseinitialisation", "Réalisationrealisation"]);
    await expect(dialog.getByTestId("import-task-row").first()).toContainText("Lire le cahier des charges");
    await expect(dialog.getByTestId("import-task-row").first()).toContainText("2026-03-02 → 2026-03-03");
    await expect(dialog.getByRole("radio", { name: /Remplacer tout/ })).toBeChecked();
    await expect(dialog.getByText("Toutes les tâches et sections existantes seront supprimées.")).toBeVisible();
    await dialog.getByRole("button", { name: "Importer 4 tâche(s)" }).click();

    await expect(toasts(page).getByText("Import réussi")).toBeVisible();
    await expect(toasts(page).getByText("2 section(s) et 4 tâche(s) importées.")).toBeVisible();
    await expect(dialog).toBeHidden();
    // The chart reads the lists again.
    await expect(page.locator("[data-gantt-frame]").getByText("Ancienne tâche")).toHaveCount(0);
    await expect(page.locator("[data-gantt-frame]").getByText('Coder le module "comptes"').first()).toBeVisible();

    const afterReplace = await lists(hosted, context);
    expect(afterReplace.sections.map((s) => [s.name, s.phase, s.order])).toEqual([
      ["Analyse", "initialisation", 0],
      ["Réalisation", "realisation", 1],
    ]);
    const sectionName = new Map(afterReplace.sections.map((s) => [s.id, s.name]));
    expect(
      afterReplace.tasks.map((t) => [sectionName.get(t.sectionId), t.title, t.startDate, t.endDate, t.estimatedMinutes, t.progress, t.status, t.assignee, t.isMilestone]),
    ).toEqual([
      ["Analyse", "Lire le cahier des charges", "2026-03-02", "2026-03-03", 960, 100, "done", "Léa Apprentie", false],
      ["Analyse", "Interview du chef", "2026-03-04", "2026-03-04", 480, 50, "in_progress", null, false],
      ["Réalisation", 'Coder le module "comptes"', "2026-03-05", "2026-03-11", 2400, 0, "todo", "Léa Apprentie", false],
      ["Réalisation", "Démo intermédiaire", "2026-03-12", "2026-03-12", 0, 0, "todo", null, true],
    ]);

    // Merge: "RÉALISATION" is the existing section, "Présentation finale" a new one after it.
    dialog = await openImportDialog(page);
    await dropFile(page, dialog, "suite.csv", SECOND_CSV);
    await expect(dialog.getByTestId("import-summary")).toHaveText("2 section(s) · 2 tâche(s) · 0 jalon(s)");
    await dialog.getByRole("radio", { name: /Fusionner/ }).check();
    await expect(dialog.getByText("Toutes les tâches et sections existantes seront supprimées.")).toBeHidden();
    await dialog.getByRole("button", { name: "Importer 2 tâche(s)" }).click();
    await expect(toasts(page).getByText("1 section(s) et 2 tâche(s) importées.")).toBeVisible();
    await expect(dialog).toBeHidden();

    const afterMerge = await lists(hosted, context);
    expect(afterMerge.sections.map((s) => [s.name, s.phase, s.order])).toEqual([
      ["Analyse", "initialisation", 0],
      ["Réalisation", "realisation", 1],
      ["Présentation finale", "cloture", 2],
    ]);
    const mergedName = new Map(afterMerge.sections.map((s) => [s.id, s.name]));
    expect(afterMerge.tasks.map((t) => [mergedName.get(t.sectionId), t.title])).toEqual([
      ["Analyse", "Lire le cahier des charges"],
      ["Analyse", "Interview du chef"],
      ["Réalisation", 'Coder le module "comptes"'],
      ["Réalisation", "Démo intermédiaire"],
      ["Réalisation", "Corriger les retours"],
      ["Présentation finale", "Soutenance"],
    ]);
    // Records of the first import keep their ids.
    expect(afterMerge.tasks.slice(0, 4).map((t) => t.id)).toEqual(afterReplace.tasks.map((t) => t.id));
  });

  test("a file the readers cannot use is refused before anything is sent", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/gantt`);
    await expect(page.locator("#gantt-chart-area")).toBeVisible({ timeout: 20_000 });
    const sent: string[] = [];
    page.on("request", (request) => request.url().includes("/api/gantt-import") && sent.push(request.method()));

    const dialog = await openImportDialog(page);
    await chooseFile(page, dialog, "planning.json", '{"sections": [', "application/json");
    await expect(toasts(page).getByText("Erreur de parsing")).toBeVisible();
    await expect(toasts(page).getByText("Le fichier n'est pas du JSON valide.")).toBeVisible();
    // The same chooser takes another file right away.
    await chooseFile(page, dialog, "plan.txt", "ID,Nom\n", "text/plain");
    await expect(toasts(page).getByText("Format invalide")).toBeVisible();
    await expect(dialog.getByTestId("import-drop-zone")).toBeVisible();
    expect(sent).toEqual([]);
  });

  test("a planning the service refuses changes nothing and keeps the preview", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await api(hosted, context, "POST", "/api/sections", { name: "Existante", phase: null });
    const [existing] = (await api(hosted, context, "GET", "/api/sections")) as Json[];
    await api(hosted, context, "POST", "/api/tasks", taskBody(existing!.id as number, { title: "Déjà là", startDate: "2026-03-02", endDate: "2026-03-02" }));
    const before = await lists(hosted, context);

    await page.goto(`${hosted.baseURL}/gantt`);
    await expect(page.locator("[data-gantt-frame]").getByText("Déjà là").first()).toBeVisible({ timeout: 20_000 });
    // Two tasks that wait for each other: readable, but the service refuses the cycle.
    const cyclic = JSON.stringify({
      sections: [{ id: 1, name: "Boucle", phase: null, order: 0 }],
      tasks: [
        taskBody(1, { id: 1, title: "Poule", startDate: "2026-03-03", endDate: "2026-03-03", order: 0 }),
        taskBody(1, { id: 2, title: "Œuf", startDate: "2026-03-04", endDate: "2026-03-04", order: 1 }),
      ],
      milestones: [],
      dependencies: [
        { id: 1, taskId: 1, dependsOnTaskId: 2 },
        { id: 2, taskId: 2, dependsOnTaskId: 1 },
      ],
      recurrenceExceptions: [],
    });
    const dialog = await openImportDialog(page);
    await chooseFile(page, dialog, "boucle.json", cyclic, "application/json");
    await expect(dialog.getByTestId("import-summary")).toHaveText("1 section(s) · 2 tâche(s) · 0 jalon(s) · 2 dépendance(s)");
    const answer = page.waitForResponse((response) => response.url().endsWith("/api/gantt-import"));
    await dialog.getByRole("button", { name: "Importer 2 tâche(s)" }).click();
    expect((await answer).status()).toBe(409);
    await expect(toasts(page).getByText("Erreur d'import")).toBeVisible();
    await expect(toasts(page).getByText("Impossible d'importer les données. Vérifiez le format du fichier.")).toBeVisible();
    // Back on the preview, ready to try again or go back.
    await expect(dialog.getByTestId("import-summary")).toBeVisible();
    await expect(dialog.getByRole("button", { name: "Retour" })).toBeEnabled();
    expect(await lists(hosted, context)).toEqual(before);
  });

  test("a JSON planning file gives back the same planning after a replace", async ({ hosted, page, context }) => {
    test.setTimeout(120_000);
    await createAccountWithSettings(hosted, { into: context });
    const post = (path: string, data: Json) => api(hosted, context, "POST", path, data);
    await post("/api/sections", { name: "Analyse", phase: "initialisation" });
    await post("/api/sections", { name: "Réalisation", phase: "realisation" });
    await post("/api/sections", { name: "Temporaire", phase: null });
    const sections = (await api(hosted, context, "GET", "/api/sections")) as Json[];
    const sectionId = (name: string) => sections.find((s) => s.name === name)!.id as number;
    await post("/api/milestones", { name: "Rendu", date: "2026-03-27", description: "Dossier complet", color: "#dc2626" });
    await post("/api/milestones", { name: "Mi-parcours", date: "2026-03-13", description: null, color: "#f59e0b" });
    const milestones = (await api(hosted, context, "GET", "/api/milestones")) as Json[];
    const rendu = milestones.find((m) => m.name === "Rendu")!;

    const analyse = await post("/api/tasks", taskBody(sectionId("Analyse"), {
      title: "Analyse du besoin", description: "Entretiens et notes", startDate: "2026-03-02", endDate: "2026-03-03",
      startTime: "08:00", estimatedMinutes: 900, progress: 100, status: "done", priority: "high", assignee: "Léa Apprentie",
    }));
    const daily = await post("/api/tasks", taskBody(sectionId("Réalisation"), {
      title: "Point quotidien", startDate: "2026-03-09", endDate: "2026-03-13", startTime: "08:15", estimatedMinutes: 15,
      isRecurring: true, recurrenceRule: "daily", priority: "low",
    }));
    const module = await post("/api/tasks", taskBody(sectionId("Réalisation"), {
      title: "Développement", startDate: "2026-03-04", endDate: "2026-03-10", estimatedMinutes: 2400, progress: 40,
      status: "blocked", priority: "critical",
    }));
    const remise = await post("/api/tasks", taskBody(sectionId("Réalisation"), {
      title: "Remise", startDate: "2026-03-27", endDate: "2026-03-27", estimatedMinutes: 0, isMilestone: true,
      milestoneId: String(rendu.id),
    }));
    await post("/api/tasks", taskBody(sectionId("Temporaire"), { title: "Sans section", startDate: "2026-03-16", endDate: "2026-03-16" }));
    // Deleting the section leaves its task without section.
    await api(hosted, context, "DELETE", `/api/sections/${sectionId("Temporaire")}`);
    await post("/api/task-dependencies", { taskId: module.id, dependsOnTaskId: analyse.id });
    await post("/api/task-dependencies", { taskId: remise.id, dependsOnTaskId: module.id });
    await post("/api/task-recurrence-exceptions", { taskId: daily.id, date: "2026-03-11", type: "skip" });
    await post("/api/task-recurrence-exceptions", {
      taskId: daily.id, date: "2026-03-12", type: "override", title: "Point long", startTime: "09:00", estimatedMinutes: 45,
      status: "done", progress: 100,
    });

    const before = await lists(hosted, context);
    expect(before.tasks.some((t) => t.sectionId === null)).toBe(true);

    await page.goto(`${hosted.baseURL}/gantt`);
    await expect(page.locator("[data-gantt-frame]").getByText("Analyse du besoin").first()).toBeVisible({ timeout: 20_000 });

    // The planning file as the menu's JSON export writes it; built here from the same lists when
    // that entry is not available in this build.
    await page.locator("#gantt-more-options").click();
    const exportItem = page.getByRole("menuitem", { name: "Exporter JSON" });
    let fileText: string;
    if (await exportItem.isEnabled()) {
      const download = page.waitForEvent("download");
      await exportItem.click();
      const saved = await (await download).path();
      const { readFile } = await import("node:fs/promises");
      fileText = await readFile(saved, "utf8");
    } else {
      await page.keyboard.press("Escape");
      fileText = JSON.stringify({
        exportedAt: new Date().toISOString(),
        version: "1.2",
        projectSettings: await api(hosted, context, "GET", "/api/project-settings"),
        sections: before.sections,
        tasks: before.tasks,
        milestones: before.milestones,
        dependencies: before.dependencies,
        recurrenceExceptions: before.recurrenceExceptions,
        sickDays: before.sickDays,
      }, null, 2);
    }

    const dialog = await openImportDialog(page);
    await chooseFile(page, dialog, "TPI_Gantt.json", fileText, "application/json");
    await expect(dialog.getByTestId("import-summary")).toHaveText(
      "2 section(s) · 4 tâche(s) · 1 jalon(s) · 2 jalon(s) explicite(s) · 2 dépendance(s)",
    );
    await expect(dialog.getByTestId("import-section-row")).toHaveText(["Analyseinitialisation", "Réalisationrealisation", "Non assigné"]);
    await dialog.getByRole("button", { name: "Importer 5 tâche(s)" }).click();
    await expect(toasts(page).getByText("2 section(s) et 5 tâche(s) importées, 2 jalon(s), 2 dépendance(s).")).toBeVisible();

    const after = await lists(hosted, context);
    expect(normalise(after)).toEqual(normalise(before));
    // Records of the replaced planning are gone, not reused.
    const oldIds = new Set(before.tasks.map((t) => t.id));
    expect(after.tasks.filter((t) => oldIds.has(t.id))).toEqual([]);
  });
});

/** The lists with ids replaced by what they name and moments left out, for comparing two plannings. */
function normalise(all: Awaited<ReturnType<typeof lists>>) {
  const sectionName = new Map(all.sections.map((s) => [s.id, s.name]));
  const taskTitle = new Map(all.tasks.map((t) => [t.id, t.title]));
  const milestoneName = new Map(all.milestones.map((m) => [String(m.id), m.name]));
  const strip = (record: Json, ...keys: string[]) =>
    Object.fromEntries(Object.entries(record).filter(([key]) => !["id", "createdAt", "updatedAt", ...keys].includes(key)));
  return {
    sections: all.sections.map((s) => strip(s)),
    tasks: all.tasks.map((t) => ({
      ...strip(t, "sectionId", "milestoneId"),
      section: t.sectionId === null ? null : sectionName.get(t.sectionId),
      milestone: t.milestoneId === null || t.milestoneId === undefined ? null : milestoneName.get(String(t.milestoneId)),
    })),
    milestones: all.milestones.map((m) => strip(m)),
    dependencies: all.dependencies.map((d) => [taskTitle.get(d.taskId), taskTitle.get(d.dependsOnTaskId)]).sort(),
    recurrenceExceptions: all.recurrenceExceptions.map((e) => ({ ...strip(e, "taskId"), task: taskTitle.get(e.taskId) })),
    sickDays: all.sickDays.map((s) => strip(s)),
  };
}
