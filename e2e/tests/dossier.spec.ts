// The dossier editor on the real service: edits in several sections saved all at once and kept
// over a reload, versions made after saving, the status, the maximum length, the leave guard,
// a failed save that keeps every edit, pasted markup that never runs, and the printed PDF.

import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { BrowserContext, Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api } from "../support/planning";
import type { RunningService } from "../support/service";

interface StoredSection {
  id: number;
  title: string;
  content: string;
  minChars: number | null;
  maxChars: number | null;
}
interface StoredDocument {
  id: number;
  title: string;
  type: string;
  status: string;
  sections: StoredSection[];
}

const SECTIONS = [
  { title: "Introduction", content: "<p>Texte d'introduction stocké.</p>", minChars: 50, maxChars: null },
  { title: "Analyse", content: "<p>Analyse du besoin &amp; des contraintes.</p>", minChars: null, maxChars: null },
  { title: "Conclusion", content: "<p>abcde</p>", minChars: null, maxChars: 5 },
  { title: "Annexes techniques", content: "<p>Schéma du réseau de l'atelier.</p>", minChars: null, maxChars: null },
];

/**
 * A project holding an annex and then the report, read in through the project file import so
 * that the sections, their texts and limits are exactly these.
 */
async function seedDossier(service: RunningService, context: BrowserContext): Promise<{ report: StoredDocument; annex: StoredDocument }> {
  await api(service, context, "POST", "/api/project-import", {
    formatVersion: 1,
    projet: { nom: "Outil de gestion AD", candidat: "Léa Apprentie", companyName: "Entreprise SA", dateDebut: "2026-03-02", dateFin: "2026-03-27" },
    documents: [
      {
        id: 1,
        title: "Annexes",
        type: "annexe",
        status: "draft",
        sections: [{ id: 1, title: "Annexe A", content: "<p>Contenu de l'annexe.</p>", minChars: null, maxChars: null }],
      },
      {
        id: 2,
        title: "Dossier de projet TPI",
        type: "rapport",
        status: "draft",
        sections: SECTIONS.map((s, i) => ({ id: i + 1, ...s })),
      },
    ],
  });
  const listed: { id: number; type: string }[] = await api(service, context, "GET", "/api/documents");
  const reportId = listed.find((d) => d.type === "rapport")!.id;
  const annexId = listed.find((d) => d.type === "annexe")!.id;
  return {
    report: await api(service, context, "GET", `/api/documents/${reportId}`),
    annex: await api(service, context, "GET", `/api/documents/${annexId}`),
  };
}

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

function header(page: Page, title: string): Locator {
  return page.locator("[data-section-card] > button", { hasText: title });
}

function editor(page: Page, title: string): Locator {
  return page.getByRole("textbox", { name: title, exact: true });
}

function banner(page: Page): Locator {
  return page.locator("[data-unsaved-banner]");
}

async function openDossier(page: Page, service: RunningService, query = "") {
  await page.goto(`${service.baseURL}/dossier${query}`);
  await expect(page.getByRole("heading", { level: 1 })).toBeVisible();
}

/** Puts the caret at the end of a section's text and types there. */
async function typeAtEnd(page: Page, title: string, text: string) {
  if ((await header(page, title).getAttribute("aria-expanded")) !== "true") await header(page, title).click();
  const area = editor(page, title);
  await area.click();
  await page.keyboard.press("Control+End");
  await page.keyboard.type(text);
}

async function storedContent(service: RunningService, context: BrowserContext, documentId: number, title: string) {
  const doc: StoredDocument = await api(service, context, "GET", `/api/documents/${documentId}`);
  return doc.sections.find((s) => s.title === title)!.content;
}

async function todayKey(page: Page): Promise<string> {
  return page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  });
}

test.describe("dossier editor", () => {
  test.describe.configure({ timeout: 120_000 });

  test("opens the report by default and another document by its id", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { annex } = await seedDossier(hosted, context);
    await openDossier(page, hosted);
    await expect(page.getByRole("heading", { level: 1 })).toHaveText("Dossier de projet TPI");
    await expect(page.locator("[data-section-card]")).toHaveCount(SECTIONS.length);
    // The first section is open, the others have no editor at all.
    await expect(editor(page, "Introduction")).toBeVisible();
    await expect(page.getByRole("textbox")).toHaveCount(1);

    await openDossier(page, hosted, `?id=${annex.id}`);
    await expect(page.getByRole("heading", { level: 1 })).toHaveText("Annexes");
    await expect(header(page, "Annexe A")).toBeVisible();
  });

  test("saves the edits of two sections at once, and they survive a reload", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { report } = await seedDossier(hosted, context);
    await openDossier(page, hosted);
    await expect(banner(page)).toHaveCount(0);
    const lengthBefore = await page.locator("[data-report-length]").textContent();

    await typeAtEnd(page, "Introduction", " Ajout un.");
    await expect(banner(page)).toContainText("1 section(s) modifiée(s) non sauvegardée(s)");
    await expect(header(page, "Introduction")).toContainText("Modifié");
    await typeAtEnd(page, "Analyse", " Ajout deux.");
    await expect(banner(page)).toContainText("2 section(s) modifiée(s) non sauvegardée(s)");
    await expect(page.locator("[data-report-length]")).not.toHaveText(lengthBefore!);

    const saves: string[] = [];
    page.on("request", (r) => {
      if (r.method() === "PUT") saves.push(new URL(r.url()).pathname);
    });
    await banner(page).getByRole("button", { name: "Sauvegarder tout" }).click();
    await expect(toasts(page).getByText("Toutes les sections ont été enregistrées.")).toBeVisible();
    await expect(banner(page)).toHaveCount(0);
    expect(saves.sort()).toEqual(
      ["Introduction", "Analyse"].map((t) => `/api/documents/${report.id}/sections/${report.sections.find((s) => s.title === t)!.id}`).sort(),
    );
    expect(await storedContent(hosted, context, report.id, "Introduction")).toBe("<p>Texte d'introduction stocké. Ajout un.</p>");
    expect(await storedContent(hosted, context, report.id, "Analyse")).toBe(
      "<p>Analyse du besoin &amp; des contraintes. Ajout deux.</p>",
    );

    await page.reload();
    await expect(editor(page, "Introduction")).toContainText("Texte d'introduction stocké. Ajout un.");
    await header(page, "Analyse").click();
    await expect(editor(page, "Analyse")).toContainText("Ajout deux.");
    await expect(banner(page)).toHaveCount(0);
  });

  test("Créer version saves the pending sections first, and the version keeps their text", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { report } = await seedDossier(hosted, context);
    await openDossier(page, hosted);
    await expect(page.getByRole("button", { name: "Versions (0)" })).toBeVisible();
    await typeAtEnd(page, "Introduction", " Version un.");
    await typeAtEnd(page, "Analyse", " Aussi.");

    await page.getByRole("button", { name: "Créer version" }).click();
    await expect(toasts(page).getByText("Version 1 sauvegardée.")).toBeVisible();
    await expect(banner(page)).toHaveCount(0);
    await page.getByRole("button", { name: "Versions (1)" }).click();
    const panel = page.locator("[data-versions-panel]");
    await expect(panel.getByText("Historique des versions")).toBeVisible();
    await expect(panel.getByText("Version 1", { exact: true })).toBeVisible();

    const versions: { id: number; versionNumber: number }[] = await api(hosted, context, "GET", `/api/documents/${report.id}/versions`);
    expect(versions.map((v) => v.versionNumber)).toEqual([1]);
    const frozen: { sections: { title: string; content: string }[] } = await api(
      hosted,
      context,
      "GET",
      `/api/documents/${report.id}/versions/${versions[0]!.id}`,
    );
    expect(frozen.sections.find((s) => s.title === "Introduction")!.content).toBe("<p>Texte d'introduction stocké. Version un.</p>");
    expect(frozen.sections.find((s) => s.title === "Analyse")!.content).toContain("Aussi.");
  });

  test("changes the status", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { report } = await seedDossier(hosted, context);
    await openDossier(page, hosted);
    await page.getByRole("combobox", { name: "Statut" }).click();
    await page.getByRole("option", { name: "Prêt" }).click();
    await expect(toasts(page).getByText("Statut mis à jour")).toBeVisible();
    await expect(page.locator("[data-status-badge]")).toHaveText("Prêt");
    const stored: StoredDocument = await api(hosted, context, "GET", `/api/documents/${report.id}`);
    expect(stored.status).toBe("ready");
  });

  test("refuses typing past the maximum but lets the text shrink", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await seedDossier(hosted, context);
    await openDossier(page, hosted);
    await header(page, "Conclusion").click();
    const count = page.locator("[data-section-card]").filter({ has: editor(page, "Conclusion") }).locator("[data-editor-count]");
    await expect(count).toHaveText("5 car. / max 5");
    await typeAtEnd(page, "Conclusion", "fgh");
    await expect(editor(page, "Conclusion")).toHaveText("abcde");
    await expect(banner(page)).toHaveCount(0);
    await page.keyboard.press("Backspace");
    await expect(editor(page, "Conclusion")).toHaveText("abcd");
    await expect(count).toHaveText("4 car. / max 5");
    await page.keyboard.type("xy");
    await expect(editor(page, "Conclusion")).toHaveText("abcdx");
  });

  test("asks before leaving with pending edits, through the app and on reload", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await seedDossier(hosted, context);
    await openDossier(page, hosted);
    await typeAtEnd(page, "Introduction", " Pas encore sauvegardé.");

    const asked = page.waitForEvent("dialog");
    const clicked = page.getByRole("link", { name: "Livrables" }).click();
    const question = await asked;
    expect(question.type()).toBe("confirm");
    expect(question.message()).toBe("Des modifications ne sont pas sauvegardées. Quitter la page ?");
    await question.dismiss();
    await clicked;
    await expect(page).toHaveURL(/\/dossier$/);
    await expect(editor(page, "Introduction")).toContainText("Pas encore sauvegardé.");
    await expect(banner(page)).toContainText("1 section(s)");

    const unload = page.waitForEvent("dialog");
    await page.close({ runBeforeUnload: true });
    const prompt = await unload;
    expect(prompt.type()).toBe("beforeunload");
    await prompt.dismiss();
  });

  test("a failed save keeps every edit and says so; the next save goes through", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { report } = await seedDossier(hosted, context);
    const analyse = report.sections.find((s) => s.title === "Analyse")!;
    await openDossier(page, hosted);
    await typeAtEnd(page, "Introduction", " Un.");
    await typeAtEnd(page, "Analyse", " Deux.");

    const failing = `**/api/documents/${report.id}/sections/${analyse.id}`;
    await page.route(failing, (route) => route.fulfill({ status: 500, json: { error: "Erreur interne du serveur." } }));
    await banner(page).getByRole("button", { name: "Sauvegarder tout" }).click();
    await expect(toasts(page).getByText("Impossible d'enregistrer les sections.")).toBeVisible();
    await expect(toasts(page).getByText("Erreur", { exact: true })).toBeVisible();
    await expect(banner(page)).toContainText("2 section(s) modifiée(s) non sauvegardée(s)");
    await expect(editor(page, "Introduction")).toContainText("Un.");
    await expect(editor(page, "Analyse")).toContainText("Deux.");
    // A version needs a successful save first.
    await page.getByRole("button", { name: "Créer version" }).click();
    await expect(toasts(page).getByText("Impossible d'enregistrer les sections.")).toBeVisible();
    expect(await api(hosted, context, "GET", `/api/documents/${report.id}/versions`)).toEqual([]);

    await page.unroute(failing);
    await banner(page).getByRole("button", { name: "Sauvegarder tout" }).click();
    await expect(toasts(page).getByText("Toutes les sections ont été enregistrées.")).toBeVisible();
    await expect(banner(page)).toHaveCount(0);
    expect(await storedContent(hosted, context, report.id, "Analyse")).toContain("Deux.");
  });

  test("pasted markup that would run is never run, rendered or stored", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const { report } = await seedDossier(hosted, context);
    await openDossier(page, hosted);
    await page.evaluate(() => {
      (window as unknown as { alerts: string[] }).alerts = [];
      window.alert = (message?: unknown) => (window as unknown as { alerts: string[] }).alerts.push(String(message));
    });
    await editor(page, "Introduction").click();
    await page.keyboard.press("Control+End");
    await editor(page, "Introduction").evaluate((area) => {
      const data = new DataTransfer();
      data.setData(
        "text/html",
        '<p>Collé <strong>gras</strong><img src="x" onerror="window.pasted = 1; alert(1)"><script>window.pasted = 2</script></p>',
      );
      data.setData("text/plain", "Collé gras");
      area.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await expect(editor(page, "Introduction")).toContainText("Collé gras");
    await banner(page).getByRole("button", { name: "Sauvegarder tout" }).click();
    await expect(toasts(page).getByText("Toutes les sections ont été enregistrées.")).toBeVisible();
    // The printed copies are built from the same text.
    await page.waitForTimeout(1_000);
    expect(await page.evaluate(() => (window as unknown as { pasted?: number }).pasted)).toBeUndefined();
    expect(await page.evaluate(() => (window as unknown as { alerts: string[] }).alerts)).toEqual([]);
    expect(await page.locator("[data-dossier-sections] :is(img, script)").count()).toBe(0);
    const stored = await storedContent(hosted, context, report.id, "Introduction");
    expect(stored).toContain("Collé <strong>gras</strong>");
    expect(stored).not.toMatch(/<img|onerror|<script/i);
  });

  test("prints every section, closed ones and pending edits included, without the editing chrome", async ({
    hosted,
    page,
    context,
  }) => {
    const folder = mkdtempSync(path.join(tmpdir(), "orvane-dossier-"));
    try {
      await createAccountWithSettings(hosted, { into: context });
      await seedDossier(hosted, context);
      await openDossier(page, hosted);
      await typeAtEnd(page, "Analyse", " Modification en attente.");
      await header(page, "Analyse").click();
      await expect(page.getByRole("textbox")).toHaveCount(1);

      await page.evaluate(() => {
        const record = window as unknown as { printedTitles: string[] };
        record.printedTitles = [];
        window.print = () => record.printedTitles.push(document.title);
      });
      const titleBefore = await page.title();
      await page.getByRole("button", { name: "PDF" }).click();
      expect(await page.evaluate(() => (window as unknown as { printedTitles: string[] }).printedTitles)).toEqual([
        `Dossier_TPI_${await todayKey(page)}`,
      ]);
      expect(await page.title()).toBe(titleBefore);

      const pdf = path.join(folder, "dossier.pdf");
      await page.pdf({ path: pdf, format: "A4" });
      const text = execFileSync("pdftotext", [pdf, "-"], { encoding: "utf8" }).replace(/\s+/g, " ");
      for (const s of SECTIONS) expect(text).toContain(s.title);
      expect(text).toContain("Texte d'introduction stocké.");
      expect(text).toContain("Analyse du besoin & des contraintes. Modification en attente.");
      expect(text).toContain("abcde");
      expect(text).toContain("Schéma du réseau de l'atelier.");
      for (const chrome of ["Sauvegarder tout", "section(s) modifiée(s)", "Créer version", "Versions (", "car.", "Modifié", "caractères", "Nouvelle Tâche"])
        expect(text).not.toContain(chrome);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
