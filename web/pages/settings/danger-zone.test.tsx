import { configure, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AUTH_EXPIRED_EVENT } from "../../api/request";
import { DESKTOP_BRIDGE_KEY } from "../../app/desktop";
import { currentToast, dismissToast } from "../../components";
import { leavePage } from "./danger-zone";
import { pageAsksBeforeLeaving, renderSettingsPage, storedSettings, type Reply } from "./test-kit";

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
  delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY];
});

function watchDepartures() {
  return {
    toLogin: vi.spyOn(leavePage, "toLogin").mockImplementation(() => {}),
    reload: vi.spyOn(leavePage, "reload").mockImplementation(() => {}),
  };
}

type User = Awaited<ReturnType<typeof renderSettingsPage>>["user"];

async function openDialog(replies: Record<string, Reply> = {}, before?: (user: User) => Promise<void>) {
  const page = await renderSettingsPage(storedSettings(), replies);
  await before?.(page.user);
  const zone = screen.getByRole("region", { name: "Zone de danger" });
  expect(
    within(zone).getByText(
      "La suppression de votre compte est irréversible. Toutes vos données (tâches, journal, documents, paramètres) seront définitivement effacées.",
    ),
  ).toBeInTheDocument();
  await page.user.click(within(zone).getByRole("button", { name: "Supprimer mon compte" }));
  const dialog = await screen.findByRole("dialog", { name: "Supprimer définitivement votre compte ?" });
  return { ...page, dialog, input: within(dialog).getByRole("textbox", { name: "Tapez SUPPRIMER pour confirmer" }) };
}

const confirmButton = () => screen.getByRole("button", { name: "Supprimer définitivement" });

describe("account deletion dialog", () => {
  it("shows the warning and enables the deletion only for the exact word", async () => {
    const { user, dialog, input } = await openDialog();
    expect(within(dialog).getByText("Cette action est irréversible. Toutes vos données seront supprimées :")).toBeInTheDocument();
    expect(
      within(dialog).getByText("Tâches, journal de bord, documents, paramètres, critères d'évaluation, risques, jalons..."),
    ).toHaveClass("text-destructive");
    expect(dialog).toHaveTextContent("Tapez SUPPRIMER pour confirmer :");
    expect(input).toHaveAttribute("placeholder", "SUPPRIMER");
    expect(input).toHaveAttribute("autocomplete", "off");

    for (const typed of ["", "supprimer", "Supprimer", "SUPPRIME", "SUPPRIMER ", " SUPPRIMER"]) {
      await user.clear(input);
      if (typed) await user.type(input, typed);
      expect(confirmButton(), JSON.stringify(typed)).toBeDisabled();
    }
    await user.clear(input);
    await user.type(input, "SUPPRIMER");
    expect(confirmButton()).toBeEnabled();
  });

  it("Annuler closes the dialog, empties the field and sends nothing", async () => {
    const { user, service, input } = await openDialog();
    await user.type(input, "SUPPRIMER");
    await user.click(screen.getByRole("button", { name: "Annuler" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    await user.click(screen.getByRole("button", { name: "Supprimer mon compte" }));
    expect(await screen.findByRole("textbox", { name: "Tapez SUPPRIMER pour confirmer" })).toHaveValue("");
    expect(service.to("DELETE", "/api/account")).toEqual([]);
  });

  it.each([
    {
      name: "success in a browser: signs out and replaces the page with /login",
      desktop: false,
      reply: { status: 200, body: { success: true } } as Reply,
      signOut: 1,
      left: "toLogin",
    },
    {
      name: "success in the desktop shell: reloads without signing out",
      desktop: true,
      reply: { status: 200, body: { success: true } } as Reply,
      signOut: 0,
      left: "reload",
    },
    {
      name: "401: signs out and goes to /login",
      desktop: false,
      reply: { status: 401, body: { error: "Non authentifié." } } as Reply,
      signOut: 1,
      left: "toLogin",
    },
    {
      name: "401 in the desktop shell: also /login, the session is gone",
      desktop: true,
      reply: { status: 401, body: { error: "Non authentifié." } } as Reply,
      signOut: 1,
      left: "toLogin",
    },
  ])("$name", async ({ desktop, reply, signOut, left }) => {
    if (desktop) (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] = { invoke: () => Promise.resolve(null) };
    const departures = watchDepartures();
    const expired = vi.fn();
    window.addEventListener(AUTH_EXPIRED_EVENT, expired);
    // Unsaved changes must not hold the user back once the deletion went through.
    const { user, service, input } = await openDialog({ "DELETE /api/account": reply }, (u) =>
      u.type(screen.getByLabelText("Expert 2"), "Anne"),
    );
    await user.type(input, "SUPPRIMER");
    expect(pageAsksBeforeLeaving()).toBe(true);
    await user.click(confirmButton());

    await waitFor(() => expect(departures[left as "toLogin" | "reload"]).toHaveBeenCalledTimes(1));
    window.removeEventListener(AUTH_EXPIRED_EVENT, expired);
    expect(departures[left === "toLogin" ? "reload" : "toLogin"]).not.toHaveBeenCalled();
    expect(service.to("DELETE", "/api/account")).toHaveLength(1);
    expect(service.to("POST", "/api/auth/sign-out")).toHaveLength(signOut);
    expect(pageAsksBeforeLeaving()).toBe(false);
    expect(expired).toHaveBeenCalledTimes(reply !== "network-failure" && reply.status === 401 ? 1 : 0);
    expect(currentToast()).toBeNull();
    // The dialog stays busy while the page goes away.
    expect(confirmButton()).toBeDisabled();
  });

  it("goes to /login after a 401 even when signing out fails", async () => {
    const departures = watchDepartures();
    const { user, input } = await openDialog({
      "DELETE /api/account": { status: 401, body: { error: "Non authentifié." } },
      "POST /api/auth/sign-out": "network-failure",
    });
    await user.type(input, "SUPPRIMER");
    await user.click(confirmButton());
    await waitFor(() => expect(departures.toLogin).toHaveBeenCalledTimes(1));
  });

  it.each([
    ["a server fault", { status: 500, body: { error: "Erreur interne" } } as Reply],
    ["a lost connection", "network-failure" as Reply],
  ])("on %s: toast, nothing left, the dialog can try again", async (_case, reply) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const departures = watchDepartures();
    const { user, service, input, dialog } = await openDialog({ "DELETE /api/account": reply });
    await user.type(input, "SUPPRIMER");
    await user.click(confirmButton());

    await waitFor(() => expect(currentToast()?.title).toBe("Erreur"));
    expect(currentToast()?.variant).toBe("destructive");
    expect(currentToast()?.description).toBe("Impossible de supprimer le compte. Veuillez réessayer.");
    expect(logged).toHaveBeenCalled();
    expect(dialog).toBeInTheDocument();
    expect(input).toHaveValue("SUPPRIMER");
    await waitFor(() => expect(confirmButton()).toBeEnabled());
    expect(departures.toLogin).not.toHaveBeenCalled();
    expect(departures.reload).not.toHaveBeenCalled();
    expect(service.to("POST", "/api/auth/sign-out")).toEqual([]);
  });
});
