import { screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentToast, dismissToast } from "../components";
import type { Milestone } from "../records";
import MilestonesPage from "./milestones-page";
import { heldReply, renderPage, stubService, type Handler } from "./testing/stub-service";

// Page renders with the select and dialog primitives are slow on a shared machine.
vi.setConfig({ testTimeout: 30_000 });

function milestone(id: number, name: string, date: string, fields: Partial<Milestone> = {}): Milestone {
  return { id, name, date, description: null, color: "#2563eb", ...fields };
}

/** The milestones as the service keeps them. */
function service(list: Milestone[], overrides: Record<string, Handler> = {}) {
  const state = { list: [...list] };
  let nextId = 100;
  const handlers: Record<string, Handler> = {
    "GET /api/milestones": () => ({ status: 200, body: state.list }),
    "POST /api/milestones": ({ body }) => {
      const created = { id: nextId++, ...(body as Omit<Milestone, "id">) };
      state.list.push(created);
      return { status: 201, body: created };
    },
  };
  for (const m of list) {
    handlers[`PUT /api/milestones/${m.id}`] = ({ body }) => {
      state.list = state.list.map((x) => (x.id === m.id ? { ...x, ...(body as object) } : x));
      return { status: 200, body: {} };
    };
    handlers[`DELETE /api/milestones/${m.id}`] = () => {
      state.list = state.list.filter((x) => x.id !== m.id);
      return { status: 204 };
    };
  }
  return { ...stubService({ ...handlers, ...overrides }), state };
}

async function openPage() {
  const rendered = renderPage(<MilestonesPage />, "/jalons");
  await screen.findByRole("heading", { name: "Jalons du projet" });
  return rendered;
}

function timelineNames(): string[] {
  return screen.queryAllByRole("listitem").map((li) => li.getAttribute("aria-label") ?? "");
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  // Tuesday 10 March 2026, 09:00 in Switzerland.
  vi.setSystemTime(new Date("2026-03-10T08:00:00Z"));
  dismissToast();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("timeline", () => {
  it("sorts by date keeping the service's order within a day, and names the next milestone", async () => {
    service([
      milestone(1, "Soutenance", "2026-03-27", { color: "#dc2626", description: "Présentation devant les experts." }),
      milestone(2, "Analyse terminée", "2026-03-10"),
      milestone(3, "Revue A", "2026-03-12"),
      milestone(4, "Revue B", "2026-03-12"),
      milestone(5, "Lancement", "2026-03-02"),
    ]);
    await openPage();
    expect(timelineNames()).toEqual(["Lancement", "Analyse terminée", "Revue A", "Revue B", "Soutenance"]);
    expect(screen.getByTestId("figure-Total jalons")).toHaveTextContent("5");
    // Today's milestone began at 01:00 Swiss time; the next one is on the 12th.
    expect(screen.getByTestId("figure-Prochain jalon")).toHaveTextContent("Revue A");

    const card = screen.getByRole("listitem", { name: "Soutenance" });
    const badge = within(card).getByText("vendredi 27 mars 2026");
    // Alpha 15 in hexadecimal: 21/255.
    expect(badge).toHaveStyle({ color: "rgb(220, 38, 38)", backgroundColor: "rgba(220, 38, 38, 0.082)" });
    expect(within(card).getByText("Présentation devant les experts.")).toBeInTheDocument();
  });

  it("shows Aucun and the empty text without milestones", async () => {
    service([]);
    await openPage();
    expect(screen.getByTestId("figure-Total jalons")).toHaveTextContent("0");
    expect(screen.getByTestId("figure-Prochain jalon")).toHaveTextContent("Aucun");
    expect(
      screen.getByText("Aucun jalon pour le moment. Ajoutez votre premier jalon pour structurer le suivi du projet."),
    ).toBeInTheDocument();
  });
});

describe("dialog", () => {
  it("creates a milestone: validation messages, trimmed body, focus on the name, toast", async () => {
    const s = service([]);
    const { user } = await openPage();
    await user.click(screen.getByRole("button", { name: "Nouveau jalon" }));
    const dialog = await screen.findByRole("dialog", { name: "Nouveau jalon" });
    const name = within(dialog).getByLabelText("Nom du jalon");
    expect(name).toHaveFocus();
    expect(name).toHaveAttribute("placeholder", "Ex: Fin de l'analyse...");
    expect(within(dialog).getByLabelText("Date")).toHaveValue("2026-03-10");
    expect(within(dialog).getByRole("radio", { name: "Bleu" })).toHaveAttribute("aria-checked", "true");
    expect(within(dialog).getAllByRole("radio").map((r) => r.getAttribute("aria-label"))).toEqual([
      "Bleu",
      "Vert",
      "Rouge",
      "Ambre",
      "Violet",
      "Cyan",
    ]);

    await user.type(name, "A");
    await user.clear(within(dialog).getByLabelText("Date"));
    await user.click(within(dialog).getByRole("button", { name: "Créer le jalon" }));
    expect(await within(dialog).findByText("Le nom doit faire au moins 2 caractères.")).toBeInTheDocument();
    expect(within(dialog).getByText("La date est requise.")).toBeInTheDocument();
    expect(s.to("POST", "/api/milestones")).toHaveLength(0);

    await user.clear(name);
    await user.type(name, "  a");
    await user.type(within(dialog).getByLabelText("Date"), "2026-04-01");
    await user.type(within(dialog).getByLabelText("Description (optionnel)"), "   ");
    await user.click(within(dialog).getByRole("radio", { name: "Vert" }));
    await user.click(within(dialog).getByRole("button", { name: "Créer le jalon" }));

    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Jalon créé", description: "Le jalon a été ajouté au projet." }));
    expect(s.to("POST", "/api/milestones").map((r) => r.body)).toEqual([
      { name: "a", date: "2026-04-01", description: null, color: "#16a34a" },
    ]);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await screen.findByRole("heading", { name: "a" })).toBeInTheDocument();
  });

  it("a refused creation keeps the dialog and its values", async () => {
    service([], { "POST /api/milestones": () => ({ status: 500, body: { error: "Panne." } }) });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = await openPage();
    await user.click(screen.getByRole("button", { name: "Nouveau jalon" }));
    const dialog = await screen.findByRole("dialog", { name: "Nouveau jalon" });
    await user.type(within(dialog).getByLabelText("Nom du jalon"), "Fin de l'analyse");
    await user.type(within(dialog).getByLabelText("Description (optionnel)"), "Revue avec le formateur");
    await user.click(within(dialog).getByRole("radio", { name: "Violet" }));
    await user.click(within(dialog).getByRole("button", { name: "Créer le jalon" }));
    await waitFor(() =>
      expect(currentToast()).toMatchObject({ variant: "destructive", title: "Erreur", description: "Impossible de créer le jalon." }),
    );
    expect(screen.getByRole("dialog", { name: "Nouveau jalon" })).toBeInTheDocument();
    expect(within(dialog).getByLabelText("Nom du jalon")).toHaveValue("Fin de l'analyse");
    expect(within(dialog).getByLabelText("Description (optionnel)")).toHaveValue("Revue avec le formateur");
    expect(within(dialog).getByRole("radio", { name: "Violet" })).toHaveAttribute("aria-checked", "true");
  });

  it("edits with the stored values, and every opening starts afresh", async () => {
    const s = service([milestone(3, "Revue", "2026-03-12", { description: "Avec le chef", color: "#d97706" })]);
    const { user } = await openPage();
    const card = screen.getByRole("listitem", { name: "Revue" });

    await user.click(within(card).getByRole("button", { name: "Modifier" }));
    let dialog = await screen.findByRole("dialog", { name: "Modifier le jalon" });
    expect(within(dialog).getByLabelText("Nom du jalon")).toHaveValue("Revue");
    await user.type(within(dialog).getByLabelText("Nom du jalon"), " abandonnée");
    await user.click(within(dialog).getByRole("button", { name: "Annuler" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(s.to("PUT", "/api/milestones/3")).toHaveLength(0);

    await user.click(within(card).getByRole("button", { name: "Modifier" }));
    dialog = await screen.findByRole("dialog", { name: "Modifier le jalon" });
    expect(within(dialog).getByLabelText("Nom du jalon")).toHaveValue("Revue");
    expect(within(dialog).getByLabelText("Date")).toHaveValue("2026-03-12");
    expect(within(dialog).getByLabelText("Description (optionnel)")).toHaveValue("Avec le chef");
    expect(within(dialog).getByRole("radio", { name: "Ambre" })).toHaveAttribute("aria-checked", "true");
    await user.clear(within(dialog).getByLabelText("Description (optionnel)"));
    await user.click(within(dialog).getByRole("button", { name: "Enregistrer" }));
    await waitFor(() =>
      expect(currentToast()).toMatchObject({ title: "Jalon modifié", description: "Les modifications ont été enregistrées." }),
    );
    expect(s.to("PUT", "/api/milestones/3").map((r) => r.body)).toEqual([
      { name: "Revue", date: "2026-03-12", description: null, color: "#d97706" },
    ]);

    // A new milestone after an edit starts from the defaults.
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await user.click(screen.getByRole("button", { name: "Nouveau jalon" }));
    dialog = await screen.findByRole("dialog", { name: "Nouveau jalon" });
    expect(within(dialog).getByLabelText("Nom du jalon")).toHaveValue("");
    expect(within(dialog).getByRole("radio", { name: "Bleu" })).toHaveAttribute("aria-checked", "true");
  });

  it("a refused update keeps the dialog open", async () => {
    service([milestone(3, "Revue", "2026-03-12")], { "PUT /api/milestones/3": () => ({ status: 400, body: { error: "Non." } }) });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = await openPage();
    await user.click(within(screen.getByRole("listitem", { name: "Revue" })).getByRole("button", { name: "Modifier" }));
    const dialog = await screen.findByRole("dialog", { name: "Modifier le jalon" });
    await user.type(within(dialog).getByLabelText("Nom du jalon"), " finale");
    await user.click(within(dialog).getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(currentToast()?.description).toBe("Impossible de modifier le jalon."));
    expect(within(dialog).getByLabelText("Nom du jalon")).toHaveValue("Revue finale");
  });
});

describe("deletion", () => {
  it("asks first; nothing is sent when cancelled; Supprimer waits for the answer", async () => {
    const held = heldReply();
    const s = service([milestone(3, "Revue", "2026-03-12"), milestone(4, "Soutenance", "2026-03-27")], {
      "DELETE /api/milestones/3": () => held.reply,
    });
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { user } = await openPage();
    const remove = within(screen.getByRole("listitem", { name: "Revue" })).getByRole("button", { name: "Supprimer" });

    await user.click(remove);
    expect(confirm).toHaveBeenLastCalledWith('Supprimer le jalon "Revue" ?');
    expect(s.to("DELETE", "/api/milestones/3")).toHaveLength(0);

    await user.click(remove);
    await waitFor(() => expect(remove).toBeDisabled());
    s.state.list = s.state.list.filter((m) => m.id !== 3);
    held.release({ status: 204 });
    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Jalon supprimé", description: "Le jalon a été retiré du projet." }));
    await waitFor(() => expect(timelineNames()).toEqual(["Soutenance"]));
    expect(s.to("DELETE", "/api/milestones/3")).toHaveLength(1);
  });

  it("a refused deletion toasts the error", async () => {
    service([milestone(3, "Revue", "2026-03-12")], { "DELETE /api/milestones/3": () => ({ status: 500 }) });
    vi.spyOn(window, "confirm").mockReturnValue(true);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = await openPage();
    await user.click(within(screen.getByRole("listitem", { name: "Revue" })).getByRole("button", { name: "Supprimer" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Erreur", description: "Impossible de supprimer le jalon." }));
    expect(timelineNames()).toEqual(["Revue"]);
  });
});
