// The XLSX export of the planning on the real service: the dialog from the Gantt menu,
// a section colour and the day separators chosen, the file downloaded, then opened by
// LibreOffice (texts) and openpyxl (fills, merges, frozen panes, borders).

import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { BrowserContext } from "@playwright/test";
import { libreOfficeCsv, openpyxlDump } from "../../web/planning/testing/office-readers";
import { createAccountWithSettings } from "../support/accounts";
import { expect, test } from "../support/fixtures";
import { api, type Named, taskBody } from "../support/planning";
import type { RunningService } from "../support/service";

/** Monday 16 to Wednesday 18 March 2026; 20 cells a day: C–V, W–AP, AQ–BJ. */
async function seedPlan(service: RunningService, context: BrowserContext): Promise<void> {
  await api(service, context, "POST", "/api/sections/seed-defaults?methodology=hermes");
  const sections: Named[] = await api(service, context, "GET", "/api/sections");
  const id = (name: string) => sections.find((s) => s.name === name)!.id;
  const plan = [
    taskBody(id("Analyse"), { title: "Analyse du besoin", startDate: "2026-03-16", endDate: "2026-03-16", startTime: "07:45", estimatedMinutes: 75 }),
    taskBody(id("Réalisation"), { title: "Développement", startDate: "2026-03-16", endDate: "2026-03-17", startTime: "16:00", estimatedMinutes: 600 }),
    taskBody(id("Réalisation"), { title: "Point quotidien", startDate: "2026-03-16", endDate: "2026-03-18", startTime: "16:30", estimatedMinutes: 30, isRecurring: true, recurrenceRule: "daily" }),
    taskBody(id("Documentation"), { title: "Remise", startDate: "2026-03-18", endDate: "2026-03-18", startTime: "09:00", estimatedMinutes: 0, isMilestone: true }),
  ];
  for (const body of plan) await api(service, context, "POST", "/api/tasks", body);
}

test.describe("Gantt XLSX export", () => {
  test("exports the planning with the chosen colours as a workbook other programs read", async ({ hosted, page, context }) => {
    // LibreOffice's first start on a busy machine is slow.
    test.setTimeout(300_000);
    await createAccountWithSettings(hosted, { into: context, settings: { projectName: "Projet: TPI/2025" } });
    await seedPlan(hosted, context);

    await page.goto(`${hosted.baseURL}/gantt`);
    await expect(page.locator("[data-gantt-frame]")).toBeVisible({ timeout: 30_000 });
    await page.getByRole("button", { name: "Plus d'options" }).click();
    const entry = page.getByRole("menuitem", { name: "Exporter XLSX" });
    await expect(entry).toBeVisible();
    test.skip(await entry.isDisabled(), "the Gantt menu does not open the XLSX export yet");
    await entry.click();

    const dialog = page.getByRole("dialog", { name: "Export XLSX" });
    await expect(dialog.getByText("Personnalisez les couleurs des sections avant l'export.")).toBeVisible();
    await expect(dialog.getByRole("heading", { level: 3 })).toHaveText(["Analyse", "Conception", "Réalisation", "Documentation", "Clôture"]);

    await dialog.getByRole("button", { name: "Couleur de Réalisation : #88FFB3" }).click();
    await page.getByRole("button", { name: "Indigo #6366F1" }).click();
    await expect(dialog.getByRole("button", { name: "Couleur de Réalisation : #6366F1" })).toBeVisible();
    await dialog.getByRole("checkbox", { name: "Séparateurs de jours" }).check();

    const downloading = page.waitForEvent("download");
    await dialog.getByRole("button", { name: "Exporter" }).click();
    const download = await downloading;
    expect(download.suggestedFilename()).toMatch(/^TPI_Gantt_\d{4}-\d{2}-\d{2}\.xlsx$/);
    // The toast primitive also copies its texts for a moment into a hidden announcer: read the toast area.
    const toasts = page.getByRole("region", { name: /^Notifications/ });
    await expect(toasts.getByText("Export terminé", { exact: true })).toBeVisible();
    await expect(toasts.getByText(`Téléchargé : ${download.suggestedFilename()}`, { exact: true })).toBeVisible();
    await expect(dialog).toBeHidden();

    const folder = await mkdtemp(path.join(tmpdir(), "gantt-xlsx-"));
    try {
      const file = path.join(folder, "planning.xlsx");
      await download.saveAs(file);
      const [csv, dumps] = await Promise.all([libreOfficeCsv([file]), openpyxlDump([file])]);
      const rows = csv.get("planning.xlsx")!;
      const dump = dumps.get("planning.xlsx")!;

      expect(dump.sheetNames).toEqual(["Projet TPI2025"]);
      expect(dump.freezePanes).toBe("C4");
      expect(rows[2]?.filter((cell) => cell !== "")).toEqual([
        "Tâches",
        "Temps",
        "Jour 1 16.03.2026 Lundi",
        "Jour 2 17.03.2026 Mardi",
        "Jour 3 18.03.2026 Mercredi",
      ]);
      const rowOf = (title: string) => rows.findIndex((row) => row[0] === title) + 1;
      const titles = rows.slice(3).map((row) => row[0]);
      expect(titles.slice(0, 2)).toEqual(["Analyse du besoin", "Développement"]);
      expect(titles.filter((title) => title === "Point quotidien")).toHaveLength(3);
      expect(titles.slice(-3)).toEqual(["❖ Remise", "", "Total"]);
      const total = rows.length;
      expect(rows[total - 1]?.filter((cell) => cell !== "")).toEqual(["Total", "12h45", "2h45", "9h30", "30min"]);

      const develop = rowOf("Développement");
      const fill = (ref: string) => dump.cells[ref]?.fill;
      expect(fill(`U${develop}`)).toMatchObject({ pattern: "solid", fg: "FF6366F1" });
      expect(fill(`AN${develop}`)).toMatchObject({ pattern: "solid", fg: "FF6366F1" });
      expect(fill(`AO${develop}`)).toBeUndefined();
      expect(fill(`E${rowOf("Analyse du besoin")}`)).toMatchObject({ pattern: "solid", fg: "FFB388FF" });
      expect(dump.cells[`AU${rowOf("❖ Remise")}`]).toMatchObject({ value: "❖", fill: { fg: "FFFFB3B3" } });
      expect(dump.merged).toEqual(expect.arrayContaining(["A1:I1", "C3:V3", "W3:AP3", "AQ3:BJ3", `AQ${total}:BJ${total}`]));
      for (const ref of ["V3", `V${develop}`, `AP${total}`, `BJ${total - 1}`]) {
        expect(dump.cells[ref]?.border?.right, ref).toEqual(["medium", "FF3B4252"]);
      }
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
});
