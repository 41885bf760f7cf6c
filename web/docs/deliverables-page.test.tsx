import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentToast, dismissToast } from "../components";
import type { ChecklistItem, Document } from "../records";
import DeliverablesPage from "./deliverables-page";
import { heldReply, renderPage, stubService, type Handler, type Reply } from "./testing/stub-service";

// Page renders with the select and dialog primitives are slow on a shared machine.
vi.setConfig({ testTimeout: 30_000 });

function item(id: number, label: string, fields: Partial<ChecklistItem> = {}): ChecklistItem {
  return { id, label, description: null, status: "todo", isDone: false, plannedDate: null, actualDate: null, ...fields };
}

function doc(id: number, title: string, fields: Partial<Document> = {}): Document {
  return { id, title, type: "rapport", status: "draft", updatedAt: "2026-03-05T09:15:00", ...fields };
}

/** The checklist and documents as the service keeps them; PATCH and POST change them. */
function service(items: ChecklistItem[], documents: Document[] = [], overrides: Record<string, Handler> = {}) {
  const state = { items: items.map((i) => ({ ...i })), documents: [...documents] };
  const handlers: Record<string, Handler> = {
    "GET /api/checklist": () => ({ status: 200, body: state.items }),
    "GET /api/documents": () => ({ status: 200, body: state.documents }),
    "POST /api/documents": ({ body }) => {
      const created = doc(100 + state.documents.length, (body as { title: string }).title.trim(), {
        type: (body as { type: Document["type"] }).type,
      });
      state.documents.push(created);
      return { status: 201, body: created };
    },
  };
  for (const i of state.items) {
    handlers[`PATCH /api/checklist/${i.id}`] = ({ body }) => {
      Object.assign(i, body);
      return { status: 200, body: i };
    };
  }
  for (const d of state.documents) {
    handlers[`DELETE /api/documents/${d.id}`] = () => {
      state.documents = state.documents.filter((x) => x.id !== d.id);
      return { status: 204 };
    };
  }
  const stub = stubService({ ...handlers, ...overrides });
  return { ...stub, state };
}

function row(label: string): HTMLElement {
  return screen.getByRole("listitem", { name: label });
}

function statusOf(label: string): string | null {
  return within(row(label)).getByTestId("deliverable-status").textContent;
}

async function openPage() {
  const rendered = renderPage(<DeliverablesPage />, "/livrables");
  await screen.findByRole("heading", { name: "Livrables TPI" });
  return rendered;
}

beforeEach(() => {
  // Only the clock is fixed: timers and promises run as usual.
  vi.useFakeTimers({ toFake: ["Date"] });
  // 10 March 2026, 09:00 in Switzerland.
  vi.setSystemTime(new Date("2026-03-10T08:00:00Z"));
  dismissToast();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("figures and rows", () => {
  it("counts 3 of 7 validated as 43 %, shows the badges, lateness and date lines", async () => {
    service([
      item(1, "Cahier des charges signé", { status: "validated", isDone: true, plannedDate: "2026-03-02", actualDate: "2026-03-03" }),
      item(2, "Planification initiale", { status: "validated", isDone: true }),
      item(3, "Journal de travail", { status: "validated", isDone: true }),
      item(4, "Rapport de projet (dossier)", { status: "ready", plannedDate: "2026-03-09", description: "Le dossier complet." }),
      item(5, "Résumé du TPI", { status: "in_progress", plannedDate: "2026-03-10" }),
      item(6, "Code source / réalisation", { plannedDate: "2026-03-11" }),
      item(7, "Présentation", { status: "archived" as never }),
    ]);
    await openPage();

    expect(screen.getByLabelText("Total : 7")).toBeInTheDocument();
    expect(screen.getByLabelText("Validés : 3")).toBeInTheDocument();
    expect(screen.getByText("43% du total")).toBeInTheDocument();
    expect(screen.getByLabelText("Prêts : 1")).toBeInTheDocument();
    expect(screen.getByLabelText("En cours : 1")).toBeInTheDocument();
    expect(screen.getByTestId("deliverables-percent")).toHaveTextContent("43%");
    expect(screen.getByRole("progressbar", { name: "Progression globale des livrables" })).toHaveAttribute("aria-valuenow", "43");

    // Rows in the service's order.
    const labels = within(screen.getByRole("list", { name: "Livrables" }))
      .getAllByRole("listitem")
      .map((li) => li.getAttribute("aria-labelledby") && li.querySelector(`[id="${li.getAttribute("aria-labelledby")}"]`)?.textContent);
    expect(labels).toEqual([
      "Cahier des charges signé",
      "Planification initiale",
      "Journal de travail",
      "Rapport de projet (dossier)",
      "Résumé du TPI",
      "Code source / réalisation",
      "Présentation",
    ]);

    const validated = row("Cahier des charges signé");
    expect(within(validated).getByText("Cahier des charges signé")).toHaveClass("line-through");
    expect(statusOf("Cahier des charges signé")).toBe("Validé");
    expect(within(validated).getByText("Prévu : 2 mars 2026")).toBeInTheDocument();
    expect(within(validated).getByText("Réalisé : 3 mars 2026")).toBeInTheDocument();
    expect(within(validated).queryByText("En retard")).toBeNull();

    expect(within(row("Rapport de projet (dossier)")).getByText("En retard")).toBeInTheDocument();
    expect(within(row("Rapport de projet (dossier)")).getByText("Le dossier complet.")).toBeInTheDocument();
    // Planned today: at 09:00 the day has begun in UTC.
    expect(within(row("Résumé du TPI")).getByText("En retard")).toBeInTheDocument();
    expect(within(row("Code source / réalisation")).queryByText("En retard")).toBeNull();
    expect(within(row("Code source / réalisation")).queryByText(/^Réalisé/)).toBeNull();
    // An unknown status reads as "À faire".
    expect(statusOf("Présentation")).toBe("À faire");
    expect(within(row("Présentation")).getByRole("combobox", { name: "Statut" })).toHaveTextContent("À faire");
    expect(within(row("Présentation")).getByLabelText("Date prévue")).toHaveValue("");
  });

  it("shows zeros without deliverables", async () => {
    service([]);
    await openPage();
    expect(screen.getByLabelText("Total : 0")).toBeInTheDocument();
    expect(screen.getByText("0% du total")).toBeInTheDocument();
    expect(screen.getByTestId("deliverables-percent")).toHaveTextContent("0%");
  });

  it.each([
    ["the checklist", { "GET /api/checklist": () => ({ status: 500, body: { error: "Panne." } }) }],
    ["the documents", { "GET /api/documents": () => ({ status: 500, body: { error: "Panne." } }) }],
  ])("shows the loading error instead of the content when %s cannot be read", async (_name, overrides) => {
    service([item(1, "Présentation")], [], overrides);
    await openPage();
    expect(await screen.findByText("Erreur lors du chargement des livrables.")).toBeInTheDocument();
    expect(screen.queryByText("Documents et livrables")).toBeNull();
  });
});

describe("status changes", () => {
  it("the button of a validated deliverable sends todo with isDone false; the select sends its choice", async () => {
    const s = service([item(1, "Présentation", { status: "validated", isDone: true }), item(2, "Résumé du TPI")]);
    const { user } = await openPage();

    await user.click(within(row("Présentation")).getByRole("button", { name: "Changer le statut de Présentation" }));
    await waitFor(() => expect(statusOf("Présentation")).toBe("À faire"));
    expect(s.to("PATCH", "/api/checklist/1").map((r) => r.body)).toEqual([{ status: "todo", isDone: false }]);

    await user.click(within(row("Résumé du TPI")).getByRole("combobox", { name: "Statut" }));
    await user.click(await screen.findByRole("option", { name: "Validé" }));
    await waitFor(() => expect(within(row("Résumé du TPI")).getByText("Résumé du TPI")).toHaveClass("line-through"));
    expect(s.to("PATCH", "/api/checklist/2").map((r) => r.body)).toEqual([{ status: "validated", isDone: true }]);
  });

  it("quick clicks step through the cycle, one write after another", async () => {
    const first = heldReply();
    let calls = 0;
    const s = service([item(1, "Présentation")], [], {
      "PATCH /api/checklist/1": ({ body }) => {
        calls += 1;
        Object.assign(s.state.items[0]!, body);
        return calls === 1 ? first.reply : { status: 200, body: s.state.items[0] };
      },
    });
    const { user } = await openPage();
    const button = within(row("Présentation")).getByRole("button", { name: "Changer le statut de Présentation" });
    await user.click(button);
    await user.click(button);
    // The second write waits for the first answer.
    expect(s.to("PATCH", "/api/checklist/1")).toHaveLength(1);
    await act(async () => first.release({ status: 200, body: {} }));
    await waitFor(() => expect(statusOf("Présentation")).toBe("Prêt"));
    expect(s.to("PATCH", "/api/checklist/1").map((r) => r.body)).toEqual([
      { status: "in_progress", isDone: false },
      { status: "ready", isDone: false },
    ]);
  });

  it("a refused change toasts the error and the row keeps the stored status", async () => {
    service([item(1, "Présentation")], [], {
      "PATCH /api/checklist/1": () => ({ status: 500, body: { error: "Panne." } }),
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = await openPage();
    await user.click(within(row("Présentation")).getByRole("button", { name: "Changer le statut de Présentation" }));
    await waitFor(() =>
      expect(currentToast()).toMatchObject({ variant: "destructive", title: "Erreur", description: "Impossible de mettre à jour le livrable." }),
    );
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(statusOf("Présentation")).toBe("À faire");
  });
});

describe("date fields", () => {
  it("sends a date only once its year is complete, and keeps what is typed until the list is read again", async () => {
    const held = heldReply();
    let calls = 0;
    const s = service([item(1, "Rapport de projet (dossier)", { plannedDate: "2026-03-20" })], [], {
      "PATCH /api/checklist/1": ({ body }) => {
        calls += 1;
        Object.assign(s.state.items[0]!, body);
        return calls === 1 ? held.reply : { status: 200, body: s.state.items[0] };
      },
    });
    await openPage();
    const field = within(row("Rapport de projet (dossier)")).getByLabelText("Date prévue");
    const readsBefore = s.to("GET", "/api/checklist").length;

    // What the browser reports while "2026" is typed into the year of 05.03.
    for (const value of ["0002-03-05", "0020-03-05", "0202-03-05", "2026-03-05"]) {
      fireEvent.change(field, { target: { value } });
      expect(field).toHaveValue(value);
    }
    await waitFor(() => expect(s.to("PATCH", "/api/checklist/1")).toHaveLength(1));
    expect(s.to("PATCH", "/api/checklist/1")[0]!.body).toEqual({ plannedDate: "2026-03-05" });

    // A second date while the first write is unanswered: it waits, and the field shows it.
    fireEvent.change(field, { target: { value: "2026-03-06" } });
    expect(field).toHaveValue("2026-03-06");
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(s.to("PATCH", "/api/checklist/1")).toHaveLength(1);

    await act(async () => held.release({ status: 200, body: {} }));
    await waitFor(() => expect(s.to("PATCH", "/api/checklist/1")).toHaveLength(2));
    expect(s.to("PATCH", "/api/checklist/1")[1]!.body).toEqual({ plannedDate: "2026-03-06" });
    await waitFor(() => expect(within(row("Rapport de projet (dossier)")).getByText("Prévu : 6 mars 2026")).toBeInTheDocument());
    expect(field).toHaveValue("2026-03-06");
    // The list is read again once, after the last write.
    expect(s.to("GET", "/api/checklist").length - readsBefore).toBe(1);
    expect(s.state.items[0]!.plannedDate).toBe("2026-03-06");
  });

  it("an emptied field sends null; a half-cleared one sends nothing and shows the stored date when left", async () => {
    const s = service([item(1, "Présentation", { plannedDate: "2026-03-20", actualDate: "2026-03-21" })]);
    await openPage();
    const planned = within(row("Présentation")).getByLabelText("Date prévue");
    const actual = within(row("Présentation")).getByLabelText("Date réelle");

    fireEvent.change(planned, { target: { value: "" } });
    await waitFor(() => expect(within(row("Présentation")).queryByText(/^Prévu/)).toBeNull());
    expect(s.to("PATCH", "/api/checklist/1").map((r) => r.body)).toEqual([{ plannedDate: null }]);

    // A field with some of its parts cleared reports "" with badInput.
    Object.defineProperty(actual, "validity", { configurable: true, value: { badInput: true } });
    fireEvent.change(actual, { target: { value: "" } });
    expect(actual).toHaveValue("");
    fireEvent.blur(actual);
    expect(actual).toHaveValue("2026-03-21");
    // A year below 1900 left in the field is not sent either.
    Object.defineProperty(actual, "validity", { configurable: true, value: { badInput: false } });
    fireEvent.change(actual, { target: { value: "0019-03-21" } });
    fireEvent.blur(actual);
    expect(actual).toHaveValue("2026-03-21");
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(s.to("PATCH", "/api/checklist/1")).toHaveLength(1);
  });

  it("an actual date removes the lateness", async () => {
    const s = service([item(1, "Présentation", { plannedDate: "2026-03-09" })]);
    await openPage();
    expect(within(row("Présentation")).getByText("En retard")).toBeInTheDocument();
    fireEvent.change(within(row("Présentation")).getByLabelText("Date réelle"), { target: { value: "2026-03-10" } });
    await waitFor(() => expect(within(row("Présentation")).queryByText("En retard")).toBeNull());
    expect(within(row("Présentation")).getByText("Réalisé : 10 mars 2026")).toBeInTheDocument();
    expect(s.to("PATCH", "/api/checklist/1").map((r) => r.body)).toEqual([{ actualDate: "2026-03-10" }]);
  });

  it("after a refused date the field shows the stored date again", async () => {
    service([item(1, "Présentation", { plannedDate: "2026-03-20" })], [], {
      "PATCH /api/checklist/1": () => ({ status: 400, body: { error: "Date invalide." } }),
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await openPage();
    const planned = within(row("Présentation")).getByLabelText("Date prévue");
    fireEvent.change(planned, { target: { value: "2026-04-01" } });
    await waitFor(() => expect(currentToast()?.description).toBe("Impossible de mettre à jour le livrable."));
    await waitFor(() => expect(planned).toHaveValue("2026-03-20"));
  });
});

describe("documents", () => {
  it("lists documents with their badges and opens one in the dossier editor", async () => {
    service(
      [],
      [
        doc(7, "Dossier de projet TPI", { status: "ready" }),
        doc(8, "Annexe technique", { type: "annexe", status: "validated", updatedAt: "2026-03-01T10:00:00Z" }),
        doc(9, "Ancien format", { type: "memo" as never, status: "published" as never }),
      ],
    );
    const { user } = await openPage();
    const list = await screen.findByRole("list", { name: "Documents" });
    const rows = within(list).getAllByRole("listitem");
    expect(rows.map((r) => r.textContent)).toEqual([
      expect.stringContaining("Rapport / DossierPrêtModifié le 5 mars 2026"),
      expect.stringContaining("AnnexeValidéModifié le 1 mars 2026"),
      expect.stringContaining("memopublished"),
    ]);
    await user.click(within(rows[1]!).getByRole("button", { name: "Ouvrir" }));
    expect(screen.getByTestId("location")).toHaveTextContent("/dossier?id=8");
  });

  it("shows the empty text", async () => {
    service([]);
    await openPage();
    expect(await screen.findByText('Aucun document créé. Cliquez sur "Créer un document" pour commencer.')).toBeInTheDocument();
  });

  it("creates a document: blank title refused, title sent as typed, form closed and reset", async () => {
    const s = service([]);
    const { user } = await openPage();
    await user.click(screen.getByRole("button", { name: "Créer un document" }));
    const form = screen.getByRole("form", { name: "Nouveau document" });
    const create = within(form).getByRole("button", { name: "Créer" });
    expect(create).toBeDisabled();
    await user.type(within(form).getByLabelText("Titre"), "   ");
    expect(create).toBeDisabled();
    expect(within(form).getByText(/sections prédéfinies du canevas TPI \(Annexe 3\)/)).toBeInTheDocument();

    await user.click(within(form).getByRole("combobox", { name: "Type" }));
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["Rapport / Dossier", "Présentation", "Annexe"]);
    await user.click(screen.getByRole("option", { name: "Annexe" }));
    expect(within(form).queryByText(/canevas TPI/)).toBeNull();

    await user.clear(within(form).getByLabelText("Titre"));
    await user.type(within(form).getByLabelText("Titre"), "  Annexe A ");
    await user.click(create);
    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Document créé", description: "Le document a été créé avec ses sections." }));
    expect(s.to("POST", "/api/documents").map((r) => r.body)).toEqual([{ title: "  Annexe A ", type: "annexe" }]);
    expect(screen.queryByRole("form", { name: "Nouveau document" })).toBeNull();
    expect(await screen.findByRole("button", { name: "Annexe A" })).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Créer un document" }));
    const again = screen.getByRole("form", { name: "Nouveau document" });
    expect(within(again).getByLabelText("Titre")).toHaveValue("");
    expect(within(again).getByRole("combobox", { name: "Type" })).toHaveTextContent("Rapport / Dossier");
  });

  it("a refused creation keeps the form and its values", async () => {
    service([], [], { "POST /api/documents": () => ({ status: 500, body: { error: "Panne." } }) });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = await openPage();
    await user.click(screen.getByRole("button", { name: "Créer un document" }));
    const form = screen.getByRole("form", { name: "Nouveau document" });
    await user.type(within(form).getByLabelText("Titre"), "Dossier");
    await user.click(within(form).getByRole("button", { name: "Créer" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: "destructive", description: "Impossible de créer le document." }));
    expect(within(form).getByLabelText("Titre")).toHaveValue("Dossier");
  });

  it("deletes only after the confirmation", async () => {
    const s = service([], [doc(7, "Dossier de projet TPI")]);
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { user } = await openPage();
    const button = await screen.findByRole("button", { name: "Supprimer Dossier de projet TPI" });
    await user.click(button);
    expect(confirm).toHaveBeenLastCalledWith('Supprimer le document "Dossier de projet TPI" ?');
    expect(s.to("DELETE", "/api/documents/7")).toHaveLength(0);

    await user.click(button);
    await waitFor(() => expect(currentToast()?.title).toBe("Document supprimé"));
    expect(s.to("DELETE", "/api/documents/7")).toHaveLength(1);
    expect(await screen.findByText(/Aucun document créé/)).toBeInTheDocument();
  });

  it("a refused deletion keeps the document", async () => {
    service([], [doc(7, "Dossier")], { "DELETE /api/documents/7": (): Reply => ({ status: 500 }) });
    vi.spyOn(window, "confirm").mockReturnValue(true);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = await openPage();
    await user.click(await screen.findByRole("button", { name: "Supprimer Dossier" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Erreur", description: "Impossible de supprimer le document." }));
    expect(screen.getByRole("button", { name: "Dossier" })).toBeInTheDocument();
  });
});
