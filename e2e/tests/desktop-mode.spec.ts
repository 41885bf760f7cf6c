import { expect, test } from "../support/fixtures";
import { openDesktopSession, sampleSettings } from "../support/accounts";

// The desktop service keeps one local account per worker, so its whole story is one test.
test("desktop session: setup gate before and after the project exists", async ({ desktop, page, context }) => {
  await openDesktopSession(desktop, context);

  await page.goto(`${desktop.baseURL}/journal`);
  await expect(page).toHaveURL(`${desktop.baseURL}/setup`);
  await expect(page).toHaveTitle("Configuration — Orvane");

  await page.goto(`${desktop.baseURL}/`);
  await expect(page).toHaveURL(`${desktop.baseURL}/setup`);

  const saved = await context.request.put(`${desktop.baseURL}/api/project-settings`, {
    data: sampleSettings({ projectName: "Projet de bureau" }),
    headers: { Origin: desktop.baseURL },
  });
  expect(saved.ok()).toBe(true);

  await page.goto(`${desktop.baseURL}/setup`);
  await expect(page).toHaveURL(`${desktop.baseURL}/dashboard`);
  await expect(page.getByTestId("sidebar-project-name")).toHaveText("Projet de bureau");
});

test("desktop service without the shell's cookie shows the sign-in page", async ({ desktop, page }) => {
  await page.goto(`${desktop.baseURL}/gantt`);
  await expect(page).toHaveURL(`${desktop.baseURL}/login`);
  await expect(page.getByRole("heading", { name: "Connexion" })).toBeVisible();
});
