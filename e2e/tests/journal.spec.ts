// The work journal against the real service: the empty page, writing, editing and deleting
// entries with their checks and the day's warning, the four exports (the official one time
// stamped by a loopback authority, and with that authority down or slow) and a JSON file
// exported from one account and imported into another.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { BrowserContext, Download, Locator, Page } from "@playwright/test";
import { openpyxlDump } from "../../web/planning/testing/office-readers";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import { api } from "../support/planning";
import { startService, type RunningService } from "../support/service";
import { closedPortUrl, startTsaResponder, type TsaResponder } from "../support/tsa";

/** The setup wizard's default day: 8 h of work. */
const WIZARD_HOURS = {
  morning: { start: "07:30", end: "11:50" },
  afternoon: { start: "12:45", end: "17:00" },
  breaks: [
    { start: "10:00", duration: 20, label: "Pause matin" },
    { start: "14:30", duration: 15, label: "Pause après-midi" },
  ],
};

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

async function journalAccount(service: RunningService, context: BrowserContext) {
  return createAccountWithSettings(service, { into: context, settings: { workingHours: WIZARD_HOURS } });
}

function entryBody(fields: Record<string, unknown>): Record<string, unknown> {
  return {
    startTime: null,
    phase: null,
    difficulties: null,
    problems: null,
    solutions: null,
    nextSteps: null,
    helpReceived: null,
    visaChecked: false,
    visaDate: null,
    ...fields,
  };
}

async function openJournal(page: Page, service: RunningService): Promise<void> {
  await page.goto(`${service.baseURL}/journal`);
  await expect(page.getByRole("heading", { name: "Journal de travail", level: 1 })).toBeVisible();
}

const todayKey = (page: Page) =>
  page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  });

async function downloadFrom(page: Page, label: string, folder: string): Promise<{ download: Download; file: string }> {
  const downloaded = page.waitForEvent("download", { timeout: 60_000 });
  await page.locator("#journal-exports").getByRole("button", { name: label }).click();
  const download = await downloaded;
  const file = path.join(folder, download.suggestedFilename());
  await download.saveAs(file);
  return { download, file };
}

function pdfText(file: string): string {
  return execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
}

test.describe("work journal", () => {
  test.describe.configure({ timeout: 180_000 });
  let folder: string;

  test.beforeEach(() => {
    folder = mkdtempSync(path.join(tmpdir(), "journal-e2e-"));
  });
  test.afterEach(() => rmSync(folder, { recursive: true, force: true }));

  test("an empty journal shows the open form and has nothing to put in a spreadsheet", async ({ hosted, page, context }) => {
    await journalAccount(hosted, context);
    await openJournal(page, hosted);
    await expect(page.getByText("Aucune entrée pour le moment. Ajoutez votre première note de travail pour démarrer le suivi.")).toBeVisible();
    await expect(page.getByRole("button", { name: "Ajouter au journal" })).toBeVisible();
    await expect(page.getByRole("button", { name: "Fermer" })).toHaveCount(0);
    await expect(page.getByLabel("Début")).toHaveValue("07:30");
    await expect(page.locator("#journal-export-official")).toHaveText("Export officiel");
    await expect(page.locator("#journal-export-standard")).toHaveText("Export standard");

    await page.getByRole("button", { name: "Export Excel" }).click();
    await expect(toasts(page).getByText("Aucune entrée")).toBeVisible();
    await expect(toasts(page).getByText("Le journal est vide, rien à exporter.")).toBeVisible();
  });

  test("writes, edits with the day's warning and deletes entries", async ({ hosted, page, context }) => {
    await journalAccount(hosted, context);
    const revue = await api(hosted, context, "POST", "/api/journal", entryBody({ date: "2026-03-02", content: "Revue du code", durationMinutes: 120, startTime: "13:00" }));
    await api(hosted, context, "POST", "/api/journal", entryBody({ date: "2026-03-02", content: "Préparation de l'environnement", durationMinutes: 360, startTime: "07:30" }));
    await openJournal(page, hosted);
    await expect(page.getByTestId("journal-day").first()).toHaveText(/lundi 2 mars\s*8 h \/ 8 h$/);

    // A new entry through the form, opened by the sidebar's main button, with its checks.
    await expect(page.getByLabel("Résumé journalier")).toHaveCount(0);
    await page.locator("#btn-new-task").click();
    await page.getByLabel("Date", { exact: true }).fill("2026-03-03");
    await page.getByLabel("Résumé journalier").fill("  Onze lettre  ");
    await page.getByRole("spinbutton", { name: "Heures" }).fill("0");
    await page.getByRole("spinbutton", { name: "Minutes" }).fill("4");
    await page.getByRole("button", { name: "Ajouter au journal" }).click();
    await expect(page.getByText("Ajoutez un résumé un peu plus détaillé.")).toBeVisible();
    await expect(page.getByText("La durée minimum est de 5 minutes.")).toBeVisible();
    await page.getByLabel("Résumé journalier").fill("  Tests unitaires des règles  ");
    await page.getByRole("spinbutton", { name: "Minutes" }).fill("45");
    await page.getByLabel("Début").fill("08:15");
    await page.getByRole("combobox", { name: "Phase" }).click();
    await page.getByRole("option", { name: "Réalisation" }).click();
    await page.getByLabel("Solutions apportées").fill("Jeux de données plus petits");
    await page.getByRole("button", { name: "Ajouter au journal" }).click();
    await expect(toasts(page).getByText("Entrée créée")).toBeVisible();
    await expect(page.getByText("Tests unitaires des règles")).toBeVisible();

    // Editing: 2 h kept gives no warning, 3 h would make 9 h on an 8 h day.
    const revueCard = page.getByTestId("journal-entry").filter({ hasText: "Revue du code" });
    await revueCard.getByRole("button", { name: "Modifier" }).click();
    await expect(page.getByRole("heading", { name: "Modifier une entrée" })).toBeVisible();
    await expect(page.getByRole("spinbutton", { name: "Heures" })).toHaveValue("2");
    await expect(page.getByTestId("journal-over-limit")).toHaveCount(0);
    await page.getByRole("spinbutton", { name: "Heures" }).fill("3");
    await expect(page.getByTestId("journal-over-limit")).toHaveText(
      "Attention : cette journée totaliserait 9 h, soit 1 h de plus que le maximum autorisé (8 h).",
    );
    await page.getByRole("button", { name: "Enregistrer l'entrée" }).click();
    await expect(toasts(page).getByText("Entrée modifiée")).toBeVisible();
    await expect(page.getByTestId("journal-day").filter({ hasText: "lundi 2 mars" })).toHaveText(/9 h \/ 8 h \(\+1 h\)$/);
    await expect(revueCard.getByText("13:00 – 16:15")).toBeVisible();

    let stored: Array<Record<string, unknown>> = await api(hosted, context, "GET", "/api/journal");
    expect(stored.map((e) => [e.date, e.startTime, e.durationMinutes, e.content])).toEqual([
      ["2026-03-03", "08:15", 45, "Tests unitaires des règles"],
      ["2026-03-02", "13:00", 180, "Revue du code"],
      ["2026-03-02", "07:30", 360, "Préparation de l'environnement"],
    ]);
    expect(stored[0]).toMatchObject({ phase: "realisation", solutions: "Jeux de données plus petits", difficulties: null });

    // Deleting asks first.
    page.once("dialog", (dialog) => {
      expect(dialog.message()).toBe("Supprimer l'entrée du 2026-03-02 ?");
      void dialog.accept();
    });
    await revueCard.getByRole("button", { name: "Supprimer" }).click();
    await expect(toasts(page).getByText("Entrée supprimée")).toBeVisible();
    await expect(page.getByText("Revue du code")).toHaveCount(0);
    stored = await api(hosted, context, "GET", "/api/journal");
    expect(stored.map((e) => e.id)).not.toContain(revue.id);
    expect(stored).toHaveLength(2);
  });

  test("the official export is time-stamped by the authority; without one it says why and saves nothing", async ({ browser, hosted }) => {
    const tsa: TsaResponder = await startTsaResponder();
    const down = await closedPortUrl();
    const services = {
      stamped: await startService("hosted", { env: { TSA_URL: tsa.url, TSA_CA_FILE: tsa.caFile } }),
      unreachable: await startService("hosted", { env: { TSA_URL: down, TSA_TIMEOUT_SECONDS: "5" } }),
      none: hosted,
    };
    try {
      const results: Record<string, { page: Page; downloads: Download[] }> = {};
      for (const [name, service] of Object.entries(services)) {
        const context = await browser.newContext();
        const page = await context.newPage();
        await journalAccount(service, context);
        await api(service, context, "POST", "/api/journal", entryBody({ date: "2026-03-02", content: "Analyse des besoins avec l'équipe", durationMinutes: 90, startTime: "08:00" }));
        await openJournal(page, service);
        const downloads: Download[] = [];
        page.on("download", (download) => downloads.push(download));
        results[name] = { page, downloads };
      }

      const { page } = results.stamped!;
      const { download, file } = await downloadFrom(page, "Export officiel", folder);
      expect(download.suggestedFilename()).toBe(`TPI_Journal_${await todayKey(page)}_horodaté.pdf`);
      await expect(toasts(page).getByText("Export officiel créé")).toBeVisible();
      const bytes = readFileSync(file);
      expect(bytes.subarray(0, 5).toString("latin1")).toBe("%PDF-");
      const raw = bytes.toString("latin1");
      expect(raw).toContain("/DocTimeStamp");
      expect(raw).toContain("/ETSI.RFC3161");
      expect(pdfText(file)).toContain("Analyse des besoins avec l'équipe");

      for (const [name, message] of [
        ["unreachable", "Le service d'horodatage est injoignable. Réessayez plus tard."],
        ["none", "L'export officiel est indisponible : aucun service d'horodatage n'est configuré."],
      ] as const) {
        const { page: failing, downloads } = results[name]!;
        await failing.locator("#journal-export-official").click();
        await expect(toasts(failing).getByText(message)).toBeVisible({ timeout: 30_000 });
        await expect(failing.locator("#journal-export-official")).toBeEnabled();
        expect(downloads).toHaveLength(0);
      }
    } finally {
      await services.stamped.stop();
      await services.unreachable.stop();
      await tsa.stop();
    }
  });

  test("a standard export started while the authority hangs cancels the official one silently", async ({ browser }) => {
    const tsa = await startTsaResponder();
    const service = await startService("hosted", { env: { TSA_URL: tsa.url, TSA_TIMEOUT_SECONDS: "8" } });
    try {
      await tsa.setMode("hang");
      const context = await browser.newContext();
      const page = await context.newPage();
      await journalAccount(service, context);
      await api(service, context, "POST", "/api/journal", entryBody({ date: "2026-03-02", content: "Déploiement sur le serveur de test", durationMinutes: 60 }));
      await openJournal(page, service);
      const downloads: Download[] = [];
      page.on("download", (download) => downloads.push(download));

      await page.locator("#journal-export-official").click();
      await expect(page.locator("#journal-export-official")).toBeDisabled();
      const { download } = await downloadFrom(page, "Export standard", folder);
      expect(download.suggestedFilename()).toBe(`TPI_Journal_${await todayKey(page)}.pdf`);
      await expect(toasts(page).getByText("Export standard créé")).toBeVisible();
      await expect(page.locator("#journal-export-official")).toBeEnabled();

      // Past the authority's time limit, the cancelled official export still reports nothing.
      await page.waitForTimeout(10_000);
      await expect(toasts(page).getByText(/horodatage/)).toHaveCount(0);
      expect(downloads.map((d) => d.suggestedFilename())).toEqual([download.suggestedFilename()]);
      await context.close();
    } finally {
      await service.stop();
      await tsa.stop();
    }
  });

  test("exports the journal as PDF, JSON and spreadsheet, and imports the JSON into another account once", async ({ hosted, browser, page, context }) => {
    await journalAccount(hosted, context);
    const entries = [
      entryBody({ date: "2026-03-02", content: "Étude du besoin : <b>&</b> pas de balises", durationMinutes: 90, startTime: "08:00", phase: "initialisation", difficulties: "Accès à l'annuaire refusé" }),
      entryBody({ date: "2026-03-03", content: "=SOMME(A1:A3) vient d'un copier-coller", durationMinutes: 45, startTime: "13:15", visaChecked: true, visaDate: "2026-03-06" }),
      entryBody({ date: "2026-03-03", content: "Réunion de suivi avec le formateur", durationMinutes: 30, helpReceived: "Formateur" }),
    ];
    for (const body of entries) await api(hosted, context, "POST", "/api/journal", body);
    await openJournal(page, hosted);
    const today = await todayKey(page);

    const pdf = await downloadFrom(page, "Export standard", folder);
    expect(pdf.download.suggestedFilename()).toBe(`TPI_Journal_${today}.pdf`);
    const text = pdfText(pdf.file);
    expect(text).toContain("<b>&</b> pas de balises");
    expect(text).toContain("Accès à l'annuaire refusé");

    const workbook = await downloadFrom(page, "Export Excel", folder);
    expect(workbook.download.suggestedFilename()).toBe(`TPI_Journal_${today}.xlsx`);
    const dump = (await openpyxlDump([workbook.file])).get(path.basename(workbook.file))!;
    const row = (n: number) => ["A", "B", "C", "D", "E", "F", "G", "H"].map((column) => dump.cells[`${column}${n}`]?.value ?? null);
    expect(dump.cells.A1?.value).toBe("Journal de travail TPI");
    expect(dump.freezePanes).toBe("A6");
    expect(row(6)).toEqual(["lun. 02.03", "08:00", "1 h 30", "Initialisation", "Étude du besoin : <b>&</b> pas de balises", "Accès à l'annuaire refusé", "—", "—"]);
    expect(row(7)[4]).toBe("Réunion de suivi avec le formateur");
    expect(row(8)[4]).toBe("'=SOMME(A1:A3) vient d'un copier-coller");
    expect(row(9).slice(0, 4)).toEqual(["Total", null, "2 h 45", "3 entrées"]);

    const json = await downloadFrom(page, "Export JSON", folder);
    expect(json.download.suggestedFilename()).toBe(`TPI_Journal_${today}.json`);
    const file = JSON.parse(readFileSync(json.file, "utf8")) as { format: string; entries: unknown[] };
    expect(file.format).toBe("tpi-journal");
    expect(file.entries).toHaveLength(3);

    // Another account reads the file back, and a second import adds nothing.
    const otherContext = await browser.newContext();
    const other = await otherContext.newPage();
    await journalAccount(hosted, otherContext);
    await openJournal(other, hosted);
    const input = other.getByTestId("journal-import-input");
    await input.setInputFiles(json.file);
    await expect(toasts(other).getByText("Import réussi")).toBeVisible();
    await expect(toasts(other).getByText("3 entrée(s) de journal importée(s).")).toBeVisible();
    await expect(other.getByText("Réunion de suivi avec le formateur")).toBeVisible();
    await expect(other.getByTestId("journal-count")).toHaveText("3");
    await input.setInputFiles(json.file);
    await expect(toasts(other).getByText("0 entrée(s) de journal importée(s).")).toBeVisible();
    const imported: Array<Record<string, unknown>> = await api(hosted, otherContext, "GET", "/api/journal");
    const mine: Array<Record<string, unknown>> = await api(hosted, context, "GET", "/api/journal");
    const strip = (list: Array<Record<string, unknown>>) => list.map(({ id: _id, createdAt: _c, updatedAt: _u, ...rest }) => rest);
    expect(strip(imported)).toEqual(strip(mine));

    // A file that is not JSON is refused before anything is sent.
    const broken = path.join(folder, "pas-du-json.json");
    writeFileSync(broken, '{"format": ');
    await input.setInputFiles(broken);
    await expect(toasts(other).getByText("Le fichier sélectionné n'est pas un JSON valide.")).toBeVisible();
    await otherContext.close();
  });
});
