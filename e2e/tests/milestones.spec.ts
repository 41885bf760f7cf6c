// The milestones page against the real service: creating, editing and deleting milestones,
// the form's checks, a refused save, and the next milestone around midnight UTC.

import type { BrowserContext, Locator, Page, Request } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api } from "../support/planning";
import type { RunningService } from "../support/service";

// "Today" and the next milestone are read in Swiss time.
test.use({ timezoneId: "Europe/Zurich" });

interface StoredMilestone {
  id: number;
  name: string;
  date: string;
  description: string | null;
  color: string;
}

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

function recordWrites(page: Page): Request[] {
  const seen: Request[] = [];
  page.on("request", (request) => {
    if (request.method() !== "GET" && new URL(request.url()).pathname.startsWith("/api/milestones")) seen.push(request);
  });
  return seen;
}

async function storedMilestones(service: RunningService, context: BrowserContext): Promise<StoredMilestone[]> {
  return (await api(service, context, "GET", "/api/milestones")) as StoredMilestone[];
}

async function openPage(page: Page, service: RunningService): Promise<void> {
  await page.goto(`${service.baseURL}/jalons`);
  await expect(page.getByRole("heading", { name: "Jalons du projet" })).toBeVisible();
}

function card(page: Page, name: string): Locator {
  return page.getByRole("listitem", { name, exact: true });
}

test.describe("milestones page", () => {
  test.describe.configure({ timeout: 120_000 });

  test("creates, edits and deletes a milestone, with the form's checks and the confirmation", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    // A fixed day so that the form's default date is known.
    await page.clock.setFixedTime(new Date("2026-03-10T09:00:00+01:00"));
    const writes = recordWrites(page);
    await openPage(page, hosted);
    await expect(page.getByText("Aucun jalon pour le moment. Ajoutez votre premier jalon pour structurer le suivi du projet.")).toBeVisible();
    await expect(page.getByTestId("figure-Prochain jalon")).toHaveText("Aucun");
    await expect(page.getByTestId("figure-Total jalons")).toHaveText("0");

    await page.getByRole("button", { name: "Nouveau jalon" }).click();
    const dialog = page.getByRole("dialog", { name: "Nouveau jalon" });
    await expect(dialog.getByLabel("Nom du jalon")).toBeFocused();
    await expect(dialog.getByLabel("Date")).toHaveValue("2026-03-10");
    await dialog.getByLabel("Nom du jalon").fill("A");
    await dialog.getByLabel("Date").fill("");
    await dialog.getByRole("button", { name: "Créer le jalon" }).click();
    await expect(dialog.getByText("Le nom doit faire au moins 2 caractères.")).toBeVisible();
    await expect(dialog.getByText("La date est requise.")).toBeVisible();
    expect(writes).toHaveLength(0);

    await dialog.getByLabel("Nom du jalon").fill("Fin de l'analyse ");
    await dialog.getByLabel("Date").fill("2026-03-13");
    await dialog.getByLabel("Description (optionnel)").fill(" Revue avec le formateur ");
    await dialog.getByRole("radio", { name: "Vert" }).click();
    await dialog.getByRole("button", { name: "Créer le jalon" }).click();
    await expect(toasts(page).getByText("Jalon créé")).toBeVisible();
    await expect(toasts(page).getByText("Le jalon a été ajouté au projet.")).toBeVisible();
    await expect(dialog).toBeHidden();
    await expect(card(page, "Fin de l'analyse").getByText("vendredi 13 mars 2026")).toBeVisible();
    await expect(card(page, "Fin de l'analyse").getByText("Revue avec le formateur")).toBeVisible();
    await expect(page.getByTestId("figure-Prochain jalon")).toHaveText("Fin de l'analyse");
    expect(await storedMilestones(hosted, context)).toMatchObject([
      { name: "Fin de l'analyse", date: "2026-03-13", description: "Revue avec le formateur", color: "#16a34a" },
    ]);

    await card(page, "Fin de l'analyse").getByRole("button", { name: "Modifier" }).click();
    const edit = page.getByRole("dialog", { name: "Modifier le jalon" });
    await expect(edit.getByLabel("Nom du jalon")).toHaveValue("Fin de l'analyse");
    await expect(edit.getByRole("radio", { name: "Vert" })).toHaveAttribute("aria-checked", "true");
    await edit.getByLabel("Nom du jalon").fill("Analyse validée");
    await edit.getByLabel("Description (optionnel)").fill("");
    await edit.getByRole("radio", { name: "Cyan" }).click();
    await edit.getByRole("button", { name: "Enregistrer" }).click();
    await expect(toasts(page).getByText("Jalon modifié")).toBeVisible();
    await expect(edit).toBeHidden();
    await expect(card(page, "Analyse validée")).toBeVisible();
    expect(await storedMilestones(hosted, context)).toMatchObject([
      { name: "Analyse validée", date: "2026-03-13", description: null, color: "#0891b2" },
    ]);

    // Cancelled: nothing is sent.
    const questions: string[] = [];
    page.once("dialog", (question) => {
      questions.push(question.message());
      void question.dismiss();
    });
    await card(page, "Analyse validée").getByRole("button", { name: "Supprimer" }).click();
    await expect.poll(() => questions).toEqual(['Supprimer le jalon "Analyse validée" ?']);
    await expect(card(page, "Analyse validée")).toBeVisible();
    expect(writes.filter((request) => request.method() === "DELETE")).toHaveLength(0);

    page.once("dialog", (question) => void question.accept());
    await card(page, "Analyse validée").getByRole("button", { name: "Supprimer" }).click();
    await expect(toasts(page).getByText("Jalon supprimé")).toBeVisible();
    await expect(toasts(page).getByText("Le jalon a été retiré du projet.")).toBeVisible();
    await expect(page.getByText(/^Aucun jalon pour le moment/)).toBeVisible();
    expect(await storedMilestones(hosted, context)).toEqual([]);
    expect(writes.map((request) => request.method())).toEqual(["POST", "PUT", "DELETE"]);
  });

  test("a name of two spaces and a letter is stored trimmed", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await openPage(page, hosted);
    await page.getByRole("button", { name: "Nouveau jalon" }).click();
    const dialog = page.getByRole("dialog", { name: "Nouveau jalon" });
    await dialog.getByLabel("Nom du jalon").fill("  a");
    await dialog.getByLabel("Date").fill("2026-03-20");
    await dialog.getByRole("button", { name: "Créer le jalon" }).click();
    await expect(toasts(page).getByText("Jalon créé")).toBeVisible();
    await expect(card(page, "a")).toBeVisible();
    expect(await storedMilestones(hosted, context)).toMatchObject([{ name: "a", date: "2026-03-20", description: null, color: "#2563eb" }]);
  });

  test("a creation answered 500 keeps the dialog and its values", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.route("**/api/milestones", (route) =>
      route.request().method() === "POST"
        ? route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ error: "Erreur interne." }) })
        : route.fallback(),
    );
    await openPage(page, hosted);
    await page.getByRole("button", { name: "Nouveau jalon" }).click();
    const dialog = page.getByRole("dialog", { name: "Nouveau jalon" });
    await dialog.getByLabel("Nom du jalon").fill("Soutenance");
    await dialog.getByLabel("Date").fill("2026-03-27");
    await dialog.getByLabel("Description (optionnel)").fill("Devant les experts");
    await dialog.getByRole("radio", { name: "Rouge" }).click();
    await dialog.getByRole("button", { name: "Créer le jalon" }).click();
    await expect(toasts(page).getByText("Impossible de créer le jalon.")).toBeVisible();
    await expect(toasts(page).getByText("Erreur", { exact: true })).toBeVisible();
    await expect(dialog).toBeVisible();
    await expect(dialog.getByLabel("Nom du jalon")).toHaveValue("Soutenance");
    await expect(dialog.getByLabel("Date")).toHaveValue("2026-03-27");
    await expect(dialog.getByLabel("Description (optionnel)")).toHaveValue("Devant les experts");
    await expect(dialog.getByRole("radio", { name: "Rouge" })).toHaveAttribute("aria-checked", "true");
    expect(await storedMilestones(hosted, context)).toEqual([]);
  });

  test("today's milestone stays the next one until its day begins in UTC", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    for (const [name, date] of [
      ["Hier", "2026-03-09"],
      ["Demain", "2026-03-11"],
      ["Aujourd'hui", "2026-03-10"],
    ]) {
      await api(hosted, context, "POST", "/api/milestones", { name, date, description: null, color: "#2563eb" });
    }
    // 00:30 in Zurich on 10 March is still 9 March in UTC.
    await page.clock.setFixedTime(new Date("2026-03-10T00:30:00+01:00"));
    await openPage(page, hosted);
    await expect(page.getByRole("listitem")).toHaveText([/^Hier/, /^Aujourd'hui/, /^Demain/]);
    await expect(page.getByTestId("figure-Total jalons")).toHaveText("3");
    await expect(page.getByTestId("figure-Prochain jalon")).toHaveText("Aujourd'hui");

    // 01:30: the 10th has begun in UTC.
    await page.clock.setFixedTime(new Date("2026-03-10T01:30:00+01:00"));
    await page.reload();
    await expect(page.getByTestId("figure-Prochain jalon")).toHaveText("Demain");
  });
});
