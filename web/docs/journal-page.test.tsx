import { act, configure, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { JOURNAL_PREFILL_EVENT, JOURNAL_PREFILL_KEY } from "../app/journal-prefill";
import { NEW_JOURNAL_ENTRY_EVENT } from "../app/layout";
import { currentToast, subscribeToasts } from "../components/toast-store";
import { toDateKey } from "../planning/date-keys";
import { journalEntry, JournalService, renderJournal, settingsWith, untilAborted } from "./journal/test-kit";

const saved = vi.hoisted(() => ({ files: [] as Array<{ name: string; size: number }> }));

vi.mock("../api", async (importOriginal) => {
  const actual = await importOriginal<typeof import("../api")>();
  return {
    ...actual,
    saveFile: (blob: Blob, name: string) => {
      saved.files.push({ name, size: blob.size });
      return name;
    },
    saveContent: (content: Uint8Array, name: string) => {
      saved.files.push({ name, size: content.byteLength });
      return name;
    },
  };
});

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 10_000 });

let toasts: string[] = [];
let unsubscribe = () => {};
const today = () => toDateKey(new Date());

beforeEach(() => {
  window.localStorage.clear();
  saved.files = [];
  toasts = [];
  unsubscribe = subscribeToasts(() => {
    const shown = currentToast();
    if (shown) toasts.push(`${String(shown.title)} | ${String(shown.description)}`);
  });
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  unsubscribe();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const field = (name: string) => screen.getByLabelText(name);
const button = (name: string | RegExp) => screen.getByRole("button", { name });

async function setDuration(user: ReturnType<typeof userEvent.setup>, hours: string, minutes: string) {
  await user.clear(screen.getByRole("spinbutton", { name: "Heures" }));
  if (hours !== "") await user.type(screen.getByRole("spinbutton", { name: "Heures" }), hours);
  await user.clear(screen.getByRole("spinbutton", { name: "Minutes" }));
  if (minutes !== "") await user.type(screen.getByRole("spinbutton", { name: "Minutes" }), minutes);
}

describe("empty journal", () => {
  it("shows the form open without a close button, the empty history and refuses the spreadsheet", async () => {
    const user = userEvent.setup();
    renderJournal(new JournalService([]));
    expect(await screen.findByText("Aucune entrée pour le moment. Ajoutez votre première note de travail pour démarrer le suivi.")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Nouvelle entrée" })).toBeInTheDocument();
    expect(button("Ajouter au journal")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Fermer" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Nouvelle entrée" })).toBeNull();
    expect(screen.getByTestId("journal-total")).toHaveTextContent("0 h");
    expect(screen.getByTestId("journal-count")).toHaveTextContent("0");
    expect(field("Date")).toHaveValue(today());
    expect(field("Début")).toHaveValue("07:30");
    expect(screen.getByRole("spinbutton", { name: "Heures" })).toHaveValue(1);

    await user.click(button("Export Excel"));
    expect(toasts).toEqual(["Aucune entrée | Le journal est vide, rien à exporter."]);
    expect(saved.files).toEqual([]);
  });
});

describe("creating an entry", () => {
  it("checks the summary trimmed and the duration, then sends a clean body", async () => {
    const user = userEvent.setup();
    const service = new JournalService([]);
    renderJournal(service);
    await screen.findByRole("button", { name: "Ajouter au journal" });

    await user.type(field("Résumé journalier"), "  Onze lettre   ");
    await setDuration(user, "0", "4");
    await user.click(button("Ajouter au journal"));
    expect(await screen.findByText("Ajoutez un résumé un peu plus détaillé.")).toBeInTheDocument();
    expect(screen.getByText("La durée minimum est de 5 minutes.")).toBeInTheDocument();
    expect(service.writes()).toEqual([]);

    await setDuration(user, "25", "0");
    await user.click(button("Ajouter au journal"));
    expect(await screen.findByText("La durée d'une entrée ne peut pas dépasser 24 heures.")).toBeInTheDocument();

    await user.clear(field("Résumé journalier"));
    await user.type(field("Résumé journalier"), "  Douze lettre  ");
    await setDuration(user, "0", "5");
    await user.clear(field("Début"));
    await user.type(field("Problèmes techniques rencontrés"), "  Build cassé ");
    await user.type(field("Difficultés rencontrées"), "   ");
    await user.click(screen.getByRole("combobox", { name: "Phase" }));
    await user.click(await screen.findByRole("option", { name: "Conception" }));
    await user.click(screen.getByLabelText("Visa hebdomadaire accordé"));
    await user.click(button("Ajouter au journal"));

    await waitFor(() => expect(service.writes()).toHaveLength(1));
    expect(service.writes()[0]).toMatchObject({
      method: "POST",
      path: "/api/journal",
      body: {
        date: today(),
        content: "Douze lettre",
        durationMinutes: 5,
        startTime: null,
        phase: "conception",
        difficulties: null,
        problems: "Build cassé",
        solutions: null,
        nextSteps: null,
        helpReceived: null,
        visaChecked: true,
        visaDate: null,
      },
    });
    expect(await screen.findByText("Douze lettre")).toBeInTheDocument();
    expect(toasts).toContain("Entrée créée | Le journal de travail a été mis à jour.");
    // With an entry stored the form closes after saving.
    expect(button("Nouvelle entrée")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Ajouter au journal" })).toBeNull();
  });

  it("keeps the form and says so when the service refuses", async () => {
    const user = userEvent.setup();
    const service = new JournalService([]);
    service.on((request) => (request.method === "POST" ? { status: 500, body: { error: "panne" } } : undefined));
    renderJournal(service);
    await user.type(await screen.findByLabelText("Résumé journalier"), "Analyse du besoin détaillée");
    await user.click(button("Ajouter au journal"));
    await waitFor(() => expect(toasts).toContain("Erreur | Impossible d'ajouter l'entrée du journal."));
    expect(field("Résumé journalier")).toHaveValue("Analyse du besoin détaillée");
  });

  it("opens a new entry at the end of today's work, from the main button's event as well", async () => {
    const user = userEvent.setup();
    renderJournal(new JournalService([journalEntry(today(), 210, { startTime: "08:00" }), journalEntry("2026-03-02", 60, { startTime: "15:00" })]));
    await user.click(await screen.findByRole("button", { name: "Nouvelle entrée" }));
    expect(field("Début")).toHaveValue("12:45");
    await user.click(button("Fermer"));
    expect(screen.queryByLabelText("Résumé journalier")).toBeNull();

    act(() => {
      window.dispatchEvent(new Event(NEW_JOURNAL_ENTRY_EVENT));
    });
    expect(await screen.findByLabelText("Résumé journalier")).toHaveValue("");
    expect(field("Début")).toHaveValue("12:45");
  });

  it("prefills the current time or nothing as the settings say", async () => {
    renderJournal(new JournalService([], settingsWith({ journalStartTimePrefill: "none" })));
    expect(await screen.findByLabelText("Début")).toHaveValue("");
  });
});

describe("editing and deleting", () => {
  // Monday 2 March 2026: 2 h + 6 h = the wizard day's 8 h.
  const edited = journalEntry("2026-03-02", 120, { startTime: "13:00", content: "Revue du code", phase: "realisation", difficulties: "Accès VPN" });
  const other = journalEntry("2026-03-02", 360, { startTime: "07:30" });

  it("loads the entry, warns only when the day would go over, and saves the changes", async () => {
    const user = userEvent.setup();
    const service = new JournalService([edited, other]);
    renderJournal(service);
    const card = (await screen.findByText("Revue du code")).closest("article")!;
    await user.click(within(card as HTMLElement).getByRole("button", { name: "Modifier" }));

    expect(screen.getByRole("heading", { name: "Modifier une entrée" })).toBeInTheDocument();
    expect(field("Résumé journalier")).toHaveValue("Revue du code");
    expect(screen.getByRole("spinbutton", { name: "Heures" })).toHaveValue(2);
    expect(field("Difficultés rencontrées")).toHaveValue("Accès VPN");
    expect(screen.getByRole("combobox", { name: "Phase" })).toHaveTextContent("Réalisation");
    expect(screen.queryByTestId("journal-over-limit")).toBeNull();

    await setDuration(user, "3", "0");
    expect(screen.getByTestId("journal-over-limit")).toHaveTextContent(
      "Attention : cette journée totaliserait 9 h, soit 1 h de plus que le maximum autorisé (8 h).",
    );
    await user.click(button("Enregistrer l'entrée"));
    await waitFor(() => expect(service.writes()).toHaveLength(1));
    expect(service.writes()[0]).toMatchObject({ method: "PUT", path: `/api/journal/${edited.id}`, body: { durationMinutes: 180, content: "Revue du code", startTime: "13:00" } });
    await waitFor(() => expect(toasts).toContain("Entrée modifiée | Les changements du journal ont été enregistrés."));
    expect(button("Nouvelle entrée")).toBeInTheDocument();
  });

  it("keeps the edited values when the update fails", async () => {
    const user = userEvent.setup();
    const service = new JournalService([edited, other]);
    service.on((request) => (request.method === "PUT" ? { status: 400, body: { error: "Format HH:MM requis." } } : undefined));
    renderJournal(service);
    const card = (await screen.findByText("Revue du code")).closest("article")!;
    await user.click(within(card as HTMLElement).getByRole("button", { name: "Modifier" }));
    await user.clear(field("Résumé journalier"));
    await user.type(field("Résumé journalier"), "Revue du code et corrections");
    await user.click(button("Enregistrer l'entrée"));
    await waitFor(() => expect(toasts).toContain("Erreur | Impossible de modifier cette entrée."));
    expect(field("Résumé journalier")).toHaveValue("Revue du code et corrections");
    expect(screen.getByRole("heading", { name: "Modifier une entrée" })).toBeInTheDocument();
  });

  it("asks before deleting and leaves edit mode after", async () => {
    const user = userEvent.setup();
    const service = new JournalService([edited, other]);
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    renderJournal(service);
    const card = (await screen.findByText("Revue du code")).closest("article") as HTMLElement;
    await user.click(within(card).getByRole("button", { name: "Modifier" }));
    await user.click(within(card).getByRole("button", { name: "Supprimer" }));
    expect(confirm).toHaveBeenLastCalledWith("Supprimer l'entrée du 2026-03-02 ?");
    expect(service.writes()).toEqual([]);

    await user.click(within(card).getByRole("button", { name: "Supprimer" }));
    await waitFor(() => expect(toasts).toContain("Entrée supprimée | L'entrée a été retirée du journal."));
    expect(service.writes()).toMatchObject([{ method: "DELETE", path: `/api/journal/${edited.id}` }]);
    await waitFor(() => expect(screen.queryByText("Revue du code")).toBeNull());
    expect(screen.getByRole("heading", { name: "Nouvelle entrée" })).toBeInTheDocument();
  });

  it("draws day headers with the day's total and cards with their details", async () => {
    const over = journalEntry("2026-03-03", 540, { startTime: "07:30", content: "Longue journée", visaChecked: true, phase: "mystere" });
    renderJournal(new JournalService([over, edited, other]));
    const days = await screen.findAllByTestId("journal-day");
    expect(days.map((day) => day.textContent)).toEqual(["mardi 3 mars9 h / 8 h (+1 h)", "lundi 2 mars8 h / 8 h"]);
    const card = screen.getByText("Revue du code").closest("article") as HTMLElement;
    expect(within(card).getByText("lundi 2 mars 2026")).toBeInTheDocument();
    expect(within(card).getByText("2 h")).toBeInTheDocument();
    expect(within(card).getByText("13:00 – 15:15")).toBeInTheDocument();
    expect(within(card).getByText("Réalisation")).toBeInTheDocument();
    expect(within(card).getByText("Points de vigilance")).toBeInTheDocument();
    expect(within(card).queryByText("Problèmes rencontrés")).toBeNull();
    const long = screen.getByText("Longue journée").closest("article") as HTMLElement;
    expect(within(long).getByText("Visa")).toBeInTheDocument();
    expect(within(long).getByText("mystere")).toBeInTheDocument();
    expect(within(long).getByText("07:30 – 17:00")).toBeInTheDocument();
    expect(screen.getByTestId("journal-total")).toHaveTextContent("17 h");
    expect(screen.getByTestId("journal-count")).toHaveTextContent("3");
  });

  it("keeps only the cards near the viewport in the document", async () => {
    const many = Array.from({ length: 600 }, (_, i) => journalEntry(`2026-0${3 + Math.floor(i / 200)}-${String(1 + (Math.floor(i / 8) % 25)).padStart(2, "0")}`, 30));
    renderJournal(new JournalService(many));
    await screen.findAllByTestId("journal-entry");
    const shown = screen.getAllByTestId("journal-entry").length;
    expect(shown).toBeGreaterThan(3);
    expect(shown).toBeLessThan(40);
    expect(screen.getByTestId("journal-count")).toHaveTextContent("600");
  });
});

describe("timer prefill", () => {
  it("opens the form from a prefill left before the page opened", async () => {
    window.localStorage.setItem(JOURNAL_PREFILL_KEY, JSON.stringify({ durationHours: 0.62, date: "2026-03-01", phase: "conception", startTime: "23:50" }));
    renderJournal(new JournalService([journalEntry("2026-03-02", 60)]));
    expect(await screen.findByLabelText("Résumé journalier")).toHaveValue("");
    expect(screen.getByRole("spinbutton", { name: "Heures" })).toHaveValue(0);
    expect(screen.getByRole("spinbutton", { name: "Minutes" })).toHaveValue(37);
    expect(field("Date")).toHaveValue("2026-03-01");
    expect(field("Début")).toHaveValue("23:50");
    expect(screen.getByRole("combobox", { name: "Phase" })).toHaveTextContent("Conception");
    expect(window.localStorage.getItem(JOURNAL_PREFILL_KEY)).toBeNull();
  });

  it("takes a prefill handed over while the page is open, leaving edit mode", async () => {
    const user = userEvent.setup();
    const stored = journalEntry("2026-03-02", 60, { content: "Entrée existante" });
    renderJournal(new JournalService([stored]));
    const card = (await screen.findByText("Entrée existante")).closest("article") as HTMLElement;
    await user.click(within(card).getByRole("button", { name: "Modifier" }));
    act(() => {
      window.localStorage.setItem(JOURNAL_PREFILL_KEY, JSON.stringify({ durationHours: 30, date: "2026-03-04", phase: "realisation" }));
      window.dispatchEvent(new Event(JOURNAL_PREFILL_EVENT));
    });
    expect(await screen.findByRole("heading", { name: "Nouvelle entrée" })).toBeInTheDocument();
    expect(screen.getByRole("spinbutton", { name: "Heures" })).toHaveValue(30);
    expect(field("Début")).toHaveValue("");
    await user.type(field("Résumé journalier"), "Session oubliée pendant la nuit");
    await user.click(button("Ajouter au journal"));
    // A forgotten timer does not become an entry of several days.
    expect(await screen.findByText("La durée d'une entrée ne peut pas dépasser 24 heures.")).toBeInTheDocument();
  });
});

describe("exports and import", () => {
  it("saves each server export under its name", async () => {
    const user = userEvent.setup();
    renderJournal(new JournalService([journalEntry("2026-03-02", 60)]));
    await user.click(await screen.findByRole("button", { name: "Export officiel" }));
    await waitFor(() => expect(saved.files.map((f) => f.name)).toEqual([`TPI_Journal_${today()}_horodaté.pdf`]));
    await user.click(button("Export standard"));
    await user.click(button("Export JSON"));
    await waitFor(() => expect(saved.files).toHaveLength(3));
    expect(saved.files.map((f) => f.name)).toEqual([
      `TPI_Journal_${today()}_horodaté.pdf`,
      `TPI_Journal_${today()}.pdf`,
      `TPI_Journal_${today()}.json`,
    ]);
    expect(toasts.filter((t) => !t.startsWith("Erreur"))).toEqual([
      `Export officiel créé | Téléchargé : TPI_Journal_${today()}_horodaté.pdf`,
      `Export standard créé | Téléchargé : TPI_Journal_${today()}.pdf`,
      `Export JSON créé | Téléchargé : TPI_Journal_${today()}.json`,
    ]);
  });

  it("shows the service's reason when an export fails, and never a file", async () => {
    const user = userEvent.setup();
    const service = new JournalService([journalEntry("2026-03-02", 60)]);
    service.on((request) =>
      request.path === "/api/journal/export-timestamped-pdf"
        ? { status: 503, body: { error: "L'export officiel est indisponible : aucun service d'horodatage n'est configuré." } }
        : request.path === "/api/journal/export-pdf"
          ? { status: 500, body: "" , contentType: "text/plain" }
          : undefined,
    );
    renderJournal(service);
    await user.click(await screen.findByRole("button", { name: "Export officiel" }));
    await waitFor(() => expect(toasts).toEqual(["Erreur | L'export officiel est indisponible : aucun service d'horodatage n'est configuré."]));
    await user.click(button("Export standard"));
    await waitFor(() => expect(toasts).toContain("Erreur | Export échoué"));
    expect(saved.files).toEqual([]);
  });

  it("a standard export started during a slow official one cancels it silently", async () => {
    const user = userEvent.setup();
    const service = new JournalService([journalEntry("2026-03-02", 60)]);
    let officialSignal: AbortSignal | null = null;
    service.on((request) => {
      if (request.path !== "/api/journal/export-timestamped-pdf") return undefined;
      officialSignal = request.signal;
      return untilAborted(request.signal);
    });
    renderJournal(service);
    await user.click(await screen.findByRole("button", { name: "Export officiel" }));
    await waitFor(() => expect(button("Export officiel")).toBeDisabled());
    await user.click(button("Export standard"));
    await waitFor(() => expect(saved.files.map((f) => f.name)).toEqual([`TPI_Journal_${today()}.pdf`]));
    expect(officialSignal!.aborted).toBe(true);
    await waitFor(() => expect(button("Export officiel")).toBeEnabled());
    expect(toasts).toEqual([`Export standard créé | Téléchargé : TPI_Journal_${today()}.pdf`]);
  });

  it("leaving the page cancels the running export", async () => {
    const user = userEvent.setup();
    const service = new JournalService([journalEntry("2026-03-02", 60)]);
    let signal: AbortSignal | null = null;
    service.on((request) => {
      if (request.path !== "/api/journal/export-pdf") return undefined;
      signal = request.signal;
      return untilAborted(request.signal);
    });
    const view = renderJournal(service);
    await user.click(await screen.findByRole("button", { name: "Export standard" }));
    await waitFor(() => expect(signal).not.toBeNull());
    view.unmount();
    expect(signal!.aborted).toBe(true);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(toasts).toEqual([]);
  });

  function chooseFile(text: string) {
    const input = screen.getByTestId("journal-import-input") as HTMLInputElement;
    const file = new File([text], "journal.json", { type: "application/json" });
    fireEvent.change(input, { target: { files: [file] } });
    return input;
  }

  it("imports a journal file and reads the journal again", async () => {
    const service = new JournalService([]);
    service.on((request) => {
      if (request.path !== "/api/journal/import-json") return undefined;
      service.entries = [journalEntry("2026-03-02", 60, { content: "Entrée importée du fichier" })];
      return { status: 200, body: { imported: 1, skipped: 2 } };
    });
    renderJournal(service);
    await screen.findByText(/Aucune entrée pour le moment/);
    chooseFile('\uFEFF{"format": "tpi-journal", "version": 1, "entries": []}');
    await waitFor(() => expect(toasts).toContain("Import réussi | 1 entrée(s) de journal importée(s)."));
    expect(service.writes()).toMatchObject([{ method: "POST", path: "/api/journal/import-json", body: { format: "tpi-journal", version: 1, entries: [] } }]);
    expect(await screen.findByText("Entrée importée du fichier")).toBeInTheDocument();
  });

  it.each([
    { name: "a file that is not JSON", text: "pas du json", reply: null, toast: "Erreur d'import | Le fichier sélectionné n'est pas un JSON valide." },
    {
      name: "a file the service refuses",
      text: "[{}]",
      reply: { status: 400, body: { error: "Entrée 1 : La date est requise." } },
      toast: "Erreur d'import | Entrée 1 : La date est requise.",
    },
    { name: "a refusal without a reason", text: "[]", reply: { status: 400, body: "" }, toast: "Erreur d'import | Import échoué" },
  ])("reports $name", async ({ text, reply, toast }) => {
    const service = new JournalService([]);
    if (reply) service.on((request) => (request.path === "/api/journal/import-json" ? reply : undefined));
    renderJournal(service);
    await screen.findByText(/Aucune entrée pour le moment/);
    const input = chooseFile(text);
    await waitFor(() => expect(toasts).toEqual([toast]));
    expect(input.value).toBe("");
    expect(service.writes()).toHaveLength(reply ? 1 : 0);
  });

  it("builds the spreadsheet on demand", async () => {
    const user = userEvent.setup();
    renderJournal(new JournalService([journalEntry("2026-03-02", 60)]));
    await user.click(await screen.findByRole("button", { name: "Export Excel" }));
    await waitFor(() => expect(saved.files.map((f) => f.name)).toEqual([`TPI_Journal_${today()}.xlsx`]), { timeout: 20_000 });
    expect(saved.files[0]!.size).toBeGreaterThan(1000);
    expect(toasts).toEqual([`Export Excel créé | Téléchargé : TPI_Journal_${today()}.xlsx`]);
  });
});
