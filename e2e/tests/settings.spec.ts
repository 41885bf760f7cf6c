// The settings page against the real service: editing and saving the project, the project
// file, and deleting the account in a browser and inside the desktop shell.

import { readFile } from "node:fs/promises";
import type { BrowserContext, Locator, Page, Request } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { apiClient, createAccountWithSettings, openDesktopSession, sampleSettings } from "../support/accounts";
import { emulateDesktopShell } from "../support/desktop-shell";
import { startService, type RunningService } from "../support/service";

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

async function storedSettings(service: RunningService, context: BrowserContext): Promise<Record<string, unknown> | null> {
  const response = await context.request.get(`${service.baseURL}/api/project-settings`);
  expect(response.ok(), await response.text()).toBe(true);
  return (await response.json()) as Record<string, unknown> | null;
}

function recordWrites(page: Page, path: string): Request[] {
  const seen: Request[] = [];
  page.on("request", (request) => {
    if (request.method() !== "GET" && new URL(request.url()).pathname === path) seen.push(request);
  });
  return seen;
}

async function openSettings(page: Page, service: RunningService): Promise<void> {
  await page.goto(`${service.baseURL}/parametres`);
  await expect(page.getByRole("heading", { name: "Paramètres du projet" })).toBeVisible();
  await expect(page.getByLabel("Nom du projet")).not.toHaveValue("");
}

function localDateKey(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

test.describe("settings page", () => {
  test.describe.configure({ timeout: 120_000 });

  test("edits, saves and shows the stored values after a reload", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context, settings: { expertName: "Ancien Expert" } });
    const saves = recordWrites(page, "/api/project-settings");
    await openSettings(page, hosted);
    await expect(page.getByText(/^Dernière mise à jour : \d{1,2} \S+ \d{4}, \d{2}:\d{2}$/)).toBeVisible();
    await expect(page.getByLabel("Expert 1")).toHaveValue("Ancien Expert");

    await page.getByLabel("Nom du projet").fill("Outil de suivi des comptes");
    await page.getByLabel("Expert 1").fill("");
    await page.getByLabel("Expert 2").fill("  Anne Experte ");
    await page.getByLabel("Nombre d'heures total").fill("82.5");
    await page.getByLabel("Matin - Début").fill("08:00");
    await page.getByLabel("Matin - Fin").fill("12:00");
    await page.getByLabel("Après-midi - Début").fill("13:00");
    await page.getByLabel("Après-midi - Fin").fill("17:00");
    await page.getByLabel("Pause matin - Heure").fill("10:00");
    await page.getByLabel("Pause matin - Durée (min)").fill("15");
    // A break time without a duration is left out.
    await page.getByLabel("Pause après-midi - Heure").fill("15:00");
    await page.getByRole("button", { name: "Lundi" }).click();
    await page.getByRole("combobox", { name: "Orientation" }).click();
    await page.getByRole("option", { name: "88613 — Informatique d'entreprise" }).click();
    await page.getByRole("combobox", { name: "Préremplissage de l'heure de début" }).click();
    await page.getByRole("option", { name: "Désactivé" }).click();
    await page.getByLabel("Récap hebdomadaire par email").uncheck();
    await page.getByLabel("Descriptif du projet").fill("Gérer les comptes de l'annuaire.");
    await expect(page.getByText("Vous avez des modifications non enregistrées.")).toBeVisible();

    await page.getByRole("button", { name: "Enregistrer les paramètres" }).click();
    await expect(toasts(page).getByText("Paramètres enregistrés")).toBeVisible();
    await expect(toasts(page).getByText("Les paramètres du projet ont été mis à jour avec succès.")).toBeVisible();
    await expect(page.getByText("Vous avez des modifications non enregistrées.")).toHaveCount(0);
    expect(saves).toHaveLength(1);
    expect(saves[0]!.postDataJSON()).not.toHaveProperty("methodology");
    expect(saves[0]!.postDataJSON()).toMatchObject({ excludedDays: [0, 6, 1] });

    expect(await storedSettings(hosted, context)).toMatchObject({
      projectName: "Outil de suivi des comptes",
      expertName: null,
      expert2Name: "Anne Experte",
      totalHours: 82.5,
      orientation: "88613",
      workingHours: {
        morning: { start: "08:00", end: "12:00" },
        afternoon: { start: "13:00", end: "17:00" },
        breaks: [{ start: "10:00", duration: 15, label: "Pause matin" }],
      },
      excludedDays: [0, 1, 6],
      methodology: "hermes",
      journalStartTimePrefill: "none",
      sendWeeklyDigest: false,
      projectDescription: "Gérer les comptes de l'annuaire.",
    });

    await page.reload();
    await expect(page.getByLabel("Nom du projet")).toHaveValue("Outil de suivi des comptes");
    await expect(page.getByLabel("Expert 1")).toHaveValue("");
    await expect(page.getByLabel("Expert 2")).toHaveValue("Anne Experte");
    await expect(page.getByLabel("Nombre d'heures total")).toHaveValue("82.5");
    await expect(page.getByLabel("Pause matin - Durée (min)")).toHaveValue("15");
    await expect(page.getByLabel("Pause après-midi - Heure")).toHaveValue("");
    await expect(page.getByRole("button", { name: "Lundi" })).toHaveAttribute("aria-pressed", "true");
    await expect(page.getByRole("combobox", { name: "Orientation" })).toHaveText("88613 — Informatique d'entreprise");
    await expect(page.getByRole("combobox", { name: "Préremplissage de l'heure de début" })).toHaveText("Désactivé");
    await expect(page.getByLabel("Récap hebdomadaire par email")).not.toBeChecked();
    await expect(page.getByTestId("sidebar-project-name")).toHaveText("Outil de suivi des comptes");

    // A required field left empty is refused in the page, nothing is sent.
    await page.getByLabel("Nom du candidat").fill(" ");
    await page.getByRole("button", { name: "Enregistrer les paramètres" }).click();
    await expect(page.getByText("Le nom du candidat est requis")).toBeVisible();
    expect(saves).toHaveLength(1);

    // An end before the start is refused by the service with its own sentence; the input stays.
    await page.getByLabel("Nom du candidat").fill("Léa Apprentie");
    await page.getByLabel("Date de fin").fill("2026-02-01");
    await page.getByRole("button", { name: "Enregistrer les paramètres" }).click();
    await expect(toasts(page).getByText("La date de fin doit être après la date de début.")).toBeVisible();
    await expect(page.getByLabel("Date de fin")).toHaveValue("2026-02-01");
    expect((await storedSettings(hosted, context))?.endDate).toBe("2026-03-27");
  });

  test("asks before leaving with unsaved changes", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await openSettings(page, hosted);
    await page.getByLabel("Expert 2").fill("Anne");
    const asked = page.waitForEvent("dialog");
    await page.close({ runBeforeUnload: true });
    const dialog = await asked;
    expect(dialog.type()).toBe("beforeunload");
    await dialog.accept();
  });

  test("exports the project file under the project's name", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context, settings: { projectName: "Gestion  des comptes AD" } });
    const seeded = await context.request.post(`${hosted.baseURL}/api/sections/seed-defaults?methodology=hermes`, {
      headers: { Origin: hosted.baseURL },
    });
    expect(seeded.ok(), await seeded.text()).toBe(true);
    const sections = (await (await context.request.get(`${hosted.baseURL}/api/sections`)).json()) as { name: string }[];
    expect(sections.length).toBeGreaterThan(0);
    await openSettings(page, hosted);
    const card = page.locator("#settings-backup");
    await expect(card.getByText("Exportez toutes les données du projet dans un fichier .tpi.json portable.")).toBeVisible();

    const downloading = page.waitForEvent("download", { timeout: 30_000 });
    await card.getByRole("button", { name: "Exporter le projet" }).click();
    const download = await downloading;
    const name = `TPI_Export_Gestion_des_comptes_AD_${localDateKey(new Date())}.tpi.json`;
    expect(download.suggestedFilename()).toBe(name);
    await expect(toasts(page).getByText("Export réussi")).toBeVisible();
    await expect(toasts(page).getByText(`Téléchargé : ${name}`)).toBeVisible();

    const text = await readFile(await download.path(), "utf8");
    const file = JSON.parse(text) as {
      formatVersion: number;
      projet: Record<string, unknown>;
      planning: { phases: { name: string }[] };
    };
    expect(text).toBe(JSON.stringify(file, null, 2));
    expect(file.formatVersion).toBe(1);
    expect(file.projet).toMatchObject({ nom: "Gestion  des comptes AD", candidat: "Léa Apprentie" });
    expect(file.planning.phases.map((phase) => phase.name)).toEqual(sections.map((section) => section.name));
  });

  test("deletes the account in a browser: back to /login, the account is gone", async ({ hosted, page, context }) => {
    const account = await createAccountWithSettings(hosted, { into: context });
    await openSettings(page, hosted);
    await page.getByLabel("Expert 2").fill("Modification en cours");

    await page.getByRole("button", { name: "Supprimer mon compte" }).click();
    const dialog = page.getByRole("dialog", { name: "Supprimer définitivement votre compte ?" });
    const confirm = dialog.getByRole("button", { name: "Supprimer définitivement" });
    const field = dialog.getByRole("textbox", { name: "Tapez SUPPRIMER pour confirmer" });
    await field.fill("supprimer");
    await expect(confirm).toBeDisabled();
    await dialog.getByRole("button", { name: "Annuler" }).click();
    await expect(dialog).toHaveCount(0);
    expect(await storedSettings(hosted, context)).not.toBeNull();

    await page.getByRole("button", { name: "Supprimer mon compte" }).click();
    await expect(field).toHaveValue("");
    await field.fill("SUPPRIMER");
    await confirm.click();
    await expect(page).toHaveURL(`${hosted.baseURL}/login`);
    await expect(page.getByRole("heading", { name: "Connexion" })).toBeVisible();

    const api = await apiClient(hosted);
    try {
      const signIn = await api.post("/api/auth/sign-in/email", { data: { email: account.email, password: account.password } });
      expect(signIn.status()).toBe(401);
    } finally {
      await api.dispose();
    }
    expect((await context.request.get(`${hosted.baseURL}/api/project-settings`)).status()).toBe(401);
  });

  test("a session that ended meanwhile leads to /login and deletes nothing", async ({ hosted, page, context }) => {
    const account = await createAccountWithSettings(hosted, { into: context });
    await openSettings(page, hosted);
    // The session ends behind the page's back (signed out from the same browser elsewhere).
    const signOut = await context.request.post(`${hosted.baseURL}/api/auth/sign-out`, {
      data: {},
      headers: { Origin: hosted.baseURL },
    });
    expect(signOut.ok()).toBe(true);

    await page.getByRole("button", { name: "Supprimer mon compte" }).click();
    const dialog = page.getByRole("dialog", { name: "Supprimer définitivement votre compte ?" });
    await dialog.getByRole("textbox", { name: "Tapez SUPPRIMER pour confirmer" }).fill("SUPPRIMER");
    await dialog.getByRole("button", { name: "Supprimer définitivement" }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/login`);
    await expect(page.getByRole("heading", { name: "Connexion" })).toBeVisible();

    const api = await apiClient(hosted);
    try {
      const signIn = await api.post("/api/auth/sign-in/email", { data: { email: account.email, password: account.password } });
      expect(signIn.ok(), await signIn.text()).toBe(true);
      const settings = await api.get("/api/project-settings");
      expect(((await settings.json()) as { projectName: string }).projectName).toBe(sampleSettings().projectName);
    } finally {
      await api.dispose();
    }
  });

  test("deletes the local account inside the desktop shell: the page reloads on a fresh account", async ({ page, context }) => {
    // A service of its own: the deletion replaces the worker's shared local account otherwise.
    const desktop = await startService("desktop");
    try {
      await emulateDesktopShell(page);
      await openDesktopSession(desktop, context);
      const put = await context.request.put(`${desktop.baseURL}/api/project-settings`, {
        data: sampleSettings({ projectName: "Projet local" }),
        headers: { Origin: desktop.baseURL },
      });
      expect(put.ok(), await put.text()).toBe(true);
      const seeded = await context.request.post(`${desktop.baseURL}/api/sections/seed-defaults?methodology=hermes`, {
        headers: { Origin: desktop.baseURL },
      });
      expect(seeded.ok(), await seeded.text()).toBe(true);
      const signOuts = recordWrites(page, "/api/auth/sign-out");

      await openSettings(page, desktop);
      await page.getByLabel("Expert 2").fill("Modification en cours");
      await page.getByRole("button", { name: "Supprimer mon compte" }).click();
      const dialog = page.getByRole("dialog", { name: "Supprimer définitivement votre compte ?" });
      await dialog.getByRole("textbox", { name: "Tapez SUPPRIMER pour confirmer" }).fill("SUPPRIMER");
      const reloaded = page.waitForEvent("load");
      await dialog.getByRole("button", { name: "Supprimer définitivement" }).click();
      await reloaded;

      // The fresh local account has no project yet: the gate opens the setup wizard.
      await expect(page).toHaveURL(`${desktop.baseURL}/setup`);
      expect(signOuts).toHaveLength(0);
      expect(await storedSettings(desktop, context)).toBeNull();
      const sections = await context.request.get(`${desktop.baseURL}/api/sections`);
      expect(await sections.json()).toEqual([]);
    } finally {
      await desktop.stop();
    }
  });
});
