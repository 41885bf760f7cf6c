// Creating tasks from the frame's main button against the real service.

import type { BrowserContext, Locator, Page, Request } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import type { RunningService } from "../support/service";

/** The toast area; the toast primitive also copies each text for a moment into a hidden announcer outside it. */
function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}


interface StoredTask {
  id: number;
  title: string;
  sectionId: number;
  startDate: string;
  endDate: string;
  startTime: string | null;
  estimatedMinutes: number;
  isRecurring: boolean;
  assignee: string | null;
  status: string;
}

async function seedSections(service: RunningService, context: BrowserContext): Promise<void> {
  const response = await context.request.post(`${service.baseURL}/api/sections/seed-defaults?methodology=hermes`, {
    headers: { Origin: service.baseURL },
  });
  expect(response.ok(), await response.text()).toBe(true);
}

async function storedTasks(service: RunningService, context: BrowserContext): Promise<StoredTask[]> {
  const response = await context.request.get(`${service.baseURL}/api/tasks`);
  expect(response.ok()).toBe(true);
  return (await response.json()) as StoredTask[];
}

/** Every write the page sends to the task endpoints. */
function recordTaskWrites(page: Page): Request[] {
  const writes: Request[] = [];
  page.on("request", (request) => {
    if (request.method() !== "GET" && new URL(request.url()).pathname.startsWith("/api/tasks")) writes.push(request);
  });
  return writes;
}

async function openNewTaskDialog(page: Page) {
  await page.locator("#btn-new-task").click();
  const dialog = page.getByRole("dialog", { name: "Nouvelle Tâche" });
  await expect(dialog).toBeVisible();
  // The first section is chosen once the sections have been read.
  await expect(dialog.getByRole("combobox", { name: "Section" })).toHaveText("Analyse");
  return dialog;
}

test.describe("task dialog from the main button", () => {
  // Each journey signs up, sets a project up and goes through several saves.
  test.describe.configure({ timeout: 120_000 });

  test("validates the form, converts the hours and creates the task", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await seedSections(hosted, context);
    await page.goto(`${hosted.baseURL}/dashboard`);
    const writes = recordTaskWrites(page);

    const dialog = await openNewTaskDialog(page);
    await expect(dialog.getByLabel("Titre")).toBeFocused();
    await expect(dialog.getByLabel("Responsable")).toHaveValue("Léa Apprentie");

    await dialog.getByLabel("Titre").fill("ab");
    await dialog.getByLabel("Durée (h)").fill("0.2");
    await dialog.getByLabel("Début").fill("2026-03-10");
    await dialog.getByLabel("Fin").fill("2026-03-09");
    await dialog.getByRole("button", { name: "Créer" }).click();
    await expect(dialog.getByText("Le titre doit faire au moins 3 caractères")).toBeVisible();
    await expect(dialog.getByText("Minimum 0.25 heure")).toBeVisible();
    await expect(dialog.getByText("La date de fin doit être après la date de début")).toBeVisible();

    await dialog.getByLabel("Durée (h)").fill("");
    await dialog.getByRole("button", { name: "Créer" }).click();
    await expect(dialog.getByText("Minimum 0 heure")).toBeVisible();
    expect(writes).toHaveLength(0);

    await dialog.getByLabel("Titre").fill("Analyse du besoin");
    await dialog.getByLabel("Durée (h)").fill("1.1");
    await dialog.getByLabel("Fin").fill("2026-03-11");
    await dialog.getByLabel("Responsable").fill("   ");
    const created = page.waitForResponse((r) => r.request().method() === "POST" && r.url().endsWith("/api/tasks"));
    await dialog.getByRole("button", { name: "Créer" }).click();
    expect((await created).ok()).toBe(true);

    await expect(toasts(page).getByText("Tâche créée")).toBeVisible();
    await expect(toasts(page).getByText("La nouvelle tâche a été ajoutée avec succès.")).toBeVisible();
    await expect(dialog).toBeHidden();
    const [task] = await storedTasks(hosted, context);
    expect(task).toMatchObject({
      title: "Analyse du besoin",
      startDate: "2026-03-10",
      endDate: "2026-03-11",
      startTime: null,
      estimatedMinutes: 66,
      assignee: null,
      status: "todo",
    });
  });

  test("warns about overtime on a one-day task and refuses it on a daily one", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await seedSections(hosted, context);
    await page.goto(`${hosted.baseURL}/dashboard`);
    const writes = recordTaskWrites(page);

    // A daily task of 10 hours from 08:00 cannot fit the 8 h 30 left in the default day.
    let dialog = await openNewTaskDialog(page);
    await dialog.getByLabel("Titre").fill("Point quotidien");
    await dialog.getByLabel("Durée (h)").fill("10");
    await dialog.getByLabel("Heure").fill("08:00");
    await dialog.getByLabel("Début").fill("2026-03-02");
    await dialog.getByLabel("Fin").fill("2026-03-06");
    await dialog.getByRole("checkbox", { name: "Quotidien" }).check();
    await expect(dialog.getByText("Chaque jour ouvré")).toBeVisible();
    await expect(dialog.getByRole("checkbox", { name: "Jalon" })).toBeDisabled();
    await dialog.getByRole("button", { name: "Créer" }).click();
    await expect(toasts(page).getByText("Durée trop longue pour une tâche récurrente")).toBeVisible();
    await expect(
      toasts(page).getByText(
        "Une occurrence de 10h dépasse la capacité restante du jour (8h 30min) depuis l'heure de début choisie. Réduisez les heures, avancez l'heure de début, ou désactivez la récurrence.",
      ),
    ).toBeVisible();
    await expect(dialog).toBeVisible();
    expect(writes).toHaveLength(0);

    // The same effort on a single day is saved, with the overtime named.
    await dialog.getByRole("checkbox", { name: "Quotidien" }).uncheck();
    await dialog.getByLabel("Fin").fill("2026-03-02");
    await dialog.getByRole("button", { name: "Créer" }).click();
    await expect(toasts(page).getByText("Heures supplémentaires détectées")).toBeVisible();
    await expect(
      toasts(page).getByText(
        "Cette tâche de 10h dépasse la capacité journalière (8h 30min) de 1h 30min. L'apprenti fera des heures supplémentaires ce jour-là.",
      ),
    ).toBeVisible();
    await expect(dialog).toBeHidden();
    expect(await storedTasks(hosted, context)).toEqual([
      expect.objectContaining({ title: "Point quotidien", estimatedMinutes: 600, startTime: "08:00", isRecurring: false }),
    ]);

    // A milestone has one date and no effort, so no duration check at all.
    dialog = await openNewTaskDialog(page);
    await dialog.getByLabel("Titre").fill("Remise du rapport");
    await dialog.getByLabel("Début").fill("2026-03-27");
    await dialog.getByRole("checkbox", { name: "Jalon" }).check();
    await expect(dialog.getByLabel("Fin")).toHaveValue("2026-03-27");
    await expect(dialog.getByLabel("Fin")).toBeDisabled();
    await expect(dialog.getByLabel("Durée (h)")).toHaveValue("0");
    await expect(dialog.getByText("Jalon = une seule date")).toBeVisible();
    await dialog.getByRole("button", { name: "Créer" }).click();
    await expect(dialog).toBeHidden();
    const milestone = (await storedTasks(hosted, context)).find((t) => t.title === "Remise du rapport");
    expect(milestone).toMatchObject({ startDate: "2026-03-27", endDate: "2026-03-27", estimatedMinutes: 0 });
  });

  test("creates a task with pending dependencies and opens from the window event", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await seedSections(hosted, context);
    await page.goto(`${hosted.baseURL}/dashboard`);

    for (const title of ["Analyse", "Maquettes"]) {
      const dialog = await openNewTaskDialog(page);
      await dialog.getByLabel("Titre").fill(title);
      await dialog.getByRole("button", { name: "Créer" }).click();
      await expect(dialog).toBeHidden();
    }

    await page.evaluate(() => window.dispatchEvent(new Event("tpi:open-task-dialog")));
    const dialog = page.getByRole("dialog", { name: "Nouvelle Tâche" });
    await expect(dialog).toBeVisible();
    await dialog.getByLabel("Titre").fill("Développement");
    for (const title of ["Analyse", "Maquettes"]) {
      await dialog.getByRole("combobox", { name: "Ajouter une dépendance" }).click();
      await page.getByRole("option", { name: title }).click();
    }
    await expect(dialog.getByRole("listitem")).toHaveText(["Analyse", "Maquettes"]);
    await dialog.getByRole("button", { name: "Retirer la dépendance Analyse" }).click();
    await expect(dialog.getByRole("listitem")).toHaveText(["Maquettes"]);

    // Completion is refused while the awaited task is not done.
    await dialog.getByLabel("Avancement").fill("100");
    await expect(dialog.getByTestId("task-progress-value")).toHaveText("100%");
    await dialog.getByRole("button", { name: "Créer" }).click();
    await expect(toasts(page).getByText("Complétion bloquée")).toBeVisible();
    await expect(toasts(page).getByText("Impossible de passer cette tâche à 100% car elle dépend encore de : Maquettes.")).toBeVisible();
    expect((await storedTasks(hosted, context)).map((t) => t.title)).toEqual(["Analyse", "Maquettes"]);

    await dialog.getByLabel("Avancement").fill("50");
    await dialog.getByRole("button", { name: "Créer" }).click();
    await expect(dialog).toBeHidden();
    const tasks = await storedTasks(hosted, context);
    const byTitle = new Map(tasks.map((t) => [t.title, t.id]));
    const links = await (await context.request.get(`${hosted.baseURL}/api/task-dependencies`)).json();
    expect(links).toEqual([
      expect.objectContaining({ taskId: byTitle.get("Développement"), dependsOnTaskId: byTitle.get("Maquettes") }),
    ]);
  });
});
