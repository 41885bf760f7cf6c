import { expect, test } from "../support/fixtures";
import { emulateDesktopShell } from "../support/desktop-shell";

// The landing page and the legal pages as a visitor without a session sees them.

const LINUX_UA =
  "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36";
const WINDOWS_UA =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36";
const PHONE_UA =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36";

test.describe("download section", () => {
  for (const { name, userAgent, order, recommended } of [
    { name: "Linux", userAgent: LINUX_UA, order: ["linux", "windows"], recommended: "linux" },
    { name: "Windows", userAgent: WINDOWS_UA, order: ["windows", "linux"], recommended: "windows" },
    { name: "a phone", userAgent: PHONE_UA, order: ["windows", "linux"], recommended: null },
  ]) {
    test(`a visitor on ${name} sees the cards in the right order`, async ({ hosted, browser }) => {
      const context = await browser.newContext({ userAgent });
      try {
        const page = await context.newPage();
        await page.goto(`${hosted.baseURL}/`);
        const cards = page.locator("#download [data-system]");
        await expect(cards).toHaveCount(2);
        expect(await cards.evaluateAll((items) => items.map((item) => (item as HTMLElement).dataset.system))).toEqual(order);
        const badges = page.locator("#download").getByText("Recommandé", { exact: true });
        if (recommended) {
          await expect(badges).toHaveCount(1);
          await expect(cards.first().getByText("Recommandé", { exact: true })).toBeVisible();
        } else {
          await expect(badges).toHaveCount(0);
        }
      } finally {
        await context.close();
      }
    });
  }

  test("inside the desktop application there is nothing to download", async ({ hosted, page }) => {
    // The shell injects its command bridge into every page before it loads.
    await emulateDesktopShell(page);
    await page.goto(`${hosted.baseURL}/`);
    await expect(page.getByRole("heading", { name: "Tout ce dont vous avez besoin" })).toBeVisible();
    await expect(page.locator("#download")).toHaveCount(0);
    await expect(page.getByRole("link", { name: "Télécharger", exact: true })).toHaveCount(0);
    await expect(page.getByText("Emportez votre TPI partout")).toHaveCount(0);
  });

  test("a browser visitor has the header link to the download section", async ({ hosted, page }) => {
    await page.goto(`${hosted.baseURL}/`);
    await page.getByRole("link", { name: "Télécharger", exact: true }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/#download`);
    await expect(page.getByRole("heading", { name: "Emportez votre TPI partout" })).toBeInViewport();
    const download = page.getByRole("link", { name: "Télécharger pour Linux" });
    await expect(download).toHaveAttribute("target", "_blank");
    await expect(download).toHaveAttribute("rel", /noopener/);
  });
});

test("the figures count up once, when they come into view", async ({ hosted, page }) => {
  await page.goto(`${hosted.baseURL}/`);
  const figures = page.getByTestId("figure");
  // Below the fold at first: nothing has counted yet.
  await expect(figures.first()).toHaveText("0+");
  await figures.first().scrollIntoViewIfNeeded();
  await expect(figures).toHaveText(["10+", "100%", "24/7"], { timeout: 5_000 });
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.waitForTimeout(200);
  await figures.first().scrollIntoViewIfNeeded();
  await expect(figures).toHaveText(["10+", "100%", "24/7"], { timeout: 300 });
});

test("the narrow-screen menu traps the focus and gives it back on Escape", async ({ hosted, page }) => {
  await page.setViewportSize({ width: 390, height: 844 });
  await page.goto(`${hosted.baseURL}/`);
  const opener = page.getByRole("button", { name: "Ouvrir le menu" });
  await opener.focus();
  await page.keyboard.press("Enter");
  const menu = page.getByRole("dialog", { name: "Menu principal" });
  await expect(menu).toBeVisible();
  await expect(menu.getByRole("link", { name: "Fonctionnalités" })).toBeFocused();
  for (let i = 0; i < 9; i++) {
    await page.keyboard.press(i % 3 === 2 ? "Shift+Tab" : "Tab");
    expect(await menu.evaluate((panel) => panel.contains(document.activeElement))).toBe(true);
  }
  await page.keyboard.press("Escape");
  await expect(menu).toHaveCount(0);
  await expect(opener).toBeFocused();

  // Choosing a section closes the menu and shows that section.
  await opener.click();
  await menu.getByRole("link", { name: "Témoignages" }).click();
  await expect(menu).toHaveCount(0);
  await expect(page.getByRole("heading", { name: "Recommandé par les apprentis" })).toBeInViewport();
});

test("the landing page leads to the account pages", async ({ hosted, page }) => {
  await page.goto(`${hosted.baseURL}/`);
  await page.getByRole("link", { name: "Commencer gratuitement" }).click();
  await expect(page).toHaveURL(`${hosted.baseURL}/register`);
  await page.goto(`${hosted.baseURL}/`);
  await page.getByRole("banner").getByRole("link", { name: "Se connecter" }).click();
  await expect(page).toHaveURL(`${hosted.baseURL}/login`);
});

test.describe("legal pages", () => {
  test("opened directly, the back button loads the landing page", async ({ hosted, page }) => {
    await page.goto(`${hosted.baseURL}/terms`);
    await expect(page.getByRole("heading", { level: 1 })).toHaveText("Conditions Générales d'Utilisation (CGU)");
    await page.getByRole("button", { name: "Retour" }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/`);
    await expect(page.getByRole("heading", { name: /La plateforme complète pour/ })).toBeVisible();
  });

  test("reached from the landing page, the back button returns there", async ({ hosted, page }) => {
    await page.goto(`${hosted.baseURL}/#features`);
    await page.getByRole("contentinfo").getByRole("link", { name: "Confidentialité" }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/privacy`);
    await expect(page.getByRole("heading", { level: 1 })).toHaveText("Politique de confidentialité");
    await page.getByRole("button", { name: "Retour" }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/#features`);
  });

  test("the terms box of the sign-in page opens the terms in a new tab", async ({ hosted, page, context }) => {
    await page.goto(`${hosted.baseURL}/login`);
    const [terms] = await Promise.all([
      context.waitForEvent("page"),
      page.getByRole("checkbox").locator("..").getByRole("link", { name: "Conditions d'utilisation" }).click(),
    ]);
    await expect(terms).toHaveURL(`${hosted.baseURL}/terms`);
    await terms.getByRole("button", { name: "Retour" }).click();
    await expect(terms).toHaveURL(`${hosted.baseURL}/`);
  });
});
