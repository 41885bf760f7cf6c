import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { resetSessionForTests } from "../app/session";
import LoginPage from "./login-page";
import { PENDING_VERIFY_EMAIL_KEY } from "./account/pending-email";
import { renderAt, stubAuthService, type Answer } from "./account/test-kit";

function renderLogin() {
  return renderAt("/login", "/login", <LoginPage />);
}

async function fillAndSubmit(email: string, password: string) {
  const user = userEvent.setup({ delay: null });
  await user.type(screen.getByLabelText("Email"), email);
  if (password) await user.type(screen.getByLabelText("Mot de passe"), password);
  await user.click(screen.getByRole("button", { name: "Se connecter" }));
  return user;
}

beforeEach(() => {
  resetSessionForTests();
  window.sessionStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("sign-in page", () => {
  it("checks the fields before calling the service", async () => {
    const service = stubAuthService();
    renderLogin();
    await fillAndSubmit("pas-une-adresse", "");
    expect(await screen.findByText("Email invalide")).toBeInTheDocument();
    expect(screen.getByText("Mot de passe requis")).toBeInTheDocument();
    expect(screen.getByLabelText("Email")).toHaveAttribute("aria-invalid", "true");
    expect(service.callsTo("/sign-in/email")).toHaveLength(0);
  });

  it("sends the trimmed address and goes to the dashboard on success", async () => {
    const service = stubAuthService({ "/sign-in/email": { status: 200, body: { user: { id: 1 } } } });
    renderLogin();
    await fillAndSubmit("  lea@exemple.ch ", "secret-123");
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent("/dashboard"));
    expect(service.callsTo("/sign-in/email")[0]?.body).toEqual({ email: "lea@exemple.ch", password: "secret-123" });
  });

  it("hands an unconfirmed address to the verification page", async () => {
    stubAuthService({
      "/sign-in/email": { status: 403, body: { code: "EMAIL_NOT_VERIFIED", message: "Email non vérifié" } },
    });
    renderLogin();
    await fillAndSubmit("lea@exemple.ch", "secret-123");
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent("/verify-email-pending"));
    expect(window.sessionStorage.getItem(PENDING_VERIFY_EMAIL_KEY)).toBe("lea@exemple.ch");
  });

  it.each<{ name: string; answer: Answer; shown: string }>([
    {
      name: "an answer with a message",
      answer: { status: 401, body: { code: "INVALID_EMAIL_OR_PASSWORD", message: "Email ou mot de passe incorrect" } },
      shown: "Email ou mot de passe incorrect",
    },
    { name: "an answer without a message", answer: { status: 500 }, shown: "Erreur de connexion" },
    { name: "a thrown failure", answer: "network-failure", shown: "Erreur de connexion" },
  ])("shows $name in the error box", async ({ answer, shown }) => {
    stubAuthService({ "/sign-in/email": answer });
    renderLogin();
    await fillAndSubmit("lea@exemple.ch", "mauvais");
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(screen.getByTestId("location")).toHaveTextContent("/login");
    expect(window.sessionStorage.getItem(PENDING_VERIFY_EMAIL_KEY)).toBeNull();
  });

  it("keeps the Google button disabled until the terms are accepted, but not the e-mail form", async () => {
    stubAuthService();
    const user = userEvent.setup({ delay: null });
    renderLogin();
    const google = screen.getByRole("button", { name: "Continuer avec Google" });
    expect(google).toBeDisabled();
    expect(screen.getByRole("button", { name: "Se connecter" })).toBeEnabled();
    await user.click(screen.getByRole("checkbox", { name: /J'accepte les Conditions d'utilisation et la Politique de confidentialité/ }));
    expect(google).toBeEnabled();
  });

  it.each<{ name: string; answer: Answer; shown: string }>([
    {
      name: "the service's message",
      answer: { status: 400, body: { code: "PROVIDER_NOT_FOUND", message: "Connexion Google non disponible." } },
      shown: "Connexion Google non disponible.",
    },
    { name: "the fallback without a message", answer: { status: 400, body: {} }, shown: "Erreur lors de la connexion Google" },
    { name: "the fallback on a thrown failure", answer: "network-failure", shown: "Erreur lors de la connexion Google" },
  ])("Google sign-in failure shows $name", async ({ answer, shown }) => {
    const service = stubAuthService({ "/sign-in/social": answer });
    const user = userEvent.setup({ delay: null });
    renderLogin();
    await user.click(screen.getByRole("checkbox"));
    await user.click(screen.getByRole("button", { name: "Continuer avec Google" }));
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(service.callsTo("/sign-in/social")[0]?.body).toEqual({ provider: "google", callbackURL: "/dashboard" });
  });

  it("explains a confirmation link that no longer works, and takes the marker out of the address", async () => {
    stubAuthService();
    renderAt("/login?error=lien-invalide", "/login", <LoginPage />);
    expect(screen.getByRole("alert")).toHaveTextContent(
      "Ce lien de confirmation est invalide ou a expiré. Connectez-vous pour en recevoir un nouveau.",
    );
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent(/^\/login$/));
  });

  it("opens the legal pages from the terms box in a new tab", () => {
    stubAuthService();
    renderLogin();
    const consent = screen.getByRole("checkbox").closest("div")!;
    const links = Array.from(consent.querySelectorAll("a"));
    expect(links.map((a) => [a.textContent, a.getAttribute("href"), a.getAttribute("target")])).toEqual([
      ["Conditions d'utilisation", "/terms", "_blank"],
      ["Politique de confidentialité", "/privacy", "_blank"],
    ]);
  });
});
