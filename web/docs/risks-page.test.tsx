import { configure, screen, waitFor, within } from "@testing-library/react";
import type { UserEvent } from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { currentToast, dismissToast } from "../components";
import { CATEGORIES, makeRisk, renderRisksPage } from "./risks/test-kit";

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
});

const rows = () => document.querySelectorAll<HTMLTableRowElement>("#risks-table-container tbody tr");
const rowOf = (title: string) => screen.getByText(title, { selector: "td" }).closest("tr") as HTMLTableRowElement;
const editRow = () => document.querySelector("[data-risk-edit-row]") as HTMLElement;

async function choose(user: UserEvent, scope: HTMLElement, label: string, value: string) {
  await user.click(within(scope).getByRole("combobox", { name: label }));
  await user.click(await screen.findByRole("option", { name: value }));
}

const figure = (label: string) => screen.getByText(label, { selector: "dt" }).nextElementSibling!.textContent;

describe("reading the register", () => {
  it("counts stored levels, shows levels read from the ratings and the numbers", async () => {
    await renderRisksPage({
      risks: [
        // Stored as HIGH while the ratings read EXTREME: counted as stored, shown as read.
        makeRisk({ id: 1, title: "Panne serveur", beforeSeverity: "Intolérable", beforeLikelihood: "Possible", beforeRiskLevel: "HIGH" }),
        makeRisk({ id: 2, title: "Perte de données", beforeSeverity: "Intolérable", beforeLikelihood: "Probable", canContinue: "Non", riskNumber: null }),
        makeRisk({ id: 3, title: "Retard", afterSeverity: "Tolérable", afterLikelihood: "Probable" }),
      ],
    });
    await screen.findByText("Panne serveur");
    expect(figure("Risques identifiés")).toBe("3");
    expect(figure("Critiques")).toBe("1");
    expect(figure("Élevés")).toBe("1");
    expect(figure("Non poursuivables")).toBe("1");

    expect(within(rowOf("Panne serveur")).getAllByText(/^(Critique|Bas|Élevé|Moyen)$/).map((b) => b.textContent)).toEqual(["Critique", "Bas"]);
    expect(within(rowOf("Retard")).getAllByText(/^(Critique|Bas|Élevé|Moyen)$/).map((b) => b.textContent)).toEqual(["Bas", "Élevé"]);
    expect(rowOf("Panne serveur").cells[0]!.textContent).toBe("R-1");
    expect(rowOf("Perte de données").cells[0]!.textContent).toBe("-");
    expect(within(rowOf("Perte de données")).getByText("Non")).toHaveClass("bg-red-600");

    expect(screen.getByRole("button", { name: "Exporter PDF" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Exporter Excel" })).toBeInTheDocument();
    // The ids the guided tour points at.
    for (const id of ["risks-categories-btn", "risks-kpi-cards", "risks-table-container", "risks-matrix-container"]) {
      expect(document.getElementById(id), id).not.toBeNull();
    }
  });

  it("shows the empty state without exports", async () => {
    await renderRisksPage({ risks: [] });
    expect(await screen.findByText("Aucun risque identifié")).toBeInTheDocument();
    expect(screen.getByText("Commencez par ajouter votre premier risque pour construire la matrice.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Exporter PDF" })).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Exporter Excel" })).not.toBeInTheDocument();
    expect(figure("Risques identifiés")).toBe("0");
  });

  it("says so when the risks cannot be read", async () => {
    await renderRisksPage({}, { "GET /api/risks": { status: 500, body: { error: "Panne." } } });
    expect(await screen.findByText("Erreur lors du chargement des risques.")).toBeInTheDocument();
    expect(screen.queryByRole("table")).not.toBeInTheDocument();
  });
});

describe("editing rows", () => {
  it("adds a risk: defaults, required fields, live levels, the nine fields sent", async () => {
    const { service, user } = await renderRisksPage({ risks: [] });
    await user.click(await screen.findByRole("button", { name: "Ajouter un risque" }));
    const row = editRow();
    expect(screen.queryByRole("button", { name: "Ajouter un risque" })).not.toBeInTheDocument();
    expect(within(row).getByPlaceholderText("Titre du risque")).toHaveValue("");
    expect(within(row).getByRole("combobox", { name: "Catégorie" })).toHaveTextContent("Technique");
    expect(within(row).getByRole("combobox", { name: "Gravité avant atténuation" })).toHaveTextContent("Acceptable");
    expect(within(row).getByRole("combobox", { name: "Probabilité après atténuation" })).toHaveTextContent("Improbable");
    expect(within(row).getByRole("combobox", { name: "Continuer?" })).toHaveTextContent("Oui");

    await user.click(within(row).getByRole("button", { name: "Sauvegarder" }));
    expect(currentToast()).toMatchObject({ variant: "destructive", title: "Champs requis", description: "Veuillez remplir tous les champs obligatoires." });
    expect(service.writes()).toEqual([]);
    expect(editRow()).not.toBeNull();

    await user.type(within(row).getByPlaceholderText("Titre du risque"), "Panne du serveur");
    await user.type(within(row).getByPlaceholderText("Description"), "Le serveur tombe");
    await choose(user, row, "Catégorie", "Qualité");
    await choose(user, row, "Gravité avant atténuation", "Indésirable");
    await choose(user, row, "Probabilité avant atténuation", "Possible");
    // The level follows the ratings before anything is saved.
    expect(within(row).getByText("Élevé")).toBeInTheDocument();
    await choose(user, row, "Continuer?", "Non");
    await user.click(within(row).getByRole("button", { name: "Sauvegarder" }));

    await waitFor(() => expect(editRow()).toBeNull());
    expect(service.to("POST", "/api/risks").map((r) => r.body)).toEqual([
      {
        title: "Panne du serveur",
        category: "Qualité",
        description: "Le serveur tombe",
        beforeSeverity: "Indésirable",
        beforeLikelihood: "Possible",
        mitigationStrategy: "",
        afterSeverity: "Acceptable",
        afterLikelihood: "Improbable",
        canContinue: "Non",
      },
    ]);
    expect(await screen.findByText("Panne du serveur")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Ajouter un risque" })).toBeInTheDocument();
  });

  it("offers the default categories while the service has none", async () => {
    const { user } = await renderRisksPage({ risks: [], categories: [] });
    await user.click(await screen.findByRole("button", { name: "Ajouter un risque" }));
    await user.click(within(editRow()).getByRole("combobox", { name: "Catégorie" }));
    expect((await screen.findAllByRole("option")).map((o) => o.textContent)).toEqual([
      "Fonctionnel",
      "Technique",
      "Sécurité",
      "Organisationnel",
      "Qualité",
      "Conformité/LPD",
      "Projet",
    ]);
  });

  it("edits one row at a time; another row's edit drops the unsaved values", async () => {
    const { service, user } = await renderRisksPage({
      risks: [makeRisk({ id: 1, title: "Panne serveur", mitigationStrategy: "Sauvegardes" }), makeRisk({ id: 2, title: "Retard" })],
    });
    await user.click(within(await screen.findByText("Panne serveur").then((c) => c.closest("tr")!)).getByRole("button", { name: "Modifier" }));
    const title = within(editRow()).getByPlaceholderText("Titre du risque");
    expect(title).toHaveValue("Panne serveur");
    expect(within(editRow()).getByPlaceholderText("Stratégie")).toHaveValue("Sauvegardes");
    await user.type(title, " grave");

    await user.click(within(rowOf("Retard")).getByRole("button", { name: "Modifier" }));
    expect(document.querySelectorAll("[data-risk-edit-row]")).toHaveLength(1);
    expect(within(editRow()).getByPlaceholderText("Titre du risque")).toHaveValue("Retard");
    // The first row is back to what is stored.
    expect(screen.getByText("Panne serveur")).toBeInTheDocument();

    await user.clear(within(editRow()).getByPlaceholderText("Titre du risque"));
    await user.type(within(editRow()).getByPlaceholderText("Titre du risque"), "Retard de livraison{Enter}");
    await waitFor(() => expect(editRow()).toBeNull());
    expect(service.to("PUT", "/api/risks/2")).toHaveLength(1);
    expect(service.to("PUT", "/api/risks/2")[0]!.body).toMatchObject({ title: "Retard de livraison", description: "", mitigationStrategy: "" });
    expect(service.to("PUT", "/api/risks/1")).toHaveLength(0);
  });

  it("keeps the row and what was typed when the service refuses, and says why", async () => {
    const { user } = await renderRisksPage(
      { risks: [makeRisk({ id: 1, title: "Panne serveur" })] },
      { "PUT /api/risks/1": { status: 400, body: { error: "Le titre doit faire au plus 200 caractères." } } },
    );
    await user.click(within(await screen.findByText("Panne serveur").then((c) => c.closest("tr")!)).getByRole("button", { name: "Modifier" }));
    await user.type(within(editRow()).getByPlaceholderText("Titre du risque"), " bis");
    await user.click(within(editRow()).getByRole("button", { name: "Sauvegarder" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: "destructive", description: "Le titre doit faire au plus 200 caractères." }));
    expect(within(editRow()).getByPlaceholderText("Titre du risque")).toHaveValue("Panne serveur bis");
  });

  it("cancels an edit without sending anything", async () => {
    const { service, user } = await renderRisksPage({ risks: [makeRisk({ id: 1, title: "Panne serveur" })] });
    await user.click(within(await screen.findByText("Panne serveur").then((c) => c.closest("tr")!)).getByRole("button", { name: "Modifier" }));
    await user.click(within(editRow()).getByRole("button", { name: "Annuler" }));
    expect(editRow()).toBeNull();
    expect(service.writes()).toEqual([]);
  });
});

describe("moving and deleting", () => {
  it("disables the ends and sends the whole swapped order", async () => {
    const { service, user } = await renderRisksPage({
      risks: [makeRisk({ id: 5, title: "Un" }), makeRisk({ id: 9, title: "Deux" }), makeRisk({ id: 2, title: "Trois" })],
    });
    await screen.findByText("Un");
    expect(within(rowOf("Un")).getByRole("button", { name: "Monter le risque" })).toBeDisabled();
    expect(within(rowOf("Un")).getByRole("button", { name: "Descendre le risque" })).toBeEnabled();
    expect(within(rowOf("Trois")).getByRole("button", { name: "Descendre le risque" })).toBeDisabled();

    await user.click(within(rowOf("Trois")).getByRole("button", { name: "Monter le risque" }));
    await waitFor(() => expect([...rows()].map((r) => r.cells[1]!.textContent)).toEqual(["Un", "Trois", "Deux"]));
    expect(service.to("PATCH", "/api/risks/reorder").map((r) => r.body)).toEqual([{ orderedIds: [5, 2, 9] }]);

    await user.click(within(rowOf("Un")).getByRole("button", { name: "Descendre le risque" }));
    await waitFor(() => expect([...rows()].map((r) => r.cells[1]!.textContent)).toEqual(["Trois", "Un", "Deux"]));
    expect(service.to("PATCH", "/api/risks/reorder").map((r) => r.body)).toEqual([{ orderedIds: [5, 2, 9] }, { orderedIds: [2, 5, 9] }]);
  });

  it("asks before deleting; cancel keeps the risk", async () => {
    const { service, user } = await renderRisksPage({ risks: [makeRisk({ id: 1, title: "Panne serveur" }), makeRisk({ id: 2, title: "Retard" })] });
    await user.click(within(await screen.findByText("Retard").then((c) => c.closest("tr")!)).getByRole("button", { name: "Supprimer" }));
    let dialog = await screen.findByRole("dialog", { name: "Supprimer ce risque ?" });
    expect(within(dialog).getByText("Cette action est irréversible. Le risque sera définitivement supprimé.")).toBeInTheDocument();
    await user.click(within(dialog).getByRole("button", { name: "Annuler" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(service.writes()).toEqual([]);

    await user.click(within(rowOf("Retard")).getByRole("button", { name: "Supprimer" }));
    dialog = await screen.findByRole("dialog", { name: "Supprimer ce risque ?" });
    await user.click(within(dialog).getByRole("button", { name: "Supprimer" }));
    await waitFor(() => expect(screen.queryByText("Retard")).not.toBeInTheDocument());
    expect(service.writes().map((r) => `${r.method} ${r.path}`)).toEqual(["DELETE /api/risks/2"]);
  });

  it("reports a failed deletion", async () => {
    const { user } = await renderRisksPage({ risks: [makeRisk({ id: 1, title: "Panne serveur" })] }, { "DELETE /api/risks/1": { status: 500, body: { error: "x" } } });
    await user.click(within(await screen.findByText("Panne serveur").then((c) => c.closest("tr")!)).getByRole("button", { name: "Supprimer" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Supprimer" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: "destructive", title: "Erreur", description: "Impossible de supprimer le risque." }));
    expect(screen.getByText("Panne serveur")).toBeInTheDocument();
  });
});

describe("categories", () => {
  it("deletes a category with the chosen fallback and tells how many risks moved", async () => {
    const { service, user } = await renderRisksPage({
      risks: [1, 2, 3].map((id) => makeRisk({ id, category: "Organisationnel" })),
    });
    await user.click(screen.getByRole("button", { name: "Catégories" }));
    const dialog = await screen.findByRole("dialog", { name: "Gérer les catégories" });
    await user.click(within(dialog).getByRole("button", { name: "Supprimer Organisationnel" }));
    const confirm = await screen.findByRole("dialog", { name: 'Supprimer la catégorie "Organisationnel" ?' });
    expect(within(confirm).getByText("Les risques associés seront réassignés à la catégorie choisie ci-dessous.")).toBeInTheDocument();
    expect(within(confirm).getByRole("combobox", { name: "Catégorie de remplacement" })).toHaveTextContent("Technique");
    await choose(user, confirm, "Catégorie de remplacement", "Qualité");
    await user.click(within(confirm).getByRole("button", { name: "Supprimer" }));

    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Catégorie supprimée", description: "3 risque(s) réassigné(s)." }));
    expect(service.to("DELETE", "/api/risk-categories/2").map((r) => r.body)).toEqual([{ fallbackCategory: "Qualité" }]);
    await waitFor(() => expect(within(dialog).queryByText("Organisationnel")).not.toBeInTheDocument());
    expect(screen.getAllByText("Qualité", { selector: "td" })).toHaveLength(3);
  });

  it("offers only the other categories as fallback and never deletes the last one", async () => {
    const { user } = await renderRisksPage({ categories: [CATEGORIES[0]!, CATEGORIES[1]!] });
    await user.click(screen.getByRole("button", { name: "Catégories" }));
    const dialog = await screen.findByRole("dialog", { name: "Gérer les catégories" });
    await user.click(within(dialog).getByRole("button", { name: "Supprimer Technique" }));
    const confirm = await screen.findByRole("dialog", { name: 'Supprimer la catégorie "Technique" ?' });
    await user.click(within(confirm).getByRole("combobox", { name: "Catégorie de remplacement" }));
    expect((await screen.findAllByRole("option")).map((o) => o.textContent)).toEqual(["Organisationnel"]);
  });

  it("disables deleting the only category", async () => {
    const { user } = await renderRisksPage({ categories: [CATEGORIES[0]!] });
    await user.click(screen.getByRole("button", { name: "Catégories" }));
    const dialog = await screen.findByRole("dialog", { name: "Gérer les catégories" });
    expect(within(dialog).getByRole("button", { name: "Supprimer Technique" })).toBeDisabled();
  });

  it("adds and renames with trimmed names, and reports a refused name", async () => {
    const { service, user } = await renderRisksPage({}, {});
    await user.click(screen.getByRole("button", { name: "Catégories" }));
    const dialog = await screen.findByRole("dialog", { name: "Gérer les catégories" });
    const add = within(dialog).getByRole("button", { name: "Ajouter" });
    expect(add).toBeDisabled();
    await user.type(within(dialog).getByPlaceholderText("Nouvelle catégorie..."), "  Budget  {Enter}");
    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Catégorie créée" }));
    expect(within(dialog).getByPlaceholderText("Nouvelle catégorie...")).toHaveValue("");
    expect(await within(dialog).findByText("Budget")).toBeInTheDocument();

    await user.click(within(dialog).getByRole("button", { name: "Renommer Qualité" }));
    const input = within(dialog).getByRole("textbox", { name: "Nouveau nom de Qualité" });
    expect(input).toHaveFocus();
    await user.clear(input);
    await user.type(input, "   ");
    expect(within(dialog).getByRole("button", { name: "Valider" })).toBeDisabled();
    await user.type(input, "Qualité logicielle ");
    await user.click(within(dialog).getByRole("button", { name: "Valider" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ title: "Catégorie renommée" }));
    expect(await within(dialog).findByText("Qualité logicielle")).toBeInTheDocument();
    expect(service.writes().map((r) => [r.method, r.path, r.body])).toEqual([
      ["POST", "/api/risk-categories", { name: "Budget" }],
      ["PUT", "/api/risk-categories/3", { name: "Qualité logicielle" }],
    ]);
  });

  it("says a refused new name may exist already", async () => {
    const { user } = await renderRisksPage({}, { "POST /api/risk-categories": { status: 409, body: { error: "Une catégorie porte déjà ce nom." } } });
    await user.click(screen.getByRole("button", { name: "Catégories" }));
    const dialog = await screen.findByRole("dialog", { name: "Gérer les catégories" });
    await user.type(within(dialog).getByPlaceholderText("Nouvelle catégorie..."), "technique");
    await user.click(within(dialog).getByRole("button", { name: "Ajouter" }));
    await waitFor(() =>
      expect(currentToast()).toMatchObject({ variant: "destructive", description: "Impossible de créer la catégorie. Le nom existe peut-être déjà." }),
    );
    expect(within(dialog).getByPlaceholderText("Nouvelle catégorie...")).toHaveValue("technique");
  });
});

describe("PDF export", () => {
  it.each([
    [{ status: 500, body: { error: "Le PDF n'a pas pu être créé." } }, "Le PDF n'a pas pu être créé."],
    [{ status: 500, body: "" }, "Export échoué"],
  ])("reports a failure with the service's sentence or a fallback", async (reply, message) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const { user } = await renderRisksPage({ risks: [makeRisk({ id: 1 })] }, { "GET /api/risks/export-pdf": reply });
    await user.click(await screen.findByRole("button", { name: "Exporter PDF" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: "destructive", title: "Erreur", description: message }));
    expect(logged.mock.calls.some((call) => call[0] === "Risk PDF export failed:")).toBe(true);
  });
});
