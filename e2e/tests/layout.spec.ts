import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";

// Navigation order of the sidebar with each page's document title ("Orvane" where none is set).
const NAV = [
  { id: "nav-dashboard", path: "/dashboard", title: "Dashboard — Orvane" },
  { id: "nav-gantt", path: "/gantt", title: "Gantt Timeline — Orvane" },
  { id: "nav-kanban", path: "/kanban", title: "Kanban Board — Orvane" },
  { id: "nav-journal", path: "/journal", title: "Journal de travail — Orvane" },
  { id: "nav-jalons", path: "/jalons", title: "Jalons — Orvane" },
  { id: "nav-evaluation", path: "/evaluation", title: "Grille d'évaluation — Orvane" },
  { id: "nav-cdc", path: "/cahier-des-charges", title: "Cahier des charges — Orvane" },
  { id: "nav-dossier", path: "/dossier", title: "Dossier de projet — Orvane" },
  { id: "nav-livrables", path: "/livrables", title: "Livrables — Orvane" },
  { id: "nav-risques", path: "/risques", title: "Analyse de risques — Orvane" },
  { id: "nav-changelog", path: "/changelog", title: "Orvane" },
  { id: "nav-faq", path: "/faq", title: "Orvane" },
  { id: "nav-feedback", path: "/feedback", title: "Orvane" },
  { id: "nav-parametres", path: "/parametres", title: "Paramètres — Orvane" },
];

test.describe("protected layout", () => {
  test("the sidebar reaches every protected page with its title and description", async ({ hosted, page, context }) => {
    test.slow(); // fourteen pages, each fetched on its first visit
    await createAccountWithSettings(hosted, { into: context, settings: { projectName: "Outil de planification" } });
    await page.goto(`${hosted.baseURL}/dashboard`);
    await expect(page.getByTestId("sidebar-project-name")).toHaveText("Outil de planification");

    const ids = await page.locator("nav[aria-label='Navigation principale'] a").evaluateAll((links) => links.map((l) => l.id));
    expect(ids).toEqual(NAV.map((n) => n.id));

    for (const item of NAV) {
      await page.locator(`#${item.id}`).click();
      await expect(page).toHaveURL(`${hosted.baseURL}${item.path}`);
      await expect(page).toHaveTitle(item.title);
      await expect(page.locator(`#${item.id}`)).toHaveAttribute("aria-current", "page");
      await expect(page.getByRole("status", { name: "Chargement" })).toHaveCount(0);
    }
    await expect(page.locator('meta[name="description"]')).toHaveAttribute(
      "content",
      "Paramètres de votre projet Orvane.",
    );
    // Canonical and Open Graph addresses: the public site address, the path and one "/".
    const canonical = await page.locator('link[rel="canonical"]').getAttribute("href");
    expect(canonical).toMatch(/^https?:\/\/[^/]+\/parametres\/$/);
    await expect(page.locator('meta[property="og:url"]')).toHaveAttribute("content", canonical ?? "");
  });

  test("the Documents group closes and opens again", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/dashboard`);
    const group = page.getByRole("button", { name: "Documents" });
    await expect(group).toHaveAttribute("aria-expanded", "true");
    await expect(page.locator("#nav-risques")).toBeVisible();
    await group.click();
    await expect(page.locator("#nav-risques")).toHaveCount(0);
    await group.click();
    await expect(page.locator("#nav-cdc")).toBeVisible();
  });

  test("the main button creates a task, and a journal entry on the journal", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/journal`);
    const button = page.locator("#btn-new-task");
    await expect(button).toHaveText("Nouvelle entrée");
    await page.evaluate(() => {
      window.addEventListener("tpi:new-journal-entry", () => document.body.setAttribute("data-new-entry", "1"));
    });
    await button.click();
    await expect(page.locator("body")).toHaveAttribute("data-new-entry", "1");

    await page.locator("#nav-kanban").click();
    await expect(button).toHaveText("Nouvelle Tâche");
    await button.click();
    await expect(page.getByRole("dialog")).toBeVisible();
  });

  test("an unknown path with a session shows the not-found page inside the layout", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/page-inconnue`);
    await expect(page.getByRole("heading", { name: "404 Page Not Found" })).toBeVisible();
    await expect(page).toHaveTitle("Orvane");
    await expect(page.locator("#nav-dashboard")).toBeVisible();
  });

  test("narrow screens get a header with the page title and a create button", async ({ hosted, browser }) => {
    const context = await browser.newContext({ viewport: { width: 400, height: 800 } });
    try {
      await createAccountWithSettings(hosted, { into: context });
      const page = await context.newPage();
      await page.goto(`${hosted.baseURL}/evaluation`);
      // The frame's header comes first; pages may carry a header of their own below it.
      const header = page.locator("header").first();
      await expect(header.getByText("Critères d'évaluation")).toBeVisible();
      await expect(header.getByRole("button", { name: "Créer" })).toBeVisible();
      await expect(page.locator("#btn-new-task")).toBeHidden();
      await page.locator("#nav-gantt").click();
      await expect(header.getByText("Gantt Timeline")).toBeVisible();
    } finally {
      await context.close();
    }
  });
});
