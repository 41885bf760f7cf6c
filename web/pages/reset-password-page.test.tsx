import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import ResetPasswordPage from "./reset-password-page";
import { renderAt, stubAuthService, type Answer } from "./account/test-kit";
import { searchWithoutToken } from "./account/reset-token";

function open(path: string) {
  return renderAt(path, "/reset-password", <ResetPasswordPage />);
}

async function choose(password: string, confirm: string) {
  const user = userEvent.setup({ delay: null, advanceTimers: vi.advanceTimersByTime });
  if (password) await user.type(screen.getByLabelText("Nouveau mot de passe"), password);
  if (confirm) await user.type(screen.getByLabelText("Confirmer le mot de passe"), confirm);
  await user.click(screen.getByRole("button", { name: "Mettre à jour" }));
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("reset-password page", () => {
  it.each(["/reset-password", "/reset-password?token=", "/reset-password?autre=1"])(
    "%s: says the link is invalid and cannot submit",
    (path) => {
      stubAuthService();
      open(path);
      expect(screen.getByText("Lien invalide ou expiré.").closest('[role="alert"]')).not.toBeNull();
      expect(screen.getByRole("button", { name: "Mettre à jour" })).toBeDisabled();
    },
  );

  it("takes the token out of the address at once, keeps the rest, and still sends it", async () => {
    const service = stubAuthService();
    open("/reset-password?token=abc123&lang=fr#haut");
    expect(screen.getByTestId("location")).toHaveTextContent(/^\/reset-password\?lang=fr#haut$/);
    await choose("nouveau-mdp", "nouveau-mdp");
    expect(await screen.findByText("Mot de passe mis à jour. Redirection vers la connexion…")).toBeInTheDocument();
    expect(service.callsTo("/reset-password")[0]?.body).toEqual({ newPassword: "nouveau-mdp", token: "abc123" });
  });

  it("goes to the sign-in page 2.5 seconds after the update", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    stubAuthService();
    open("/reset-password?token=abc123");
    await choose("nouveau-mdp", "nouveau-mdp");
    await screen.findByText("Mot de passe mis à jour. Redirection vers la connexion…");
    act(() => vi.advanceTimersByTime(2400));
    expect(screen.getByTestId("location")).toHaveTextContent("/reset-password");
    act(() => vi.advanceTimersByTime(200));
    expect(screen.getByTestId("location")).toHaveTextContent(/^\/login$/);
  });

  it.each([
    { password: "court", confirm: "", messages: ["Au moins 8 caractères", "Confirmation requise"] },
    { password: "nouveau-mdp", confirm: "nouveau-mdx", messages: ["Les mots de passe ne correspondent pas"] },
  ])("checks the fields: $messages", async ({ password, confirm, messages }) => {
    const service = stubAuthService();
    open("/reset-password?token=abc123");
    await choose(password, confirm);
    for (const message of messages) expect(await screen.findByText(message)).toBeInTheDocument();
    expect(service.callsTo("/reset-password")).toHaveLength(0);
  });

  it.each<{ name: string; answer: Answer; shown: string }>([
    {
      name: "an answer with a message",
      answer: { status: 400, body: { code: "INVALID_TOKEN", message: "Ce lien a déjà servi." } },
      shown: "Ce lien a déjà servi.",
    },
    { name: "an answer without a message", answer: { status: 400, body: { code: "INVALID_TOKEN" } }, shown: "Lien expiré ou invalide." },
    { name: "a thrown failure", answer: "network-failure", shown: "Impossible de réinitialiser le mot de passe." },
  ])("shows $name", async ({ answer, shown }) => {
    stubAuthService({ "/reset-password": answer });
    open("/reset-password?token=abc123");
    await choose("nouveau-mdp", "nouveau-mdp");
    expect(await screen.findByText(shown)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Mettre à jour" })).toBeEnabled();
  });
});

describe("searchWithoutToken", () => {
  it.each([
    ["?token=a", ""],
    ["?token=a&x=1", "?x=1"],
    ["?x=1&token=a&y=2", "?x=1&y=2"],
    ["", ""],
  ])("%s gives %s", (search, expected) => {
    expect(searchWithoutToken(search)).toBe(expected);
  });
});
