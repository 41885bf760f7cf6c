import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";
import type { Page } from "@playwright/test";

const LIGHT_BACKGROUND = "rgb(246, 247, 249)"; // 210 20% 97%
const DARK_BACKGROUND = "rgb(15, 23, 41)"; // 222 47% 11%

/**
 * Stores `value` under tpi-theme before any page script runs and records every value the
 * document's theme attribute takes, with whether the body existed yet (i.e. before first paint).
 */
async function watchTheme(page: Page, value: string) {
  await page.addInitScript((stored) => {
    localStorage.setItem("tpi-theme", stored);
    const seen: Array<{ theme: string | null; bodyExists: boolean }> = [];
    (window as unknown as { __themes: typeof seen }).__themes = seen;
    new MutationObserver(() => {
      seen.push({ theme: document.documentElement.getAttribute("data-theme"), bodyExists: document.body !== null });
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-theme"] });
  }, value);
}

function themesSeen(page: Page) {
  return page.evaluate(() => (window as unknown as { __themes: Array<{ theme: string | null; bodyExists: boolean }> }).__themes);
}

test.describe("theme", () => {
  test('"blue" in tpi-theme gives the light theme with no flash of dark', async ({ hosted, page }) => {
    await watchTheme(page, "blue");
    await page.goto(`${hosted.baseURL}/login`);
    await expect(page.getByRole("heading", { name: "Connexion" })).toBeVisible();
    const html = page.locator("html");
    await expect(html).toHaveAttribute("data-theme", "light");
    await expect(html).toHaveAttribute("data-theme-preference", "light");
    expect((await themesSeen(page)).some((t) => t.theme === "dark")).toBe(false);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(LIGHT_BACKGROUND);
    await expect(page.locator('meta[name="theme-color"]')).toHaveAttribute("content", "#eef3f8");
  });

  test("a stored dark theme is applied before the body is parsed", async ({ hosted, page }) => {
    await watchTheme(page, "dark");
    await page.goto(`${hosted.baseURL}/login`);
    await expect(page.getByRole("heading", { name: "Connexion" })).toBeVisible();
    const seen = await themesSeen(page);
    expect(seen[0]).toEqual({ theme: "dark", bodyExists: false });
    expect(seen.every((t) => t.theme === "dark")).toBe(true);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(DARK_BACKGROUND);
    expect(await page.evaluate(() => document.documentElement.style.colorScheme)).toBe("dark");
  });

  test("the switcher changes the theme and keeps the choice", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/dashboard`);
    const switcher = page.getByRole("group", { name: "Sélecteur de thème" }).first();
    const dark = switcher.getByRole("button", { name: "Activer le thème sombre" });
    await expect(switcher.getByRole("button", { name: "Activer le thème clair" })).toHaveAttribute("aria-pressed", "true");
    await dark.click();
    await expect(dark).toHaveAttribute("aria-pressed", "true");
    await expect(page.locator("html")).toHaveAttribute("data-theme", "dark");
    expect(await page.evaluate(() => localStorage.getItem("tpi-theme"))).toBe("dark");
    await page.reload();
    await expect(page.locator("html")).toHaveAttribute("data-theme", "dark");
    await expect(page.locator('meta[name="theme-color"]')).toHaveAttribute("content", "#0f1726");
  });
});
