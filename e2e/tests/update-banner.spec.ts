import type { BrowserContext, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { openDesktopSession, sampleSettings } from "../support/accounts";
import { startService, type RunningService } from "../support/service";
import { emulateUpdaterShell, updaterShell, type CheckAnswer } from "../support/updater-shell";

const OFFER = {
  version: "3.3.0",
  body: "Nouveau tableau de bord.\nCorrections du Gantt.\nTroisième ligne de notes.",
  date: "2026-05-01T10:00:00Z",
  currentVersion: "3.2.2",
  rawJson: { version: "3.3.0" },
  rid: 17,
};
const START = Date.parse("2026-03-10T08:00:00+01:00");
const SIGNATURE_REFUSED = "Signature du paquet invalide : la mise à jour n'a pas été installée.";

// A desktop service of this file's own: its one local account gets a project here.
let desktop: RunningService;

test.beforeAll(async ({ browser }) => {
  desktop = await startService("desktop");
  const context = await browser.newContext();
  await openDesktopSession(desktop, context);
  const saved = await context.request.put(`${desktop.baseURL}/api/project-settings`, {
    data: sampleSettings({ projectName: "Projet à jour" }),
    headers: { Origin: desktop.baseURL },
  });
  expect(saved.ok(), await saved.text()).toBe(true);
  await context.close();
});

test.afterAll(async () => {
  await desktop?.stop();
});

/** Opens the dashboard inside the emulated shell with a controllable clock. */
async function openInShell(page: Page, context: BrowserContext, answer: CheckAnswer) {
  await openDesktopSession(desktop, context);
  await emulateUpdaterShell(page, answer);
  // A clock the test can move by hours (the exact 3 s delay is covered by the unit tests).
  await page.clock.install({ time: START });
  await page.goto(`${desktop.baseURL}/dashboard`);
  await expect(page.getByTestId("sidebar-project-name")).toHaveText("Projet à jour");
  return updaterShell(page);
}

const banner = (page: Page) => page.getByTestId("update-banner");

test("an offer appears after the layout, closes, and comes back at the next hourly check", async ({ page, context }) => {
  const shell = await openInShell(page, context, OFFER);
  await page.clock.runFor(3_000);

  await expect(banner(page)).toHaveAttribute("data-status", "available");
  await expect(banner(page).getByText("v3.3.0 disponible")).toBeVisible();
  await expect(banner(page).getByText(/Nouveau tableau de bord\./)).toBeVisible();
  await expect(banner(page).getByRole("button", { name: "Installer et redémarrer" })).toBeVisible();
  // The notes are cut to two lines: the box is shorter than their full height.
  const notes = banner(page).getByText(/Nouveau tableau de bord\./);
  const cut = await notes.evaluate((el) => el.scrollHeight > el.clientHeight + 1);
  expect(cut).toBe(true);
  // Placed in the sidebar above the theme switcher and the navigation.
  const order = await page.evaluate(() => {
    const at = (el: Element | null) => el?.getBoundingClientRect().top ?? Number.NaN;
    return [
      at(document.querySelector("[data-testid=update-banner]")),
      at(document.querySelector("aside [aria-label='Sélecteur de thème']")),
      at(document.querySelector("#nav-dashboard")),
    ];
  });
  expect(order[0]).toBeLessThan(order[1]!);
  expect(order[1]).toBeLessThan(order[2]!);
  expect(await shell.calls()).toEqual([{ command: "updater.check", args: {} }]);

  await banner(page).getByRole("button", { name: "Fermer" }).click();
  await expect(banner(page)).toHaveCount(0);
  await page.clock.fastForward("59:00");
  await expect(banner(page)).toHaveCount(0);
  await page.clock.fastForward("01:00");
  await expect(banner(page)).toHaveAttribute("data-status", "available");
  expect((await shell.calls()).map((c) => c.command)).toEqual(["updater.check", "updater.check"]);
});

test("installing shows the download's percentage and bar, then restarts", async ({ page, context }) => {
  const shell = await openInShell(page, context, OFFER);
  await page.clock.runFor(3_000);
  const install = banner(page).getByRole("button", { name: "Installer et redémarrer" });
  await install.click();

  await expect(banner(page)).toHaveAttribute("data-status", "downloading");
  await expect(banner(page)).toHaveText("Téléchargement 0%");
  const bar = banner(page).getByRole("progressbar");
  await expect(bar).toHaveAttribute("aria-valuenow", "0");
  await expect(banner(page).locator("svg.animate-spin")).toHaveCount(1);

  await shell.send({ event: "Started", data: { contentLength: 2_000_000 } });
  await shell.send({ event: "Progress", data: { chunkLength: 500_000 } });
  await expect(banner(page)).toHaveText("Téléchargement 25%");
  await expect(bar).toHaveAttribute("aria-valuenow", "25");
  const fill = async () =>
    bar.evaluate((el) => (el.firstElementChild as HTMLElement).getBoundingClientRect().width / el.getBoundingClientRect().width);
  await expect.poll(fill).toBeCloseTo(0.25, 1);

  // A server sending more than it announced stops at 100 %.
  await shell.send({ event: "Progress", data: { chunkLength: 3_000_000 } });
  await expect(banner(page)).toHaveText("Téléchargement 100%");
  await expect.poll(fill).toBeCloseTo(1, 2);

  await shell.send({ event: "Finished", data: null });
  await shell.finishDownload();
  await expect(banner(page)).toHaveAttribute("data-status", "ready");
  await expect(banner(page)).toHaveText("Redémarrage en cours...");
  await expect(banner(page).locator("svg.animate-spin")).toHaveCount(0);

  const calls = await shell.calls();
  // The page names the kept offer only: no address, no signature.
  expect(calls).toEqual([
    { command: "updater.check", args: {} },
    { command: "updater.downloadAndInstall", args: { rid: 17, onEvent: { __channel: 1 } } },
    { command: "process.restart", args: {} },
  ]);
});

test("a download without a size stays at 0 %, and a refused package shows the red strip", async ({ page, context }) => {
  const shell = await openInShell(page, context, OFFER);
  await page.clock.runFor(3_000);
  await banner(page).getByRole("button", { name: "Installer et redémarrer" }).click();
  await shell.send({ event: "Started", data: {} });
  for (let i = 0; i < 3; i++) await shell.send({ event: "Progress", data: { chunkLength: 65_536 } });
  await expect(banner(page)).toHaveText("Téléchargement 0%");
  await shell.send({ event: "Finished", data: null });
  await expect(banner(page)).toHaveText("Téléchargement 100%");

  // An hourly check falling during the installation is skipped.
  await page.clock.fastForward("01:00:00");
  await expect(banner(page)).toHaveText("Téléchargement 100%");

  await shell.finishDownload(SIGNATURE_REFUSED);
  await expect(banner(page)).toHaveAttribute("data-status", "error");
  await expect(banner(page)).toHaveText(`Erreur de mise à jour : ${SIGNATURE_REFUSED}`);
  const oneLine = await banner(page).locator("p").evaluate((el) => el.scrollWidth >= el.clientWidth && getComputedStyle(el).whiteSpace === "nowrap");
  expect(oneLine).toBe(true);
  expect((await shell.calls()).map((c) => c.command)).toEqual(["updater.check", "updater.downloadAndInstall"]);

  await banner(page).getByRole("button", { name: "Fermer" }).click();
  await expect(banner(page)).toHaveCount(0);
});

test("a failed check shows its message until the next check starts", async ({ page, context }) => {
  const shell = await openInShell(page, context, { fail: "Impossible de joindre le serveur de mises à jour." });
  await page.clock.runFor(3_000);
  await expect(banner(page)).toHaveText("Erreur de mise à jour : Impossible de joindre le serveur de mises à jour.");
  await expect(banner(page)).toHaveAttribute("role", "alert");

  // Same version as the running one next time: nothing is shown.
  await shell.setAnswer(null);
  await page.clock.fastForward("01:00:00");
  await expect(banner(page)).toHaveCount(0);
  expect((await shell.calls()).map((c) => c.command)).toEqual(["updater.check", "updater.check"]);
});

test("in a browser there is no banner", async ({ page, context }) => {
  await openDesktopSession(desktop, context);
  await page.clock.install();
  await page.goto(`${desktop.baseURL}/dashboard`);
  await expect(page.getByTestId("sidebar-project-name")).toHaveText("Projet à jour");
  await page.clock.fastForward("02:00:00");
  await expect(page.getByRole("navigation", { name: "Navigation principale" })).toBeVisible();
  await expect(banner(page)).toHaveCount(0);
  expect(await page.evaluate(() => "__ORVANE__" in window)).toBe(false);
});
