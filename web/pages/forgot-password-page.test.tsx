import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import ForgotPasswordPage from "./forgot-password-page";
import { renderAt, stubAuthService, type Answer } from "./account/test-kit";

const NOTICE =
  "Si un compte existe avec cet email, un lien de réinitialisation vient d'y être envoyé. Vérifie ta boîte (et les spams).";

async function ask(email: string) {
  const user = userEvent.setup({ delay: null });
  await user.type(screen.getByLabelText("Email"), email);
  await user.click(screen.getByRole("button", { name: "Envoyer le lien" }));
  return user;
}

beforeEach(() => renderAt("/forgot-password", "/forgot-password", <ForgotPasswordPage />));
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("forgot-password page", () => {
  it("refuses an invalid address without calling the service", async () => {
    const service = stubAuthService();
    await ask("lea.exemple.ch");
    expect(await screen.findByText("Email invalide")).toBeInTheDocument();
    expect(service.calls).toHaveLength(0);
  });

  it("asks for the link, shows the same notice for any address, and brings the form back on request", async () => {
    const service = stubAuthService({ "/request-password-reset": { status: 200, body: { status: true } } });
    const user = await ask("lea@exemple.ch");
    expect(await screen.findByText(NOTICE)).toBeInTheDocument();
    expect(service.callsTo("/request-password-reset")[0]?.body).toEqual({
      email: "lea@exemple.ch",
      redirectTo: "/reset-password",
    });
    await user.click(screen.getByRole("button", { name: "Renvoyer à une autre adresse" }));
    expect(screen.getByLabelText("Email")).toHaveValue("");
    expect(screen.queryByText(NOTICE)).not.toBeInTheDocument();
  });

  it.each<{ name: string; answer: Answer; shown: string }>([
    {
      name: "an answer with a message",
      answer: { status: 429, body: { code: "TOO_MANY_REQUESTS", message: "Trop de demandes. Réessaie plus tard." } },
      shown: "Trop de demandes. Réessaie plus tard.",
    },
    { name: "an answer without a message", answer: { status: 500, body: { code: "X" } }, shown: "Erreur lors de l'envoi" },
    { name: "a thrown failure", answer: "network-failure", shown: "Erreur lors de l'envoi" },
  ])("shows $name and keeps the form", async ({ answer, shown }) => {
    stubAuthService({ "/request-password-reset": answer });
    await ask("lea@exemple.ch");
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(screen.queryByText(NOTICE)).not.toBeInTheDocument();
    expect(screen.getByLabelText("Email")).toHaveValue("lea@exemple.ch");
  });
});
