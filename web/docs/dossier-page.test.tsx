import { act, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dismissToast } from "../components";
import { flushPrintCopies } from "./dossier/print-copy";
import {
  card,
  findEditor,
  fakeDossierService,
  renderDossier,
  reportDocument,
  section,
  sectionHeader,
  shownToast,
  typeInto,
} from "./dossier/testing/dossier-harness";
import { heldReply } from "./testing/stub-service";

function threeSections() {
  return reportDocument(1, [
    section(11, "Introduction", "<p>Été</p>", { minChars: 10 }),
    section(12, "Analyse", "<p>a &amp; b</p>"),
    section(13, "Conclusion", "<p>Fin</p>", { maxChars: 5 }),
  ]);
}

function reportLengthText() {
  return document.querySelector("[data-report-length]")!.textContent;
}

beforeEach(() => dismissToast());
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("choosing the document", () => {
  const annex = { ...reportDocument(3, [section(31, "Annexe A", "<p>annexe</p>")]), title: "Annexes", type: "annexe" as const };
  const report = reportDocument(5, [section(51, "Rapport A", "<p>rapport</p>")], { title: "Mon rapport" });

  it.each([
    ["/dossier", "Mon rapport"],
    ["/dossier?id=3", "Annexes"],
    ["/dossier?id=999", "Mon rapport"],
  ])("%s opens %s", async (path, title) => {
    fakeDossierService([structuredClone(annex), structuredClone(report)]);
    renderDossier(path);
    expect(await screen.findByRole("heading", { level: 1, name: title })).toBeInTheDocument();
  });

  it("says so when there is no document", async () => {
    const service = fakeDossierService([]);
    renderDossier();
    expect(await screen.findByText("Aucun dossier de projet trouvé.")).toBeInTheDocument();
    expect(screen.getByText('Créez d\'abord un document de type "rapport" depuis la page Livrables.')).toBeInTheDocument();
    expect(service.requests.map((r) => r.path)).toEqual(["/api/documents"]);
  });

  it("shows only a spinner while the chosen document loads", async () => {
    const held = heldReply();
    fakeDossierService([threeSections()], { "GET /api/documents/1": () => held.reply });
    renderDossier();
    expect(await screen.findByRole("status", { name: "Chargement" })).toBeInTheDocument();
    expect(screen.queryByRole("heading", { level: 1 })).not.toBeInTheDocument();
    held.release({ status: 200, body: threeSections() });
    expect(await screen.findByRole("heading", { level: 1 })).toBeInTheDocument();
  });
});

describe("the sections", () => {
  it("shows each section's plain length, opens only the first, and mounts no editor for a closed one", async () => {
    fakeDossierService([threeSections()]);
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    expect(reportLengthText()).toBe("15 / 15'000 – 22'000 caractères");
    expect(within(sectionHeader("Introduction")).getByText("3 car.")).toBeInTheDocument();
    expect(within(sectionHeader("Analyse")).getByText("9 car.")).toBeInTheDocument();
    expect(sectionHeader("Introduction")).toHaveAttribute("aria-expanded", "true");
    await screen.findByRole("textbox", { name: "Introduction" });
    expect(screen.getAllByRole("textbox")).toHaveLength(1);
    expect(card("Introduction").querySelector("[data-section-bar]")).toHaveAttribute("data-tone", "amber");
    expect(card("Analyse").querySelector("[data-section-bar]")).toBeNull();

    await user.click(sectionHeader("Introduction"));
    expect(screen.queryAllByRole("textbox")).toHaveLength(0);
    await user.click(sectionHeader("Analyse"));
    expect(await screen.findByRole("textbox", { name: "Analyse" })).toBeInTheDocument();
    expect(screen.getAllByRole("textbox")).toHaveLength(1);
  });

  it("counts an edit at once: Modifié, the section's length, the report length, the banner", async () => {
    fakeDossierService([threeSections()]);
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    expect(screen.queryByText(/section\(s\) modifiée\(s\)/)).not.toBeInTheDocument();

    await typeInto("Introduction", " & hiver");
    // "Été &amp; hiver": 15 characters.
    expect(within(card("Introduction")).getByText("Modifié")).toBeInTheDocument();
    expect(within(sectionHeader("Introduction")).getByText("15 car.")).toBeInTheDocument();
    expect(card("Introduction").querySelector("[data-section-bar]")).toHaveAttribute("data-tone", "emerald");
    expect(reportLengthText()).toBe("27 / 15'000 – 22'000 caractères");
    expect(screen.getByText("1 section(s) modifiée(s) non sauvegardée(s)")).toBeInTheDocument();

    await user.click(sectionHeader("Analyse"));
    await typeInto("Analyse", "!");
    expect(screen.getByText("2 section(s) modifiée(s) non sauvegardée(s)")).toBeInTheDocument();
    // Closing a section keeps its edit.
    await user.click(sectionHeader("Introduction"));
    expect(within(card("Introduction")).getByText("Modifié")).toBeInTheDocument();
    await user.click(sectionHeader("Introduction"));
    expect((await findEditor("Introduction")).getHTML()).toBe("<p>Été &amp; hiver</p>");
  });
});

describe("saving", () => {
  it("sends one save per pending section, all of them, then reads the document once and clears the edits", async () => {
    const service = fakeDossierService([threeSections()]);
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    await typeInto("Introduction", " A");
    await user.click(sectionHeader("Analyse"));
    await typeInto("Analyse", " B");
    const readsBefore = service.to("GET", "/api/documents/1").length;

    await user.click(screen.getByRole("button", { name: "Sauvegarder tout" }));
    await waitFor(() => expect(screen.queryByText(/section\(s\) modifiée\(s\)/)).not.toBeInTheDocument());
    expect(service.to("PUT", "/api/documents/1/sections/11").map((r) => r.body)).toEqual([{ content: "<p>Été A</p>" }]);
    expect(service.to("PUT", "/api/documents/1/sections/12").map((r) => r.body)).toEqual([{ content: "<p>a &amp; b B</p>" }]);
    expect(service.to("PUT", "/api/documents/1/sections/13")).toEqual([]);
    expect(service.to("GET", "/api/documents/1").length).toBe(readsBefore + 1);
    expect(shownToast()).toEqual({ title: "Sauvegarde", description: "Toutes les sections ont été enregistrées.", variant: "default" });
    expect(within(card("Introduction")).queryByText("Modifié")).not.toBeInTheDocument();
    expect((await findEditor("Introduction")).getHTML()).toBe("<p>Été A</p>");
  });

  it("keeps every edit when one save fails, and says so", async () => {
    const service = fakeDossierService([threeSections()], {
      "PUT /api/documents/1/sections/12": () => ({ status: 500, body: { error: "Erreur interne du serveur." } }),
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    await typeInto("Introduction", " A");
    await user.click(sectionHeader("Analyse"));
    await typeInto("Analyse", " B");

    await user.click(screen.getByRole("button", { name: "Sauvegarder tout" }));
    await waitFor(() => expect(shownToast()?.title).toBe("Erreur"));
    expect(shownToast()).toEqual({ title: "Erreur", description: "Impossible d'enregistrer les sections.", variant: "destructive" });
    expect(service.to("PUT", "/api/documents/1/sections/11")).toHaveLength(1);
    expect(screen.getByText("2 section(s) modifiée(s) non sauvegardée(s)")).toBeInTheDocument();
    expect((await findEditor("Introduction")).getHTML()).toBe("<p>Été A</p>");
    expect((await findEditor("Analyse")).getHTML()).toBe("<p>a &amp; b B</p>");
    expect(screen.getByRole("button", { name: "Sauvegarder tout" })).toBeEnabled();
  });

  it("keeps an edit typed while the save was on its way", async () => {
    const held = heldReply();
    fakeDossierService([threeSections()]);
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    await typeInto("Introduction", " A");
    // The next request, the section's save, waits for the test.
    vi.mocked(fetch).mockImplementationOnce(async () => {
      const reply = await held.reply;
      return new Response(JSON.stringify(reply.body), { status: reply.status, headers: { "content-type": "application/json" } });
    });
    await user.click(screen.getByRole("button", { name: "Sauvegarder tout" }));
    await typeInto("Introduction", "B");
    held.release({ status: 200, body: section(11, "Introduction", "<p>Été A</p>") });
    await waitFor(() => expect(shownToast()?.title).toBe("Sauvegarde"));
    expect(screen.getByText("1 section(s) modifiée(s) non sauvegardée(s)")).toBeInTheDocument();
    expect((await findEditor("Introduction")).getHTML()).toBe("<p>Été AB</p>");
  });
});

describe("versions and status", () => {
  it("saves the pending sections before making the version, and lists it", async () => {
    const service = fakeDossierService([threeSections()]);
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    expect(screen.getByRole("button", { name: "Versions (0)" })).toBeInTheDocument();
    await typeInto("Introduction", " A");
    await user.click(sectionHeader("Analyse"));
    await typeInto("Analyse", " B");

    await user.click(screen.getByRole("button", { name: "Créer version" }));
    await waitFor(() => expect(shownToast()?.title).toBe("Version créée"));
    expect(shownToast()?.description).toBe("Version 1 sauvegardée.");
    const order = service.requests.filter((r) => r.method !== "GET").map((r) => `${r.method} ${r.path}`);
    expect(order).toEqual([
      "PUT /api/documents/1/sections/11",
      "PUT /api/documents/1/sections/12",
      "POST /api/documents/1/versions",
    ]);
    expect(screen.queryByText(/section\(s\) modifiée\(s\)/)).not.toBeInTheDocument();

    const toggle = await screen.findByRole("button", { name: "Versions (1)" });
    await user.click(toggle);
    const panel = document.querySelector("[data-versions-panel]") as HTMLElement;
    expect(within(panel).getByText("Historique des versions")).toBeInTheDocument();
    expect(within(panel).getByText("Version 1")).toBeInTheDocument();
    expect(within(panel).getByText("5 mars 2026, 14:30")).toBeInTheDocument();
  });

  it("makes no version when the save before it fails", async () => {
    const service = fakeDossierService([threeSections()], {
      "PUT /api/documents/1/sections/11": () => ({ status: 500, body: { error: "Erreur interne du serveur." } }),
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    await typeInto("Introduction", " A");
    await user.click(screen.getByRole("button", { name: "Créer version" }));
    await waitFor(() => expect(shownToast()?.description).toBe("Impossible d'enregistrer les sections."));
    await waitFor(() => expect(screen.getByRole("button", { name: "Créer version" })).toBeEnabled());
    expect(service.to("POST", "/api/documents/1/versions")).toEqual([]);
    expect(screen.getByText("1 section(s) modifiée(s) non sauvegardée(s)")).toBeInTheDocument();
  });

  it("hides the versions panel while there is no version", async () => {
    fakeDossierService([threeSections()]);
    const { user } = renderDossier();
    await user.click(await screen.findByRole("button", { name: "Versions (0)" }));
    expect(document.querySelector("[data-versions-panel]")).toBeNull();
  });

  it("changes the status and shows the new badge", async () => {
    const service = fakeDossierService([threeSections()]);
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    expect(document.querySelector("[data-status-badge]")).toHaveTextContent("Brouillon");
    await user.click(screen.getByRole("combobox", { name: "Statut" }));
    await user.click(await screen.findByRole("option", { name: "Validé" }));
    await waitFor(() => expect(shownToast()?.title).toBe("Statut mis à jour"));
    expect(service.to("PUT", "/api/documents/1").map((r) => r.body)).toEqual([{ status: "validated" }]);
    await waitFor(() => expect(document.querySelector("[data-status-badge]")).toHaveTextContent("Validé"));
  });
});

describe("leaving with pending edits", () => {
  it("asks before following a link, and stays when the answer is no", async () => {
    fakeDossierService([threeSections()]);
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    const { user, router } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    await user.click(screen.getByRole("link", { name: "Livrables" }));
    expect(confirm).not.toHaveBeenCalled();
    await act(() => router.navigate("/dossier"));

    await screen.findByRole("heading", { level: 1 });
    await typeInto("Introduction", " A");
    await user.click(screen.getByRole("link", { name: "Livrables" }));
    expect(confirm).toHaveBeenCalledWith("Des modifications ne sont pas sauvegardées. Quitter la page ?");
    expect(router.state.location.pathname).toBe("/dossier");
    expect((await findEditor("Introduction")).getHTML()).toBe("<p>Été A</p>");
  });
});

describe("printing", () => {
  it("prints every section's current text, cleaned, under the day's name", async () => {
    fakeDossierService([
      reportDocument(1, [
        section(11, "Introduction", "<p>Texte stocké</p>"),
        section(12, "Annexe", '<p>Image<img src="x" onerror="window.__ran = true"></p><script>window.__ran = true</script>'),
      ]),
    ]);
    const { user } = renderDossier();
    await screen.findByRole("heading", { level: 1 });
    await typeInto("Introduction", " et modifié");
    const titles: string[] = [];
    vi.spyOn(window, "print").mockImplementation(() => {
      titles.push(document.title);
      const copies = [...document.querySelectorAll("[data-print-section]")].map((c) => c.innerHTML);
      expect(copies).toEqual([
        expect.stringContaining("<p>Texte stocké et modifié</p>"),
        expect.stringContaining("<p>Image</p>"),
      ]);
    });
    document.title = "Dossier de projet";
    await user.click(screen.getByRole("button", { name: "PDF" }));
    const today = new Date();
    const key = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, "0")}-${String(today.getDate()).padStart(2, "0")}`;
    expect(titles).toEqual([`Dossier_TPI_${key}`]);
    expect(document.title).toBe("Dossier de projet");
    expect(document.querySelector("[data-print-section] img, [data-print-section] script")).toBeNull();
    expect((window as { __ran?: boolean }).__ran).toBeUndefined();
  });

  it("builds each printed copy off the keystroke, and catches up when printing", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      fakeDossierService([reportDocument(1, [section(11, "Introduction", "<p>Début</p>")])]);
      renderDossier();
      await screen.findByRole("heading", { level: 1 });
      await act(() => vi.advanceTimersByTimeAsync(10));
      const copy = () => document.querySelector("[data-print-section] div")!.innerHTML;
      expect(copy()).toBe("<p>Début</p>");
      await typeInto("Introduction", " suite");
      expect(copy()).toBe("<p>Début</p>");
      flushPrintCopies();
      expect(copy()).toBe("<p>Début suite</p>");
      await typeInto("Introduction", "!");
      await act(() => vi.advanceTimersByTimeAsync(1_000));
      expect(copy()).toBe("<p>Début suite!</p>");
    } finally {
      vi.useRealTimers();
    }
  });
});
