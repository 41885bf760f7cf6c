import type { Page } from "@playwright/test";
import { expect, test } from "../support/fixtures";
import { apiClient, createVerifiedAccount, uniqueEmail, waitForMailLink } from "../support/accounts";
import type { RunningService } from "../support/service";

// Account journeys through the real pages, the real service and its outbox.
// Each journey signs up and reads e-mails, hence the longer time allowed.
test.describe.configure({ timeout: 60_000 });

async function signInThroughForm(page: Page, service: RunningService, email: string, password: string) {
  await page.goto(`${service.baseURL}/login`);
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Mot de passe", { exact: true }).fill(password);
  await page.getByRole("button", { name: "Se connecter" }).click();
}

async function saveProject(page: Page, service: RunningService) {
  const response = await page.request.put(`${service.baseURL}/api/project-settings`, {
    data: {
      projectName: "Portail des apprentis",
      candidateName: "Léa Apprentie",
      companyName: "Entreprise SA",
      startDate: "2026-03-02",
      endDate: "2026-03-27",
      excludedDays: [0, 6],
      methodology: "hermes",
      workingHours: null,
      journalStartTimePrefill: "auto",
      sendWeeklyDigest: true,
    },
    headers: { Origin: service.baseURL },
  });
  expect(response.ok()).toBe(true);
}

test("register, confirm the address from the outbox, sign out and sign in again", async ({ hosted, page }) => {
  const email = uniqueEmail("inscription");
  const password = "premier-mdp-1";

  await page.goto(`${hosted.baseURL}/register`);
  const submit = page.getByRole("button", { name: "Créer mon compte" });
  await page.getByLabel("Nom complet").fill("Léa Apprentie");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Mot de passe", { exact: true }).fill(password);
  await page.getByLabel("Confirmer le mot de passe").fill(password);
  await expect(submit).toBeDisabled();
  await expect(page.getByRole("button", { name: "S'inscrire avec Google" })).toBeDisabled();
  await page.getByRole("checkbox", { name: /J'accepte les Conditions d'utilisation/ }).check();
  await expect(submit).toBeEnabled();
  await submit.click();

  await expect(page).toHaveURL(`${hosted.baseURL}/verify-email-pending`);
  await expect(page.getByText("Un lien de confirmation a été envoyé à")).toContainText(email);

  // Ask for a second link: confirmed, then a one-minute wait that counts down.
  await page.getByRole("button", { name: "Renvoyer l'email de vérification" }).click();
  await expect(page.getByText("Un nouvel email vient d'être envoyé.")).toBeVisible();
  const cooldown = page.getByRole("button", { name: /^Renvoyer dans \d+s$/ });
  await expect(cooldown).toBeDisabled();
  const first = Number(/\d+/.exec((await cooldown.textContent()) ?? "")?.[0]);
  expect(first).toBeGreaterThanOrEqual(58);
  await expect
    .poll(async () => Number(/\d+/.exec((await cooldown.textContent()) ?? "")?.[0]), { timeout: 4_000 })
    .toBeLessThanOrEqual(first - 2);
  await expect(cooldown).toBeDisabled();

  // The newest link in the outbox opens the session and leads through the setup gate.
  const link = await waitForMailLink(hosted, email, "/api/auth/verify-email?");
  await page.goto(link);
  await expect(page).toHaveURL(`${hosted.baseURL}/setup`);

  // Sign out from the sidebar once a project exists.
  await saveProject(page, hosted);
  await page.goto(`${hosted.baseURL}/dashboard`);
  await page.getByRole("button", { name: "Se deconnecter" }).click();
  await expect(page).toHaveURL(`${hosted.baseURL}/`);
  expect(await (await page.request.get(`${hosted.baseURL}/api/auth/get-session`)).json()).toBeNull();

  await signInThroughForm(page, hosted, email, password);
  await expect(page).toHaveURL(`${hosted.baseURL}/dashboard`);
});

test("sign-in: a wrong password, an unconfirmed address, then the right password", async ({ hosted, page }) => {
  const account = await createVerifiedAccount(hosted);

  await signInThroughForm(page, hosted, account.email, "pas-le-bon-mdp");
  const alert = page.getByRole("alert");
  await expect(alert).toHaveText("Email ou mot de passe incorrect.");
  await expect(page).toHaveURL(`${hosted.baseURL}/login`);

  // An account whose address was never confirmed is led to the verification page.
  const unconfirmed = uniqueEmail("non-confirme");
  const api = await apiClient(hosted);
  try {
    const signUp = await api.post("/api/auth/sign-up/email", {
      data: { name: "Noé Apprenti", email: unconfirmed, password: "motdepasse-noe" },
    });
    expect(signUp.ok()).toBe(true);
  } finally {
    await api.dispose();
  }
  await signInThroughForm(page, hosted, unconfirmed, "motdepasse-noe");
  await expect(page).toHaveURL(`${hosted.baseURL}/verify-email-pending`);
  await expect(page.getByText("Un lien de confirmation a été envoyé à")).toContainText(unconfirmed);

  await signInThroughForm(page, hosted, account.email, account.password);
  await expect(page).toHaveURL(`${hosted.baseURL}/setup`);
});

test("forgotten password: link from the outbox, new password, old one refused", async ({ hosted, page, context }) => {
  const account = await createVerifiedAccount(hosted);
  const newPassword = "nouveau-mdp-2026";

  await page.goto(`${hosted.baseURL}/login`);
  await page.getByRole("link", { name: "Mot de passe oublié ?" }).click();
  await expect(page).toHaveURL(`${hosted.baseURL}/forgot-password`);
  // The address changes before the page's module has loaded: wait for the page itself, or the
  // sign-in form's field may still be the one filled.
  await expect(page.getByRole("heading", { level: 1, name: "Mot de passe oublié" })).toBeVisible();
  await page.getByLabel("Email").fill(account.email);
  await page.getByRole("button", { name: "Envoyer le lien" }).click();
  await expect(
    page.getByText("Si un compte existe avec cet email, un lien de réinitialisation vient d'y être envoyé."),
  ).toBeVisible();

  const link = await waitForMailLink(hosted, account.email, "/reset-password?token=");
  await page.goto(link);
  // The token leaves the address bar at once.
  await expect(page).toHaveURL(`${hosted.baseURL}/reset-password`);
  await page.getByLabel("Nouveau mot de passe").fill(newPassword);
  await page.getByLabel("Confirmer le mot de passe").fill(newPassword);
  await page.getByRole("button", { name: "Mettre à jour" }).click();
  await expect(page.getByText("Mot de passe mis à jour. Redirection vers la connexion…")).toBeVisible();
  await expect(page).toHaveURL(`${hosted.baseURL}/login`, { timeout: 5_000 });

  await signInThroughForm(page, hosted, account.email, newPassword);
  await expect(page).toHaveURL(`${hosted.baseURL}/setup`);

  await context.clearCookies();
  await signInThroughForm(page, hosted, account.email, account.password);
  await expect(page.getByRole("alert")).toHaveText("Email ou mot de passe incorrect.");
  await expect(page).toHaveURL(`${hosted.baseURL}/login`);
});

test("a confirmation link that no longer works is explained on the sign-in page", async ({ hosted, page }) => {
  await page.goto(`${hosted.baseURL}/api/auth/verify-email?token=deja-utilise&callbackURL=%2Fdashboard`);
  await expect(page).toHaveURL(`${hosted.baseURL}/login`);
  await expect(page.getByRole("alert")).toHaveText(
    "Ce lien de confirmation est invalide ou a expiré. Connectez-vous pour en recevoir un nouveau.",
  );
});

test("the reset page without a token cannot be submitted", async ({ hosted, page }) => {
  await page.goto(`${hosted.baseURL}/reset-password`);
  await expect(page.getByRole("alert")).toHaveText("Lien invalide ou expiré.");
  await expect(page.getByRole("button", { name: "Mettre à jour" })).toBeDisabled();
});

test.describe("accessibility", () => {
  for (const path of ["/login", "/register", "/forgot-password", "/reset-password?token=t"]) {
    test(`every field of ${path} has a label`, async ({ hosted, page }) => {
      await page.goto(`${hosted.baseURL}${path}`);
      await expect(page.locator("form")).toBeVisible();
      const unlabelled = await page
        .locator("input")
        .evaluateAll((inputs) =>
          inputs
            .filter((input) => !(input as HTMLInputElement).labels?.length && !input.getAttribute("aria-label"))
            .map((input) => input.outerHTML),
        );
      expect(unlabelled).toEqual([]);
      expect(await page.locator("input").count()).toBeGreaterThan(0);
    });
  }

  test("field errors are announced and tied to their field", async ({ hosted, page }) => {
    await page.goto(`${hosted.baseURL}/login`);
    await page.getByRole("button", { name: "Se connecter" }).click();
    const email = page.getByLabel("Email");
    await expect(email).toHaveAttribute("aria-invalid", "true");
    const describedBy = await email.getAttribute("aria-describedby");
    const message = page.locator(`#${describedBy}`);
    await expect(message).toHaveText("Email invalide");
    await expect(message).toHaveAttribute("role", "alert");
  });

  test("signing up and signing in work with the keyboard alone", async ({ hosted, page }) => {
      const email = uniqueEmail("clavier");
    const password = "clavier-mdp-1";

    async function tabTo(name: string) {
      for (let i = 0; i < 25; i++) {
        await page.keyboard.press("Tab");
        const focused = await page.evaluate(() => {
          const el = document.activeElement as HTMLInputElement | null;
          if (!el) return "";
          return el.labels?.[0]?.textContent?.trim() || el.getAttribute("aria-label") || el.textContent?.trim() || "";
        });
        if (focused === name) return;
      }
      throw new Error(`"${name}" never received the focus`);
    }

    await page.goto(`${hosted.baseURL}/register`);
    await tabTo("J'accepte les Conditions d'utilisation et la Politique de confidentialité");
    await page.keyboard.press("Space");
    await tabTo("Nom complet");
    await page.keyboard.type("Cléo Clavier");
    await tabTo("Email");
    await page.keyboard.type(email);
    await tabTo("Mot de passe");
    await page.keyboard.type(password);
    await tabTo("Confirmer le mot de passe");
    await page.keyboard.type(password);
    await page.keyboard.press("Enter");
    await expect(page).toHaveURL(`${hosted.baseURL}/verify-email-pending`);

    await page.goto(await waitForMailLink(hosted, email, "/api/auth/verify-email?"));
    await expect(page).toHaveURL(`${hosted.baseURL}/setup`);
    await page.context().clearCookies();

    await page.goto(`${hosted.baseURL}/login`);
    await tabTo("Email");
    await page.keyboard.type(email);
    await tabTo("Mot de passe");
    await page.keyboard.type(password);
    await page.keyboard.press("Enter");
    await expect(page).toHaveURL(`${hosted.baseURL}/setup`);
  });
});
