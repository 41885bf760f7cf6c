import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { resetSessionForTests } from "../app/session";
import RegisterPage from "./register-page";
import { PENDING_VERIFY_EMAIL_KEY } from "./account/pending-email";
import { renderAt, stubAuthService, type Answer } from "./account/test-kit";

function renderRegister() {
  return renderAt("/register", "/register", <RegisterPage />);
}

async function fill(values: { name?: string; email?: string; password?: string; confirm?: string; terms?: boolean }) {
  const user = userEvent.setup({ delay: null });
  if (values.name) await user.type(screen.getByLabelText("Nom complet"), values.name);
  if (values.email) await user.type(screen.getByLabelText("Email"), values.email);
  if (values.password) await user.type(screen.getByLabelText("Mot de passe"), values.password);
  if (values.confirm) await user.type(screen.getByLabelText("Confirmer le mot de passe"), values.confirm);
  if (values.terms) await user.click(screen.getByRole("checkbox"));
  return user;
}

const valid = { name: "Léa Martin", email: "lea@exemple.ch", password: "motdepasse1", confirm: "motdepasse1", terms: true };

beforeEach(() => {
  resetSessionForTests();
  window.sessionStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("sign-up page", () => {
  it("keeps both the submit and the Google button disabled until the terms box is ticked", async () => {
    stubAuthService();
    renderRegister();
    const submit = screen.getByRole("button", { name: "Créer mon compte" });
    const google = screen.getByRole("button", { name: "S'inscrire avec Google" });
    expect(submit).toBeDisabled();
    expect(google).toBeDisabled();
    const user = await fill({ terms: true });
    expect(submit).toBeEnabled();
    expect(google).toBeEnabled();
    await user.click(screen.getByRole("checkbox"));
    expect(submit).toBeDisabled();
  });

  it("shows each rule's message under its field and sends nothing", async () => {
    const service = stubAuthService();
    renderRegister();
    const user = await fill({ name: " A ", email: "lea@", password: "court", confirm: "autre", terms: true });
    await user.click(screen.getByRole("button", { name: "Créer mon compte" }));
    expect(await screen.findByText("Nom requis (min. 2 caractères)")).toBeInTheDocument();
    expect(screen.getByText("Email invalide")).toBeInTheDocument();
    expect(screen.getByText("Minimum 8 caractères")).toBeInTheDocument();
    const mismatch = screen.getByText("Les mots de passe ne correspondent pas");
    expect(screen.getByLabelText("Confirmer le mot de passe")).toHaveAttribute("aria-describedby", mismatch.id);
    expect(service.callsTo("/sign-up/email")).toHaveLength(0);
  });

  it("creates the account and waits for the confirmation with the address kept", async () => {
    const service = stubAuthService({ "/sign-up/email": { status: 200, body: { user: { id: 3 } } } });
    renderRegister();
    const user = await fill({ ...valid, name: "  Léa Martin " });
    await user.click(screen.getByRole("button", { name: "Créer mon compte" }));
    await waitFor(() => expect(screen.getByTestId("location")).toHaveTextContent("/verify-email-pending"));
    expect(service.callsTo("/sign-up/email")[0]?.body).toEqual({
      name: "Léa Martin",
      email: "lea@exemple.ch",
      password: "motdepasse1",
    });
    expect(window.sessionStorage.getItem(PENDING_VERIFY_EMAIL_KEY)).toBe("lea@exemple.ch");
  });

  it.each<{ name: string; answer: Answer; shown: string }>([
    {
      name: "an answer with a message",
      answer: { status: 422, body: { code: "USER_ALREADY_EXISTS", message: "Un compte existe déjà avec cet email." } },
      shown: "Un compte existe déjà avec cet email.",
    },
    { name: "an answer without a message", answer: { status: 500 }, shown: "Erreur lors de l'inscription" },
    { name: "a thrown failure", answer: "network-failure", shown: "Erreur lors de l'inscription" },
  ])("shows $name and stays on the page", async ({ answer, shown }) => {
    stubAuthService({ "/sign-up/email": answer });
    renderRegister();
    const user = await fill(valid);
    await user.click(screen.getByRole("button", { name: "Créer mon compte" }));
    // Inside a live region, so a screen reader announces it.
    expect((await screen.findByText(shown)).closest('[role="alert"]')).not.toBeNull();
    expect(screen.getByTestId("location")).toHaveTextContent("/register");
    expect(window.sessionStorage.getItem(PENDING_VERIFY_EMAIL_KEY)).toBeNull();
  });

  it("asks the provider to come back to the setup wizard, with its own fallback text", async () => {
    const service = stubAuthService({ "/sign-in/social": { status: 400, body: { code: "X" } } });
    renderRegister();
    const user = await fill({ terms: true });
    await user.click(screen.getByRole("button", { name: "S'inscrire avec Google" }));
    expect(await screen.findByText("Erreur lors de la connexion avec Google")).toBeInTheDocument();
    expect(service.callsTo("/sign-in/social")[0]?.body).toEqual({ provider: "google", callbackURL: "/setup" });
  });
});
