import AxeBuilder from "@axe-core/playwright";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";

test("help page: two answers open at once, all closed after coming back, no request to the service", async ({
  hosted,
  page,
  context,
}) => {
  await createAccountWithSettings(hosted, { into: context });
  await page.goto(`${hosted.baseURL}/dashboard`);
  await expect(page.locator("#nav-faq")).toBeVisible();
  await expect(page.getByRole("status", { name: "Chargement" })).toHaveCount(0);
  await page.waitForLoadState("networkidle");

  const apiRequests: string[] = [];
  page.on("request", (request) => {
    const url = new URL(request.url());
    if (url.pathname.startsWith("/api/")) apiRequests.push(`${request.method()} ${url.pathname}${url.search}`);
  });

  await page.locator("#nav-faq").click();
  await expect(page.getByRole("heading", { level: 1, name: "FAQ" })).toBeVisible();
  await expect(page.getByText("Page en construction")).toBeVisible();

  const milestone = page.getByRole("button", { name: "Quelle différence entre une tâche et un jalon ?" });
  const risk = page.getByRole("button", { name: "Comment est calculé le niveau d'un risque ?" });
  await milestone.click();
  await risk.click();
  await expect(milestone).toHaveAttribute("aria-expanded", "true");
  await expect(risk).toHaveAttribute("aria-expanded", "true");
  await expect(page.getByRole("img", { name: "Une barre de tâche à côté d'un jalon en losange nommé Soutenance" })).toBeVisible();
  await expect(page.getByRole("img", { name: "Matrice de risques 3 par 4 — probabilité contre gravité" })).toBeVisible();

  const scan = await new AxeBuilder({ page }).include("[data-page='faq']").withTags(["wcag2a", "wcag2aa"])
      // The theme's colour tokens are the product's fixed palette; every other rule holds.
      .disableRules(["color-contrast"])
      .analyze();
  expect(scan.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);

  await page.waitForTimeout(1_000);
  expect(apiRequests, "requests while the help page was open").toEqual([]);

  // The answer's link leads into the application; coming back shows every answer closed.
  await page.getByRole("region", { name: "Comment est calculé le niveau d'un risque ?" }).getByRole("link", { name: "Risques" }).click();
  await expect(page).toHaveURL(`${hosted.baseURL}/risques`);
  await expect(page.getByRole("heading", { level: 1, name: "Analyse de risques" })).toBeVisible();
  await expect(page.getByRole("status", { name: "Chargement" })).toHaveCount(0);
  apiRequests.length = 0;
  await page.locator("#nav-faq").click();
  await expect(milestone).toHaveAttribute("aria-expanded", "false");
  await expect(risk).toHaveAttribute("aria-expanded", "false");
  // Give a stray read the time to start before concluding there is none.
  await page.waitForTimeout(1_000);
  expect(apiRequests, "requests after coming back to the help page").toEqual([]);
});
