import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import VerifyEmailPendingPage from "./verify-email-pending-page";
import { PENDING_VERIFY_EMAIL_KEY } from "./account/pending-email";
import { resendErrorText } from "./account/messages";
import { renderAt, stubAuthService, type Answer } from "./account/test-kit";

function open() {
  return renderAt("/verify-email-pending", "/verify-email-pending", <VerifyEmailPendingPage />);
}

const RESEND = "Renvoyer l'email de vérification";

beforeEach(() => window.sessionStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("verification-pending page", () => {
  it("names the waiting address", () => {
    stubAuthService();
    window.sessionStorage.setItem(PENDING_VERIFY_EMAIL_KEY, "lea@exemple.ch");
    open();
    const text = screen.getByText(/Un lien de confirmation a été envoyé à/);
    expect(text).toHaveTextContent("Un lien de confirmation a été envoyé à lea@exemple.ch. Clique dessus pour activer ton compte.");
    expect(screen.getByText("lea@exemple.ch").tagName).toBe("STRONG");
  });

  it("without an address, says so and cannot resend", () => {
    const service = stubAuthService();
    open();
    expect(screen.getByText(/Un lien de confirmation/)).toHaveTextContent(
      "Un lien de confirmation a été envoyé à ton adresse. Clique dessus pour activer ton compte.",
    );
    expect(screen.getByRole("button", { name: RESEND })).toBeDisabled();
    expect(service.calls).toHaveLength(0);
  });

  it("resends, confirms in a blue box, and counts down 60 seconds before the next try", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const service = stubAuthService();
    window.sessionStorage.setItem(PENDING_VERIFY_EMAIL_KEY, "lea@exemple.ch");
    open();
    const user = userEvent.setup({ delay: null, advanceTimers: vi.advanceTimersByTime });
    await user.click(screen.getByRole("button", { name: RESEND }));
    expect(await screen.findByText("Un nouvel email vient d'être envoyé.")).toBeInTheDocument();
    expect(service.callsTo("/send-verification-email")[0]?.body).toEqual({
      email: "lea@exemple.ch",
      callbackURL: "/dashboard",
    });
    const button = screen.getByRole("button", { name: /Renvoyer dans/ });
    expect(button).toHaveTextContent("Renvoyer dans 60s");
    expect(button).toBeDisabled();
    for (let s = 0; s < 3; s++) await act(async () => vi.advanceTimersByTime(1000));
    expect(button).toHaveTextContent("Renvoyer dans 57s");
    for (let s = 0; s < 56; s++) await act(async () => vi.advanceTimersByTime(1000));
    expect(button).toHaveTextContent("Renvoyer dans 1s");
    expect(button).toBeDisabled();
    await act(async () => vi.advanceTimersByTime(1000));
    expect(screen.getByRole("button", { name: RESEND })).toBeEnabled();
  });

  it.each<{ name: string; answer: Answer; shown: string }>([
    {
      name: "the service's message",
      answer: { status: 429, body: { code: "TOO_MANY_REQUESTS", message: "Attends une minute avant de redemander." } },
      shown: "Attends une minute avant de redemander.",
    },
    { name: "the fallback for a bare answer", answer: { status: 500 }, shown: "Impossible de renvoyer l'email." },
    { name: "the fallback for a thrown failure", answer: "network-failure", shown: "Impossible de renvoyer l'email." },
  ])("a failed resend shows $name in a red box without a cooldown", async ({ answer, shown }) => {
    stubAuthService({ "/send-verification-email": answer });
    window.sessionStorage.setItem(PENDING_VERIFY_EMAIL_KEY, "lea@exemple.ch");
    open();
    const user = userEvent.setup({ delay: null });
    await user.click(screen.getByRole("button", { name: RESEND }));
    expect((await screen.findByText(shown)).closest('[role="alert"]')).not.toBeNull();
    expect(screen.getByRole("button", { name: RESEND })).toBeEnabled();
    expect(screen.queryByText("Un nouvel email vient d'être envoyé.")).not.toBeInTheDocument();
  });
});

describe("resendErrorText", () => {
  it.each<[unknown, string]>([
    ["Trop tôt", "Trop tôt"],
    ["   ", "Impossible de renvoyer l'email."],
    [{ message: "Message du service" , error: "ignoré" }, "Message du service"],
    [{ message: " ", error: "Texte d'erreur" }, "Texte d'erreur"],
    [{ status: 500 }, "Impossible de renvoyer l'email."],
    [null, "Impossible de renvoyer l'email."],
  ])("%j gives %s", (error, expected) => {
    expect(resendErrorText(error)).toBe(expected);
  });
});
