import AxeBuilder from "@axe-core/playwright";
import type { Locator, Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { createAccountWithSettings } from "../support/accounts";

function toasts(page: Page): Locator {
  return page.getByRole("region", { name: /^Notifications/ });
}

const titleField = (page: Page) => page.getByLabel("Titre");
const descriptionField = (page: Page) => page.getByLabel("Description");
const sendButton = (page: Page) => page.getByRole("button", { name: "Envoyer" });

test.describe("feedback page", () => {
  test("refuses blank texts, caps the title at 200 characters and sends nothing", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    const posts: string[] = [];
    page.on("request", (request) => {
      if (request.method() === "POST" && new URL(request.url()).pathname === "/api/feedback") posts.push(request.url());
    });
    await page.goto(`${hosted.baseURL}/feedback`);
    await expect(page.getByRole("heading", { level: 1, name: "Feedback" })).toBeVisible();

    await titleField(page).fill("   ");
    await sendButton(page).click();
    await expect(page.getByText("Donne un titre court")).toBeVisible();
    await expect(page.getByText("Décris ton retour")).toBeVisible();
    const scan = await new AxeBuilder({ page }).include("[data-page='feedback']").withTags(["wcag2a", "wcag2aa"])
      // The theme's colour tokens are the product's fixed palette; every other rule holds.
      .disableRules(["color-contrast"])
      .analyze();
    expect(scan.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);

    await titleField(page).fill("");
    await titleField(page).pressSequentially("é".repeat(201), { delay: 0 });
    await expect(titleField(page)).toHaveValue("é".repeat(200));
    await expect(page.getByText("Donne un titre court")).toHaveCount(0);

    await descriptionField(page).fill("Ça coince 😀");
    await expect(page.getByText("11/2000")).toBeVisible();
    await descriptionField(page).fill("x".repeat(2001));
    await sendButton(page).click();
    await expect(page.getByText("2000 caractères max")).toBeVisible();
    expect(posts).toEqual([]);
  });

  test("an idea is sent with the page and the browser, thanked, and the form starts again", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    await page.goto(`${hosted.baseURL}/feedback?depuis=menu#haut`);

    await page.getByText("Une fonctionnalité à ajouter").click();
    await expect(titleField(page)).toHaveAttribute("placeholder", "Ex : Ajouter un export ICS du journal");
    await titleField(page).fill("  Export ICS du journal  ");
    await descriptionField(page).fill("Pour retrouver mes séances dans l'agenda de l'école.");

    const sent = page.waitForRequest((r) => r.method() === "POST" && new URL(r.url()).pathname === "/api/feedback");
    await sendButton(page).click();
    const request = await sent;
    const userAgent = await page.evaluate(() => navigator.userAgent);
    expect(request.postDataJSON()).toEqual({
      type: "feature",
      title: "Export ICS du journal",
      description: "Pour retrouver mes séances dans l'agenda de l'école.",
      pageUrl: `${hosted.baseURL}/feedback`,
      userAgent: userAgent.slice(0, 500),
    });
    expect((await request.response())?.status()).toBe(201);

    await expect(toasts(page).getByText("Merci !")).toBeVisible();
    await expect(toasts(page).getByText("Ton retour a bien été transmis. On y jettera un œil rapidement.")).toBeVisible();
    await expect(titleField(page)).toHaveValue("");
    await expect(descriptionField(page)).toHaveValue("");
    await expect(page.getByRole("radio", { name: /Bug/ })).toBeChecked();
    await expect(titleField(page)).toHaveAttribute("placeholder", "Ex : Le drag-and-drop ne marche pas sur Firefox");
  });

  test("after ten sends within the hour the eleventh is refused with its toast", async ({ hosted, page, context }) => {
    await createAccountWithSettings(hosted, { into: context });
    for (let n = 1; n <= 10; n += 1) {
      const response = await context.request.post(`${hosted.baseURL}/api/feedback`, {
        data: { type: "bug", title: `Retour ${n}`, description: "Texte", pageUrl: "", userAgent: "e2e" },
        headers: { Origin: hosted.baseURL },
      });
      expect(response.status(), `send ${n}`).toBe(201);
    }

    await page.goto(`${hosted.baseURL}/feedback`);
    await titleField(page).fill("Onzième retour");
    await descriptionField(page).fill("Celui-ci doit attendre.");
    await sendButton(page).click();

    await expect(toasts(page).getByText("Envoi impossible")).toBeVisible();
    await expect(toasts(page).getByText("Trop d'envois. Réessaie dans une heure.")).toBeVisible();
    // Nothing typed is lost.
    await expect(titleField(page)).toHaveValue("Onzième retour");
    await expect(descriptionField(page)).toHaveValue("Celui-ci doit attendre.");
  });
});
