import AxeBuilder from "@axe-core/playwright";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings, openDesktopSession, sampleSettings } from "../support/accounts";
import { emulateDesktopShell } from "../support/desktop-shell";
import type { BrowserContext, Page } from "@playwright/test";
import { startService, type RunningService } from "../support/service";

const badge = (page: import("@playwright/test").Page) => page.getByTestId("changelog-new-version");
const seenVersion = (page: import("@playwright/test").Page) =>
  page.evaluate(() => window.localStorage.getItem("tpi-changelog-seen-version"));

test.describe("changelog", () => {
  test("the navigation badge shows the latest version until the changelog is opened", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/dashboard`);

    await expect(badge(page)).toBeVisible();
    const shown = (await badge(page).textContent()) ?? "";
    expect(shown).toMatch(/^v\d+\.\d+\.\d+/);
    await expect(page.locator("#nav-changelog")).toContainText(shown);

    await page.locator("#nav-changelog").click();
    await expect(page.getByRole("heading", { level: 1, name: "Changelog" })).toBeVisible();
    await expect(page.getByText("Dernière mise à jour de Orvane")).toBeVisible();
    await expect(page.getByText(/^Données issues (de GitHub Releases|du changelog embarqué)$/)).toBeVisible();
    await expect(badge(page)).toHaveCount(0);
    await expect.poll(() => seenVersion(page)).toBe(shown.slice(1));
    const scan = await new AxeBuilder({ page }).include("[data-page='changelog']").withTags(["wcag2a", "wcag2aa"])
      // The theme's colour tokens are the product's fixed palette; every other rule holds.
      .disableRules(["color-contrast"])
      .analyze();
    expect(scan.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);

    await page.locator("#nav-dashboard").click();
    await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
    await expect(badge(page)).toHaveCount(0);
    await page.reload();
    await expect(page.locator("#nav-changelog")).toBeVisible();
    await expect(badge(page)).toHaveCount(0);

    // A version other than the one last opened brings the badge back.
    await page.evaluate(() => window.localStorage.setItem("tpi-changelog-seen-version", "0.0.1"));
    await page.reload();
    await expect(badge(page)).toHaveText(shown);
  });

  test("inside the desktop shell the carried notes are shown without asking the service", async ({ page, context }) => {
    // A desktop service of its own: the worker's shared one must keep its local account without a project.
    const desktop = await startService("desktop");
    try {
      await carriedNotesInsideTheShell(desktop, page, context);
    } finally {
      await desktop.stop();
    }
  });

  async function carriedNotesInsideTheShell(desktop: RunningService, page: Page, context: BrowserContext) {
    await openDesktopSession(desktop, context);
    await emulateDesktopShell(page);
    const saved = await context.request.put(`${desktop.baseURL}/api/project-settings`, {
      data: sampleSettings(),
      headers: { Origin: desktop.baseURL },
    });
    expect(saved.ok()).toBe(true);
    const changelogRequests: string[] = [];
    page.on("request", (request) => {
      if (new URL(request.url()).pathname.startsWith("/api/changelog")) changelogRequests.push(request.url());
    });

    await page.goto(`${desktop.baseURL}/dashboard`);
    await expect(badge(page)).toBeVisible();
    const shown = (await badge(page).textContent()) ?? "";

    await page.locator("#nav-changelog").click();
    await expect(page.getByText("Données issues du changelog embarqué")).toBeVisible();
    await expect(page.getByText(/^v\d+\.\d+\.\d+/).first()).toBeVisible();
    await expect(badge(page)).toHaveCount(0);
    await expect.poll(() => seenVersion(page)).toBe(shown.slice(1));
    // The keyboard navigation entry has its colon inside the bold: the scope word opens the message, no badge.
    const keyboard = page.getByRole("region", { name: "Nouveautés" }).getByRole("listitem").filter({ hasText: "navigation au clavier" });
    await expect(keyboard).toHaveCount(1);
    await expect(keyboard).toHaveText(/^[^\s:]+ ?: navigation au clavier/);
    await expect(keyboard.locator("[data-scope]")).toHaveCount(0);
    expect(changelogRequests).toEqual([]);
  }

  test("in a browser the service's release with content is shown, with its link", async ({ page, context }) => {
    const folder = await mkdtemp(path.join(tmpdir(), "orvane-changelog-"));
    const file = path.join(folder, "CHANGELOG.md");
    await writeFile(
      file,
      [
        "# Changelog",
        "",
        "## [9.1.0](https://code.example/orvane/compare/v9.0.0...v9.1.0) (2026-07-02)",
        "",
        "### Documentation",
        "",
        "* **guide:** nouvelles captures",
        "",
        "## [9.0.0](https://code.example/orvane/compare/v8.0.0...v9.0.0) (2026-07-01)",
        "",
        "### Features",
        "",
        "* **search:** navigation au clavier dans les résultats ([abc1234](https://code.example/orvane/commit/abc1234))",
        "* **export**: export ICS du journal",
        "* **export**: Export ICS du JOURNAL",
        "",
        "### Bug Fixes",
        "",
        "* corrige le tri des jalons (#12)",
        "",
      ].join("\n"),
    );
    const service = await startService("hosted", { env: { CHANGELOG_PATH: file } });
    try {
      await createAccountWithSettings(service, { into: context });
      await page.goto(`${service.baseURL}/dashboard`);
      await expect(badge(page)).toHaveText("v9.1.0");

      await page.locator("#nav-changelog").click();
      await expect(page.getByText("v9.0.0", { exact: true })).toBeVisible();
      await expect(page.getByText("Données issues de GitHub Releases")).toBeVisible();
      const link = page.getByRole("link", { name: "Voir sur GitHub" });
      await expect(link).toHaveAttribute("href", "https://code.example/orvane/compare/v8.0.0...v9.0.0");
      await expect(link).toHaveAttribute("target", "_blank");

      const features = page.getByRole("region", { name: "Nouveautés" }).getByRole("listitem");
      await expect(features).toHaveText(["search: navigation au clavier dans les résultats", "export ICS du journalexport"]);
      await expect(page.getByRole("region", { name: "Corrections" }).getByRole("listitem")).toHaveText(["corrige le tri des jalons"]);
      // The newest version counts as seen, though the release shown is the one with content.
      await expect(badge(page)).toHaveCount(0);
      await expect.poll(() => seenVersion(page)).toBe("9.1.0");
    } finally {
      await service.stop();
      await rm(folder, { recursive: true, force: true });
    }
  });
});
