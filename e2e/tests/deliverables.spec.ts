// The deliverables page against the real service: statuses through the round button and the
// select, dates typed and cleared, lateness, and the project's documents.

import type { BrowserContext, Locator, Page, Request } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api } from "../support/planning";
import type { RunningService } from "../support/service";

test.use({ timezoneId: "Europe/Zurich" });

const LABELS = [
  "Cahier des charges signé",
  "Planification initiale",
  "Journal de travail",
  "Rapport de projet (dossier)",
  "Résumé du TPI",
  "Code source / réalisation",
  "Présentation",
];

interface StoredItem {
  id: number;
  label: string;
  status: string;
  isDone: boolean;
  plannedDate: string | null;
  actualDate: string | null;
}

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

/** Bodies of the checklist writes, in the order sent. */
function recordChecklistWrites(page: Page): Request[] {
  const seen: Request[] = [];
  page.on("request", (request) => {
    if (request.method() === "PATCH" && new URL(request.url()).pathname.startsWith("/api/checklist/")) seen.push(request);
  });
  return seen;
}

async function storedItem(service: RunningService, context: BrowserContext, label: string): Promise<StoredItem> {
  const items = (await api(service, context, "GET", "/api/checklist")) as StoredItem[];
  const found = items.find((item) => item.label === label);
  if (!found) throw new Error(`No deliverable "${label}"`);
  return found;
}

async function openPage(page: Page, service: RunningService): Promise<void> {
  await page.goto(`${service.baseURL}/livrables`);
  await expect(page.getByRole("heading", { name: "Livrables TPI" })).toBeVisible();
  await expect(page.getByRole("list", { name: "Livrables" }).getByRole("listitem")).toHaveCount(LABELS.length);
}

function row(page: Page, label: string): Locator {
  return page.getByRole("listitem", { name: label, exact: true });
}

test.describe("deliverables page", () => {
  test.describe.configure({ timeout: 120_000 });

  test("changes statuses through the round button and the select", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const writes = recordChecklistWrites(page);
    await openPage(page, hosted);
    await expect(page.getByRole("list", { name: "Livrables" }).getByRole("listitem")).toHaveText(
      LABELS.map((label) => new RegExp(`^${label.replace(/[()]/g, "\\$&")}`)),
    );
    await expect(page.getByLabel("Total : 7")).toBeVisible();
    await expect(page.getByText("0% du total")).toBeVisible();

    const first = row(page, "Cahier des charges signé");
    await first.getByRole("button", { name: "Changer le statut de Cahier des charges signé" }).click();
    await expect(first.getByTestId("deliverable-status")).toHaveText("En cours");
    await expect(page.getByLabel("En cours : 1")).toBeVisible();
    await first.getByRole("button", { name: "Changer le statut de Cahier des charges signé" }).click();
    await expect(first.getByTestId("deliverable-status")).toHaveText("Prêt");
    await expect(page.getByLabel("Prêts : 1")).toBeVisible();

    const last = row(page, "Présentation");
    await last.getByRole("combobox", { name: "Statut" }).click();
    await page.getByRole("option", { name: "Validé" }).click();
    await expect(last.getByTestId("deliverable-status")).toHaveText("Validé");
    await expect(last.getByText("Présentation", { exact: true })).toHaveCSS("text-decoration-line", "line-through");
    await expect(page.getByLabel("Validés : 1")).toBeVisible();
    await expect(page.getByText("14% du total")).toBeVisible();
    await expect(page.getByTestId("deliverables-percent")).toHaveText("14%");
    expect(await storedItem(hosted, context, "Présentation")).toMatchObject({ status: "validated", isDone: true });

    // From validated the cycle starts over.
    await last.getByRole("button", { name: "Changer le statut de Présentation" }).click();
    await expect(last.getByTestId("deliverable-status")).toHaveText("À faire");
    await expect(page.getByLabel("Validés : 0")).toBeVisible();
    expect(await storedItem(hosted, context, "Présentation")).toMatchObject({ status: "todo", isDone: false });
    expect(await storedItem(hosted, context, "Cahier des charges signé")).toMatchObject({ status: "ready", isDone: false });
    expect(writes.map((request) => request.postDataJSON())).toEqual([
      { status: "in_progress", isDone: false },
      { status: "ready", isDone: false },
      { status: "validated", isDone: true },
      { status: "todo", isDone: false },
    ]);
  });

  test("a planned date typed then cleared, and lateness removed by an actual date", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.clock.setFixedTime(new Date("2026-03-10T12:00:00+01:00"));
    const writes = recordChecklistWrites(page);
    await openPage(page, hosted);
    const summary = row(page, "Résumé du TPI");
    const planned = summary.getByLabel("Date prévue");
    const actual = summary.getByLabel("Date réelle");
    await expect(planned).toHaveValue("2026-03-27");
    await expect(summary.getByText("Prévu : 27 mars 2026")).toBeVisible();
    await expect(summary.getByText("En retard")).toHaveCount(0);

    // Emptied: null is sent.
    await planned.fill("");
    await expect(summary.getByText(/^Prévu : /)).toHaveCount(0);
    expect((await storedItem(hosted, context, "Résumé du TPI")).plannedDate).toBeNull();

    // Typed digit by digit: the browser reports years 0002, 0020 and 0202 on the way.
    await planned.focus();
    await page.keyboard.type("03032026");
    await expect(planned).toHaveValue("2026-03-03");
    await expect(summary.getByText("Prévu : 3 mars 2026")).toBeVisible();
    await expect(summary.getByText("En retard")).toBeVisible();
    expect((await storedItem(hosted, context, "Résumé du TPI")).plannedDate).toBe("2026-03-03");

    await actual.fill("2026-03-04");
    await expect(summary.getByText("Réalisé : 4 mars 2026")).toBeVisible();
    await expect(summary.getByText("En retard")).toHaveCount(0);

    await planned.fill("");
    await expect(summary.getByText(/^Prévu : /)).toHaveCount(0);
    await expect(planned).toHaveValue("");
    expect(await storedItem(hosted, context, "Résumé du TPI")).toMatchObject({ plannedDate: null, actualDate: "2026-03-04" });
    expect(writes.map((request) => request.postDataJSON())).toEqual([
      { plannedDate: null },
      { plannedDate: "2026-03-03" },
      { actualDate: "2026-03-04" },
      { plannedDate: null },
    ]);
  });

  test("creates a document, opens it in the dossier editor and deletes it after confirmation", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await openPage(page, hosted);
    await expect(page.getByText('Aucun document créé. Cliquez sur "Créer un document" pour commencer.')).toBeVisible();

    await page.getByRole("button", { name: "Créer un document" }).click();
    const form = page.getByRole("form", { name: "Nouveau document" });
    await expect(form.getByText(/sections prédéfinies du canevas TPI \(Annexe 3\)\.$/)).toBeVisible();
    await form.getByLabel("Titre").fill("   ");
    await expect(form.getByRole("button", { name: "Créer" })).toBeDisabled();
    await form.getByLabel("Titre").fill("Dossier de projet TPI");
    await form.getByRole("button", { name: "Créer" }).click();
    await expect(toasts(page).getByText("Document créé")).toBeVisible();
    await expect(toasts(page).getByText("Le document a été créé avec ses sections.")).toBeVisible();
    await expect(form).toBeHidden();

    const documents = (await api(hosted, context, "GET", "/api/documents")) as { id: number; title: string; type: string }[];
    expect(documents).toMatchObject([{ title: "Dossier de projet TPI", type: "rapport", status: "draft" }]);
    const listed = page.getByRole("list", { name: "Documents" }).getByRole("listitem");
    await expect(listed).toHaveCount(1);
    await expect(listed.getByText("Rapport / Dossier")).toBeVisible();
    await expect(listed.getByText("Brouillon")).toBeVisible();
    await expect(listed.getByText(/^Modifié le \d{1,2} \S+ \d{4}$/)).toBeVisible();

    await listed.getByRole("button", { name: "Ouvrir" }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/dossier?id=${documents[0]!.id}`);

    await openPage(page, hosted);
    const questions: string[] = [];
    page.once("dialog", (question) => {
      questions.push(question.message());
      void question.dismiss();
    });
    await listed.getByRole("button", { name: "Supprimer Dossier de projet TPI" }).click();
    await expect.poll(() => questions).toEqual(['Supprimer le document "Dossier de projet TPI" ?']);
    await expect(listed).toHaveCount(1);

    page.once("dialog", (question) => void question.accept());
    await listed.getByRole("button", { name: "Supprimer Dossier de projet TPI" }).click();
    await expect(toasts(page).getByText("Document supprimé")).toBeVisible();
    await expect(page.getByText(/^Aucun document créé\./)).toBeVisible();
    expect(await api(hosted, context, "GET", "/api/documents")).toEqual([]);
  });
});
