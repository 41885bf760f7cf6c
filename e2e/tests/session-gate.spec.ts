import { expect, test } from "../support/fixtures";
import { createAccountWithSettings, createVerifiedAccount } from "../support/accounts";

test.describe("session gate", () => {
  test("a visitor opening /gantt lands on /login", async ({ hosted, page }) => {
    await page.goto(`${hosted.baseURL}/gantt`);
    await expect(page).toHaveURL(`${hosted.baseURL}/login`);
    await expect(page).toHaveTitle("Connexion — Orvane");
    await expect(page.getByRole("heading", { name: "Connexion" })).toBeVisible();
  });

  test("a visitor on an unknown path is sent to /login, and / stays public", async ({ hosted, page }) => {
    await page.goto(`${hosted.baseURL}/nulle-part`);
    await expect(page).toHaveURL(`${hosted.baseURL}/login`);
    await page.goto(`${hosted.baseURL}/`);
    await expect(page).toHaveURL(`${hosted.baseURL}/`);
    await expect(page).toHaveTitle("Orvane — Planifiez et réussissez votre TPI");
  });

  test("a signed-in user opening /login or / lands on /dashboard", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/login`);
    await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
    await expect(page).toHaveTitle("Dashboard — Orvane");
    await page.goto(`${hosted.baseURL}/`);
    await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
  });

  test("an account without settings opening /journal lands on /setup, shown without the sidebar", async ({
    hosted,
    page,
    context,
  }) => {
    await createVerifiedAccount(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/journal`);
    await expect(page).toHaveURL(`${hosted.baseURL}/setup`);
    await expect(page).toHaveTitle("Configuration — Orvane");
    await expect(page.locator("#nav-dashboard")).toHaveCount(0);
  });

  test("with settings, /setup lands on /dashboard", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/setup`);
    await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
  });

  for (const [path, heading, title] of [
    ["/privacy", "Politique de confidentialité", "Politique de confidentialité — Orvane"],
    ["/terms", "Conditions Générales d'Utilisation (CGU)", "Conditions d'utilisation — Orvane"],
  ] as const) {
    test(`${path} opens with and without a session`, async ({ hosted, browser }) => {
      const visitor = await browser.newContext();
      const member = await browser.newContext();
      try {
        await createAccountWithSettings(hosted, { into: member });
        for (const context of [visitor, member]) {
          const page = await context.newPage();
          await page.goto(`${hosted.baseURL}${path}`);
          await expect(page.getByRole("heading", { name: heading })).toBeVisible();
          await expect(page).toHaveURL(`${hosted.baseURL}${path}`);
          await expect(page).toHaveTitle(title);
        }
      } finally {
        await visitor.close();
        await member.close();
      }
    });
  }

  test("a 401 while the cached session says signed in ends once on /login", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    // Record every in-page navigation to count the trips to /login.
    await page.addInitScript(() => {
      const log: string[] = [];
      (window as unknown as { __paths: string[] }).__paths = log;
      for (const method of ["pushState", "replaceState"] as const) {
        const original = history[method].bind(history);
        history[method] = (state: unknown, unused: string, url?: string | URL | null) => {
          if (url != null) log.push(new URL(String(url), location.href).pathname);
          original(state, unused, url);
        };
      }
    });
    await page.goto(`${hosted.baseURL}/dashboard`);
    await expect(page.locator("#btn-new-task")).toBeVisible();
    // The page has read its own lists: the next read is the dialog's.
    await expect(page.locator("[data-dashboard-page]")).toBeVisible();
    await expect(page.getByRole("status", { name: "Chargement" })).toHaveCount(0);

    // The service ends the session behind the page's back; the cookie goes with it.
    const signedOut = await context.request.post(`${hosted.baseURL}/api/auth/sign-out`, {
      headers: { Origin: hosted.baseURL },
    });
    expect(signedOut.ok()).toBe(true);

    // The next read through the API client answers 401 (the task dialog reads the planning lists).
    const unauthorized = page.waitForResponse((r) => r.url().includes("/api/") && !r.url().includes("/api/auth/") && r.status() === 401);
    await page.locator("#btn-new-task").click();
    await unauthorized;

    await expect(page).toHaveURL(`${hosted.baseURL}/login`);
    await page.waitForTimeout(1_000);
    await expect(page).toHaveURL(`${hosted.baseURL}/login`);
    const trips = await page.evaluate(() => (window as unknown as { __paths: string[] }).__paths.filter((p) => p === "/login"));
    expect(trips).toEqual(["/login"]);
  });

  test("signing out from the sidebar goes to the landing page", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/kanban`);
    await page.getByRole("button", { name: "Se deconnecter" }).click();
    await expect(page).toHaveURL(`${hosted.baseURL}/`);
    await expect(page).toHaveTitle("Orvane — Planifiez et réussissez votre TPI");
    const session = await context.request.get(`${hosted.baseURL}/api/auth/get-session`);
    expect(await session.json()).toBeNull();
  });
});
