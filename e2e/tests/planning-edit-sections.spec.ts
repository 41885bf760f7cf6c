// Editing tasks from the Gantt chart and managing sections, against the real service.

import type { BrowserContext, Locator, Page, Request } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import type { RunningService } from "../support/service";

/** The toast area; the toast primitive also copies each text for a moment into a hidden announcer outside it. */
function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}


interface Stored {
  id: number;
  title?: string;
  name?: string;
  order?: number;
  progress?: number;
  status?: string;
  taskId?: number;
  dependsOnTaskId?: number;
}

function api(service: RunningService, context: BrowserContext) {
  const headers = { Origin: service.baseURL };
  return {
    async get(path: string): Promise<Stored[]> {
      const response = await context.request.get(`${service.baseURL}${path}`);
      expect(response.ok(), await response.text()).toBe(true);
      return (await response.json()) as Stored[];
    },
    async post(path: string, data?: unknown): Promise<Stored> {
      const response = await context.request.post(`${service.baseURL}${path}`, { headers, data });
      expect(response.ok(), await response.text()).toBe(true);
      return (await response.json()) as Stored;
    },
  };
}

function recordWrites(page: Page, prefix: string): Request[] {
  const writes: Request[] = [];
  page.on("request", (request) => {
    if (request.method() !== "GET" && new URL(request.url()).pathname.startsWith(prefix)) writes.push(request);
  });
  return writes;
}

async function openTask(page: Page, title: string): Promise<Locator> {
  await page.getByRole("button", { name: title, exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Modifier la Tâche" });
  await expect(dialog).toBeVisible();
  await expect(dialog.getByLabel("Titre")).toHaveValue(title);
  return dialog;
}

test.describe("planning from the Gantt chart", () => {
  test.describe.configure({ timeout: 150_000 });

  test("edits a task, its dependencies, the completion guard and deletion", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const service = api(hosted, context);
    await service.post("/api/sections/seed-defaults?methodology=hermes");
    const [section] = await service.get("/api/sections");
    const base = { sectionId: section?.id, priority: "medium", startDate: "2026-03-03", endDate: "2026-03-03", startTime: null, estimatedMinutes: 120, progress: 0, assignee: null, isMilestone: false, isRecurring: false, recurrenceRule: null };
    const analysis = await service.post("/api/tasks", { ...base, title: "Analyse", status: "in_progress" });
    await service.post("/api/tasks", { ...base, title: "Maquettes", status: "todo" });
    const build = await service.post("/api/tasks", { ...base, title: "Développement", status: "todo" });

    await page.goto(`${hosted.baseURL}/gantt`);
    const taskWrites = recordWrites(page, "/api/tasks");
    let dialog = await openTask(page, "Développement");
    const links = dialog.getByTestId("task-dependencies").getByRole("listitem");

    // Links are written at once, without waiting for "Enregistrer".
    for (const title of ["Analyse", "Maquettes"]) {
      await dialog.getByRole("combobox", { name: "Ajouter une dépendance" }).click();
      await page.getByRole("option", { name: title }).click();
      await expect(links.filter({ hasText: title })).toHaveCount(1);
    }
    await expect(links).toHaveText(["Analyse", "Maquettes"]);
    await dialog.getByRole("button", { name: "Retirer la dépendance Maquettes" }).click();
    await expect(links).toHaveText(["Analyse"]);
    expect((await service.get("/api/task-dependencies")).map((l) => [l.taskId, l.dependsOnTaskId])).toEqual([[build.id, analysis.id]]);

    // 100 % is refused while "Analyse" is not done, and nothing is sent.
    await dialog.getByLabel("Avancement").fill("100");
    await dialog.getByRole("button", { name: "Enregistrer" }).click();
    await expect(toasts(page).getByText("Complétion bloquée")).toBeVisible();
    await expect(toasts(page).getByText("Impossible de passer cette tâche à 100% car elle dépend encore de : Analyse.")).toBeVisible();
    expect(taskWrites).toHaveLength(0);

    // An ordinary edit is saved and closes the dialog.
    await dialog.getByLabel("Avancement").fill("40");
    await dialog.getByLabel("Titre").fill("Développement du module");
    await dialog.getByRole("button", { name: "Enregistrer" }).click();
    await expect(dialog).toBeHidden();
    expect(taskWrites.map((r) => [r.method(), new URL(r.url()).pathname])).toEqual([["PUT", `/api/tasks/${build.id}`]]);
    await expect(page.getByRole("button", { name: "Développement du module", exact: true })).toBeVisible();
    const edited = (await service.get("/api/tasks")).find((t) => t.id === build.id);
    expect(edited).toMatchObject({ title: "Développement du module", progress: 40 });

    // A link that would close a cycle is refused by the service and does not appear.
    dialog = await openTask(page, "Analyse");
    await dialog.getByRole("combobox", { name: "Ajouter une dépendance" }).click();
    const refused = page.waitForResponse((r) => r.request().method() === "POST" && r.url().endsWith("/api/task-dependencies"));
    await page.getByRole("option", { name: "Développement du module" }).click();
    expect((await refused).status()).toBe(409);
    await expect(dialog.getByText("Aucune dépendance possible.")).toHaveCount(0);
    await expect(dialog.getByTestId("task-dependencies").getByRole("listitem")).toHaveCount(0);
    await dialog.getByRole("button", { name: "Annuler" }).click();
    await expect(dialog).toBeHidden();

    // Deleting asks first; a refusal sends nothing.
    dialog = await openTask(page, "Développement du module");
    let asked = "";
    page.once("dialog", (box) => {
      asked = box.message();
      void box.dismiss();
    });
    await dialog.getByRole("button", { name: "Supprimer" }).click();
    await expect.poll(() => asked).toBe("Êtes-vous sûr de vouloir supprimer cette tâche ?");
    await expect(dialog).toBeVisible();
    expect(taskWrites.filter((r) => r.method() === "DELETE")).toHaveLength(0);

    page.once("dialog", (box) => void box.accept());
    await dialog.getByRole("button", { name: "Supprimer" }).click();
    await expect(toasts(page).getByText("Tâche supprimée")).toBeVisible();
    await expect(toasts(page).getByText("La tâche a été retirée du planning.")).toBeVisible();
    await expect(dialog).toBeHidden();
    await expect(page.getByRole("button", { name: "Développement du module", exact: true })).toHaveCount(0);
    expect((await service.get("/api/tasks")).map((t) => t.title)).toEqual(["Analyse", "Maquettes"]);
    expect(await service.get("/api/task-dependencies")).toEqual([]);
  });

  test("manages sections, and a dragged order survives a reload", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const service = api(hosted, context);
    await page.goto(`${hosted.baseURL}/gantt`);

    await page.getByRole("button", { name: "Créer manuellement" }).click();
    let manager = page.getByRole("dialog", { name: "Gérer les sections" });
    await expect(manager.getByText("Aucune section. Créez-en une ci-dessous.")).toBeVisible();
    const name = manager.getByPlaceholder("Nouvelle section...");
    const add = manager.getByRole("button", { name: "Ajouter" });
    await expect(add).toBeDisabled();

    await name.fill("Analyse");
    await manager.getByRole("combobox", { name: "Phase de la nouvelle section" }).click();
    await page.getByRole("option", { name: "Initialisation" }).click();
    await add.click();
    await expect(toasts(page).getByText("Section créée")).toBeVisible();
    await expect(name).toHaveValue("");
    for (const section of ["Réalisation", "Tests", "Brouillon"]) {
      await name.fill(section);
      await name.press("Enter");
      await expect(manager.getByTestId("section-list").getByRole("listitem").filter({ hasText: section })).toHaveCount(1);
    }
    const rows = manager.getByTestId("section-list").getByRole("listitem");
    await expect(rows).toHaveText(["AnalyseInitialisation", "Réalisation", "Tests", "Brouillon"]);

    // Rename with Enter.
    await manager.getByRole("button", { name: "Renommer la section Tests" }).click();
    const rename = manager.getByRole("textbox", { name: "Nom de la section" });
    await expect(rename).toBeFocused();
    await rename.fill("Tests unitaires");
    await rename.press("Enter");
    await expect(toasts(page).getByText("Section modifiée")).toBeVisible();
    await expect(rows).toHaveText(["AnalyseInitialisation", "Réalisation", "Tests unitaires", "Brouillon"]);

    // Delete: refused first, then accepted.
    let question = "";
    page.once("dialog", (box) => {
      question = box.message();
      void box.dismiss();
    });
    await manager.getByRole("button", { name: "Supprimer la section Brouillon" }).click();
    await expect.poll(() => question).toBe('Supprimer la section "Brouillon" ? Les tâches associées ne seront plus classées.');
    await expect(rows).toHaveCount(4);
    page.once("dialog", (box) => void box.accept());
    await manager.getByRole("button", { name: "Supprimer la section Brouillon" }).click();
    await expect(toasts(page).getByText("Section supprimée")).toBeVisible();
    await expect(rows).toHaveCount(3);

    // Drag the last row to the top by its handle.
    const sectionWrites = recordWrites(page, "/api/sections");
    const handles = manager.getByRole("button", { name: "Réorganiser la section" });
    const from = await handles.nth(2).boundingBox();
    const to = await handles.nth(0).boundingBox();
    if (!from || !to) throw new Error("section handles are not laid out");
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 - 8, { steps: 4 });
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2 - 6, { steps: 12 });
    await page.mouse.up();
    await expect(toasts(page).getByText("Sections réorganisées")).toBeVisible();
    await expect(rows).toHaveText(["Tests unitaires", "AnalyseInitialisation", "Réalisation"]);
    expect(sectionWrites.map((r) => [r.method(), r.postDataJSON()])).toEqual([
      ["PUT", { order: 0 }],
      ["PUT", { order: 1 }],
      ["PUT", { order: 2 }],
    ]);

    await page.reload();
    await page.locator("#gantt-sections-btn").click();
    manager = page.getByRole("dialog", { name: "Gérer les sections" });
    await expect(manager.getByTestId("section-list").getByRole("listitem")).toHaveText([
      "Tests unitaires",
      "AnalyseInitialisation",
      "Réalisation",
    ]);
    expect((await service.get("/api/sections")).map((s) => [s.name, s.order])).toEqual([
      ["Tests unitaires", 0],
      ["Analyse", 1],
      ["Réalisation", 2],
    ]);
  });
});
