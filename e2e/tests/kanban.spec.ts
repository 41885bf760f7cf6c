// The Kanban board against the real service: moves by mouse and keyboard, the completion
// rule, a refused write, the stored filters and the board's PDF.

import { readFile } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import type { BrowserContext, Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api, taskBody, type Named } from "../support/planning";
import type { RunningService } from "../support/service";

interface StoredTask {
  id: number;
  title: string;
  status: string;
  progress: number;
}

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

function column(page: Page, status: string): Locator {
  return page.locator(`[data-kanban-column="${status}"]`);
}

function card(page: Page, title: string): Locator {
  return page.locator("[data-task-card]").filter({ has: page.getByRole("button", { name: title, exact: true }) });
}

async function storedTask(service: RunningService, context: BrowserContext, id: number): Promise<StoredTask> {
  const tasks = (await api(service, context, "GET", "/api/tasks")) as StoredTask[];
  const task = tasks.find((t) => t.id === id);
  expect(task, `task ${id}`).toBeTruthy();
  return task!;
}

interface Plan {
  sections: Named[];
  ids: Record<string, number>;
}

/** Two sections and a handful of tasks; `Intégration` waits for `Maquette`. */
async function seedPlan(service: RunningService, context: BrowserContext): Promise<Plan> {
  await createAccountWithSettings(service, { into: context });
  const analyse = (await api(service, context, "POST", "/api/sections", { name: "Analyse des besoins", phase: "initialisation" })) as Named;
  const build = (await api(service, context, "POST", "/api/sections", { name: "Réalisation", phase: "realisation" })) as Named;
  const rows: [string, number, Record<string, unknown>][] = [
    ["Interview client", analyse.id, { priority: "high" }],
    ["Cahier des charges", analyse.id, { status: "done", progress: 100, priority: "critical" }],
    ["Maquette", build.id, { status: "in_progress", progress: 40 }],
    ["Intégration", build.id, { status: "blocked", progress: 10, priority: "low" }],
  ];
  const ids: Record<string, number> = {};
  for (const [title, sectionId, fields] of rows) {
    const created = (await api(
      service,
      context,
      "POST",
      "/api/tasks",
      taskBody(sectionId, { title, startDate: "2026-03-02", endDate: "2026-03-06", ...fields }),
    )) as { id: number };
    ids[title] = created.id;
  }
  await api(service, context, "POST", "/api/task-dependencies", { taskId: ids["Intégration"], dependsOnTaskId: ids["Maquette"] });
  return { sections: [analyse, build], ids };
}

async function openBoard(page: Page, service: RunningService) {
  await page.goto(`${service.baseURL}/kanban`);
  await expect(page.getByRole("heading", { name: "Board Kanban" })).toBeVisible();
  await expect(page.locator("[data-task-card]").first()).toBeVisible();
}

/** A mouse drag by the card's grip handle into the middle of a column, in small steps as a hand would. */
async function dragCard(page: Page, title: string, status: string) {
  const handle = page.getByRole("button", { name: `Déplacer la tâche ${title}`, exact: true });
  await handle.scrollIntoViewIfNeeded();
  const from = (await handle.boundingBox())!;
  const to = (await column(page, status).locator("header").boundingBox())!;
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2 + 10, from.y + from.height / 2 + 5, { steps: 3 });
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2 + 40, { steps: 12 });
  await expect(column(page, status)).toHaveAttribute("data-over", "true");
  await page.mouse.up();
}

function taskWrites(page: Page): string[] {
  const bodies: string[] = [];
  page.on("request", (request) => {
    if (request.method() === "PUT" && /\/api\/tasks\/\d+$/.test(new URL(request.url()).pathname)) bodies.push(request.postData() ?? "");
  });
  return bodies;
}

test.describe("Kanban board", () => {
  test.describe.configure({ timeout: 120_000 });
  // Wide enough for the four columns side by side beside the sidebar.
  test.use({ viewport: { width: 1440, height: 900 } });

  test("shows the columns and cards, opens a task, and a mouse drag survives a reload", async ({ hosted, page, context }) => {
    const { ids } = await seedPlan(hosted, context);
    await openBoard(page, hosted);
    const writes = taskWrites(page);

    for (const [status, heading, count] of [
      ["todo", "À faire", "1"],
      ["in_progress", "En cours", "1"],
      ["blocked", "Bloqué", "1"],
      ["done", "Terminé", "1"],
    ]) {
      await expect(column(page, status).getByRole("heading")).toHaveText(heading);
      await expect(column(page, status).locator("[data-column-count]")).toHaveText(count);
    }
    const waiting = card(page, "Intégration");
    await expect(waiting).toContainText("Réalisation");
    await expect(waiting).toContainText("Basse");
    await expect(waiting).toContainText("02 Mar - 06 Mar");
    await expect(waiting).toContainText("1 dépendance non terminée");
    await expect(card(page, "Cahier des charges")).toHaveClass(/opacity-75/);

    // A click outside the handle opens the task; the handle itself does not.
    await page.getByRole("button", { name: "Déplacer la tâche Interview client" }).click();
    await expect(page.getByRole("dialog")).toHaveCount(0);
    await card(page, "Interview client").locator("[data-priority]").click();
    const dialog = page.getByRole("dialog", { name: "Modifier la Tâche" });
    await expect(dialog.getByLabel("Titre")).toHaveValue("Interview client");
    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();

    await dragCard(page, "Interview client", "in_progress");
    await expect(column(page, "in_progress").locator("[data-task-card]")).toHaveCount(2);
    await expect.poll(async () => (await storedTask(hosted, context, ids["Interview client"]!)).status).toBe("in_progress");
    expect(writes.map((body) => JSON.parse(body))).toEqual([{ status: "in_progress" }]);

    await page.reload();
    await expect(column(page, "in_progress").locator("[data-task-card]")).toHaveCount(2);
    await expect(card(page, "Interview client")).toHaveAttribute("data-task-id", String(ids["Interview client"]));
    await expect(column(page, "in_progress")).toContainText("Interview client");

    // A drop back into the same column, or outside every column, sends nothing.
    await dragCard(page, "Maquette", "in_progress");
    const handle = (await page.getByRole("button", { name: "Déplacer la tâche Maquette" }).boundingBox())!;
    await page.mouse.move(handle.x + 5, handle.y + 5);
    await page.mouse.down();
    await page.mouse.move(handle.x + 20, handle.y - 200, { steps: 8 });
    await page.mouse.move(5, 5, { steps: 8 });
    await page.mouse.up();
    await page.waitForTimeout(500);
    expect(writes).toHaveLength(1);
    await expect(column(page, "in_progress")).toContainText("Maquette");
  });

  test("moves a card with the keyboard only, with French announcements", async ({ hosted, page, context }) => {
    const { ids } = await seedPlan(hosted, context);
    await openBoard(page, hosted);

    const handle = page.getByRole("button", { name: "Déplacer la tâche Interview client" });
    await handle.focus();
    await page.keyboard.press("Space");
    const live = page.locator('[aria-live="assertive"]').filter({ hasText: "Tâche" });
    await expect(live).toHaveText("Tâche « Interview client » saisie dans la colonne « À faire ».");
    await page.keyboard.press("ArrowRight");
    await expect(live).toHaveText("Tâche « Interview client » au-dessus de la colonne « En cours ».");
    await page.keyboard.press("ArrowRight");
    await expect(live).toHaveText("Tâche « Interview client » au-dessus de la colonne « Bloqué ».");
    await page.keyboard.press("ArrowLeft");
    await expect(live).toHaveText("Tâche « Interview client » au-dessus de la colonne « En cours ».");
    await page.keyboard.press("Enter");
    await expect(live).toHaveText("Tâche « Interview client » déposée dans la colonne « En cours ».");
    await expect(column(page, "in_progress")).toContainText("Interview client");
    await expect.poll(async () => (await storedTask(hosted, context, ids["Interview client"]!)).status).toBe("in_progress");

    // Escape puts the card back where it was.
    await page.getByRole("button", { name: "Déplacer la tâche Interview client" }).focus();
    await page.keyboard.press("Enter");
    await expect(live).toHaveText("Tâche « Interview client » saisie dans la colonne « En cours ».");
    await page.keyboard.press("ArrowRight");
    await expect(live).toHaveText("Tâche « Interview client » au-dessus de la colonne « Bloqué ».");
    await page.keyboard.press("Escape");
    await expect(live).toHaveText("Déplacement annulé. La tâche « Interview client » reste dans la colonne « En cours ».");
    await expect(column(page, "in_progress")).toContainText("Interview client");
    expect((await storedTask(hosted, context, ids["Interview client"]!)).status).toBe("in_progress");
  });

  test("stacked columns on a narrow screen are reached with Up and Down", async ({ hosted, page, context }) => {
    const { ids } = await seedPlan(hosted, context);
    await page.setViewportSize({ width: 420, height: 900 });
    await openBoard(page, hosted);
    const todo = (await column(page, "todo").boundingBox())!;
    const inProgress = (await column(page, "in_progress").boundingBox())!;
    expect(inProgress.y).toBeGreaterThanOrEqual(todo.y + todo.height - 1);

    const live = page.locator('[aria-live="assertive"]').filter({ hasText: "Tâche" });
    await page.getByRole("button", { name: "Déplacer la tâche Interview client" }).focus();
    await page.keyboard.press("Space");
    await expect(live).toHaveText("Tâche « Interview client » saisie dans la colonne « À faire ».");
    await page.keyboard.press("ArrowRight"); // beside nothing when stacked
    await page.keyboard.press("ArrowDown");
    await expect(live).toHaveText("Tâche « Interview client » au-dessus de la colonne « En cours ».");
    await page.keyboard.press("ArrowDown");
    await expect(live).toHaveText("Tâche « Interview client » au-dessus de la colonne « Bloqué ».");
    await expect(column(page, "blocked")).toHaveAttribute("data-over", "true");
    await page.keyboard.press("Space");
    await expect(column(page, "blocked")).toContainText("Interview client");
    await expect.poll(async () => (await storedTask(hosted, context, ids["Interview client"]!)).status).toBe("blocked");
  });

  test("a long column draws the cards near its view, and its last card can be reached and moved", async ({ hosted, page, context }) => {
    const { sections } = await seedPlan(hosted, context);
    const titles = Array.from({ length: 60 }, (_, i) => `Lot ${String(i + 1).padStart(2, "0")}`);
    let last = 0;
    for (const title of titles) {
      last = ((await api(hosted, context, "POST", "/api/tasks", taskBody(sections[1]!.id, { title, startDate: "2026-03-09", endDate: "2026-03-09" }))) as { id: number }).id;
    }
    await openBoard(page, hosted);
    const todo = column(page, "todo");
    await expect(todo.locator("[data-column-count]")).toHaveText("61");
    const drawn = await todo.locator("[data-task-card]").count();
    expect(drawn).toBeGreaterThan(3);
    expect(drawn).toBeLessThan(61);

    await todo.locator("[data-column-scroller]").evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
    await expect(card(page, "Lot 60")).toBeVisible();
    await dragCard(page, "Lot 60", "in_progress");
    await expect(column(page, "in_progress")).toContainText("Lot 60");
    await expect(todo.locator("[data-column-count]")).toHaveText("60");
    await expect.poll(async () => (await storedTask(hosted, context, last)).status).toBe("in_progress");
  });

  test("refuses to finish a task whose predecessor is not done, then accepts it", async ({ hosted, page, context }) => {
    const { ids } = await seedPlan(hosted, context);
    await openBoard(page, hosted);
    const writes = taskWrites(page);

    await dragCard(page, "Intégration", "done");
    await expect(toasts(page).getByText("Complétion bloquée")).toBeVisible();
    await expect(
      toasts(page).getByText("Impossible de terminer cette tâche tant que ces dépendances ne sont pas terminées : Maquette."),
    ).toBeVisible();
    await expect(column(page, "blocked")).toContainText("Intégration");
    expect(writes).toHaveLength(0);

    await dragCard(page, "Maquette", "done");
    await expect(column(page, "done")).toContainText("Maquette");
    await expect(card(page, "Intégration")).not.toContainText("dépendance");
    await expect.poll(async () => (await storedTask(hosted, context, ids["Maquette"]!)).status).toBe("done");

    await dragCard(page, "Intégration", "done");
    await expect(column(page, "done")).toContainText("Intégration");
    await expect.poll(async () => storedTask(hosted, context, ids["Intégration"]!)).toMatchObject({ status: "done", progress: 100 });
    expect(writes.map((body) => JSON.parse(body))).toEqual([
      { status: "done", progress: 100 },
      { status: "done", progress: 100 },
    ]);
  });

  test('moving a done task back to "En cours" keeps its progress at 100', async ({ hosted, page, context }) => {
    const { ids } = await seedPlan(hosted, context);
    await openBoard(page, hosted);
    const writes = taskWrites(page);

    await dragCard(page, "Cahier des charges", "in_progress");
    await expect.poll(async () => storedTask(hosted, context, ids["Cahier des charges"]!)).toMatchObject({
      status: "in_progress",
      progress: 100,
    });
    expect(writes.map((body) => JSON.parse(body))).toEqual([{ status: "in_progress" }]);
    await page.reload();
    await expect(column(page, "in_progress")).toContainText("Cahier des charges");
  });

  test("a write the service refuses puts the card back with the error toast", async ({ hosted, page, context }) => {
    const { ids } = await seedPlan(hosted, context);
    await openBoard(page, hosted);
    let release!: () => void;
    const answered = new Promise<void>((resolve) => (release = resolve));
    await page.route(/\/api\/tasks\/\d+$/, async (route) => {
      if (route.request().method() !== "PUT") return route.continue();
      await answered;
      await route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ error: "Erreur interne." }) });
    });

    await dragCard(page, "Interview client", "blocked");
    // Shown in its new column while the service has not answered…
    await expect(column(page, "blocked")).toContainText("Interview client");
    release();
    // …and back in its stored column once it refused.
    await expect(toasts(page).getByText("Impossible de mettre à jour la tâche.")).toBeVisible();
    await expect(toasts(page).getByText("Erreur", { exact: true })).toBeVisible();
    await expect(column(page, "todo")).toContainText("Interview client");
    await expect(column(page, "blocked")).not.toContainText("Interview client");
    expect((await storedTask(hosted, context, ids["Interview client"]!)).status).toBe("todo");
  });

  test("filters apply, survive a reload, and a malformed stored value gives the defaults", async ({ hosted, page, context }) => {
    const { sections } = await seedPlan(hosted, context);
    await openBoard(page, hosted);
    const filterButton = page.getByRole("button", { name: /^Filtres/ });
    await expect(page.locator("#kanban-filter-panel")).toHaveCount(0);
    await filterButton.click();

    // Part of a section name shows every task of that section.
    await page.getByPlaceholder("Rechercher une tâche...").fill("besoin");
    await expect(page.locator("[data-task-card]")).toHaveCount(2);
    await expect(page.locator("[data-kanban-count]")).toHaveText("2 tâches sur 4 affichées");
    await expect(filterButton.locator("[data-filter-count]")).toHaveText("1");

    await page.getByRole("combobox", { name: "Priorité" }).click();
    await page.getByRole("option", { name: "Critique" }).click();
    await expect(page.locator("[data-task-card]")).toHaveCount(1);
    await expect(page.locator("[data-kanban-count]")).toHaveText("1 tâche sur 4 affichée");
    await expect(filterButton.locator("[data-filter-count]")).toHaveText("2");
    await expect(column(page, "done").locator("[data-column-count]")).toHaveText("1");
    await expect(column(page, "todo").locator("[data-column-count]")).toHaveText("0");

    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("tpi-kanban-filters") ?? "null"));
    expect(stored).toEqual({ search: "besoin", sectionId: "", priority: "critical", phase: "" });

    await page.reload();
    await expect(page.locator("#kanban-filter-panel")).toBeVisible();
    await expect(page.getByPlaceholder("Rechercher une tâche...")).toHaveValue("besoin");
    await expect(page.locator("[data-task-card]")).toHaveCount(1);

    await page.getByRole("button", { name: "Effacer" }).click();
    await expect(page.locator("[data-task-card]")).toHaveCount(4);
    await expect(page.locator("[data-kanban-count]")).toHaveCount(0);
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem("tpi-kanban-filters")!))).toEqual({
      search: "",
      sectionId: "",
      priority: "",
      phase: "",
    });

    // A numeric sectionId is another shape: ignored, every card shown, panel closed.
    await page.evaluate((id) => {
      localStorage.setItem("tpi-kanban-filters", JSON.stringify({ search: "", sectionId: id, priority: "", phase: "" }));
    }, sections[0]!.id);
    await page.reload();
    await expect(page.locator("[data-task-card]")).toHaveCount(4);
    await expect(page.locator("#kanban-filter-panel")).toHaveCount(0);

    // A phase of the other methodology opens the panel but filters nothing and is not counted or erased.
    await page.evaluate(() => {
      localStorage.setItem("tpi-kanban-filters", JSON.stringify({ search: "", sectionId: "", priority: "", phase: "realiser" }));
    });
    await page.reload();
    await expect(page.locator("#kanban-filter-panel")).toBeVisible();
    await expect(page.getByRole("combobox", { name: "Phase" })).toHaveText("Toutes les phases");
    await expect(page.locator("[data-task-card]")).toHaveCount(4);
    await expect(filterButton.locator("[data-filter-count]")).toHaveCount(0);
    await page.getByRole("combobox", { name: "Section" }).click();
    await page.getByRole("option", { name: "Réalisation" }).click();
    await expect(page.locator("[data-task-card]")).toHaveCount(2);
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem("tpi-kanban-filters")!))).toEqual({
      search: "",
      sectionId: String(sections[1]!.id),
      priority: "",
      phase: "realiser",
    });
  });

  test("exports the board as a PDF named after today", async ({ hosted, page, context }) => {
    await seedPlan(hosted, context);
    await openBoard(page, hosted);
    const today = await page.evaluate(() => {
      const d = new Date();
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
    });
    const download = page.waitForEvent("download");
    const answer = page.waitForResponse((r) => r.url().endsWith("/api/tasks/export-kanban-pdf"));
    await page.getByRole("button", { name: "Exporter PDF" }).click();
    expect((await answer).status()).toBe(200);
    const file = await download;
    expect(file.suggestedFilename()).toBe(`kanban_${today}.pdf`);
    await expect(toasts(page).getByText("Export PDF créé")).toBeVisible();
    await expect(toasts(page).getByText(`Téléchargé : kanban_${today}.pdf`)).toBeVisible();
    const bytes = await readFile((await file.path())!);
    expect(bytes.subarray(0, 5).toString("latin1")).toBe("%PDF-");
    const text = execFileSync("pdftotext", ["-layout", (await file.path())!, "-"]).toString("utf8");
    expect(text).toContain("Board Kanban");
    expect(text).toContain("Intégration");
  });

  test("a failed PDF export shows the service's sentence, or the fallback", async ({ hosted, page, context }) => {
    await seedPlan(hosted, context);
    await openBoard(page, hosted);
    let answer = { status: 500, body: JSON.stringify({ error: "Impossible de générer le PDF du Kanban." }) };
    await page.route("**/api/tasks/export-kanban-pdf", (route) =>
      route.fulfill({ status: answer.status, contentType: "application/json", body: answer.body }),
    );
    await page.getByRole("button", { name: "Exporter PDF" }).click();
    await expect(toasts(page).getByText("Erreur d'export PDF")).toBeVisible();
    await expect(toasts(page).getByText("Impossible de générer le PDF du Kanban.")).toBeVisible();

    answer = { status: 502, body: "" };
    await page.getByRole("button", { name: "Exporter PDF" }).click();
    await expect(toasts(page).getByText("Une erreur est survenue.")).toBeVisible();
  });
});
