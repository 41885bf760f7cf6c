import { configure, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeReaders, fillForm, goToForm, pdf, renderWizard, VALID_FORM } from "./testing/render-wizard";
import { WizardService } from "./testing/wizard-service";
import type { SpecificationData, SpecificationReadResult } from "./readers";
import { emptySpecificationData } from "../pdf-readers/specification-rules";

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

beforeEach(() => window.localStorage.clear());
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function dots() {
  return within(screen.getByRole("list", { name: /^Étape/ })).getAllByRole("listitem");
}

function specData(overrides: Partial<SpecificationData>): SpecificationData {
  return { ...emptySpecificationData(), ...overrides };
}

describe("methodology and phases", () => {
  it("starts on HERMES, and shows IPERKA's linear chain once chosen", async () => {
    const { user } = renderWizard(new WizardService());
    expect(screen.getByRole("heading", { name: "Choisir une méthodologie" })).toBeInTheDocument();
    expect(
      screen.getByText("Sélectionnez la méthode de gestion de projet qui sera utilisée pour votre TPI."),
    ).toBeInTheDocument();
    expect(dots().map((d) => d.getAttribute("aria-current"))).toEqual(["step", null, null, null, null]);
    expect(screen.getByTestId("methodology-hermes")).toHaveAttribute("aria-checked", "true");
    expect(screen.getByTestId("methodology-hermes")).toHaveTextContent(
      "Méthode officielle suisse de gestion de projet. 5 phases jalonnées par des Quality Gates qui valident chaque transition.",
    );
    expect(screen.getByTestId("methodology-iperka")).toHaveTextContent(
      "Méthode pédagogique suisse de traitement de tâche en 6 étapes. Pas de jalons formels : Contrôler et Évaluer intègrent l'auto-vérification.",
    );
    expect(screen.getByTestId("methodology-iperka")).toHaveTextContent("IPERKA6 étapes");

    await user.click(screen.getByTestId("methodology-iperka"));
    expect(screen.getByTestId("methodology-iperka")).toHaveAttribute("aria-checked", "true");
    expect(screen.getByTestId("methodology-hermes")).toHaveAttribute("aria-checked", "false");
    await user.click(screen.getByRole("button", { name: "Continuer" }));

    expect(screen.getByRole("heading", { name: "Comprendre les phases IPERKA" })).toBeInTheDocument();
    expect(screen.getByText("Voici comment fonctionne la structure des phases dans IPERKA.")).toBeInTheDocument();
    expect(dots()[1]).toHaveAttribute("aria-current", "step");
    expect(screen.getByRole("heading", { name: "Phases cadre IPERKA" })).toBeInTheDocument();
    const rows = screen.getAllByRole("row").slice(1).map((row) => row.textContent);
    expect(rows).toEqual([
      "Analyse du cahier des chargesInformer",
      "DocumentationInformer",
      "Maquettes UIPlanifier",
      "DéveloppementRéaliser",
      "TestsContrôler",
    ]);
    expect(screen.getByRole("heading", { name: "Une méthode de travail linéaire" })).toBeInTheDocument();
    expect(screen.getByTestId("iperka-chain")).toHaveTextContent("InformerPlanifierDéciderRéaliserContrôler↻Évaluer↻");
    expect(screen.queryByText("Jalons (Quality Gates)")).not.toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Choisir une autre méthode" }));
    expect(screen.getByTestId("methodology-iperka")).toHaveAttribute("aria-checked", "true");
  });

  it("shows HERMES's Quality Gates, the last milestone mark in green, then opens the form", async () => {
    const { user } = renderWizard(new WizardService());
    await user.click(screen.getByRole("button", { name: "Continuer" }));
    expect(screen.getByRole("heading", { name: "Comprendre les phases HERMES" })).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Jalons (Quality Gates)" })).toBeInTheDocument();
    const marks = within(screen.getByTestId("quality-gates")).getAllByTestId("milestone-mark");
    expect(marks.map((m) => m.hasAttribute("data-last"))).toEqual([false, false, false, false, true]);
    expect(screen.getAllByRole("row")).toHaveLength(7);
    expect(screen.getByText(/Présentation \/ Soutenance/)).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Confirmer HERMES" }));
    expect(screen.getByRole("heading", { name: "Bienvenue dans Orvane" })).toBeInTheDocument();
    expect(screen.getByText("Configurez les informations de base de votre projet pour commencer.")).toBeInTheDocument();
    expect(screen.getByText("Vous pourrez modifier ces informations plus tard dans les paramètres.")).toBeInTheDocument();
  });

  it("offers the compact theme switcher", () => {
    renderWizard(new WizardService());
    const group = screen.getByRole("group", { name: "Sélecteur de thème" });
    expect(within(group).getByRole("button", { name: "Activer le thème sombre" })).toBeInTheDocument();
    expect(within(group).queryByText("Sombre")).not.toBeInTheDocument();
  });
});

describe("project form", () => {
  it("has the defaults, and a submit without texts shows the five messages and sends nothing", async () => {
    const service = new WizardService();
    const { user } = renderWizard(service);
    await goToForm(user);
    expect(screen.getByLabelText("Nom du projet")).toHaveAttribute("placeholder", "Mon projet TPI");
    expect(screen.getByLabelText("Matin - Début")).toHaveValue("07:30");
    expect(screen.getByLabelText("Après-midi - Fin")).toHaveValue("17:00");
    expect(within(screen.getByTestId("break-morning")).getByLabelText("Durée (minutes)")).toHaveValue(20);
    expect(within(screen.getByTestId("break-afternoon")).getByLabelText("Pause après-midi - Heure")).toHaveValue("14:30");

    await user.clear(screen.getByLabelText("Matin - Fin"));
    await user.click(screen.getByRole("button", { name: "Suivant" }));
    for (const message of [
      "Le nom du projet est requis",
      "Le nom du candidat est requis",
      "Le nom de l'entreprise est requis",
      "La date de début est requise",
      "La date de fin est requise",
    ]) {
      expect(await screen.findByText(message)).toBeInTheDocument();
    }
    // A time only gets a red border.
    expect(screen.getByLabelText("Matin - Fin")).toHaveAttribute("aria-invalid", "true");
    expect(screen.queryByText("Format HH:MM requis")).not.toBeInTheDocument();
    expect(service.writes()).toEqual([]);
  });

  it("saves the form with breaks and methodology, seeds the sections and moves on without waiting", async () => {
    const service = new WizardService();
    service.seedGate = new Promise(() => {}); // never answers
    const { user } = renderWizard(service);
    await goToForm(user, "iperka");
    await fillForm(user);
    await user.clear(within(screen.getByTestId("break-afternoon")).getByLabelText("Durée (minutes)"));
    await user.click(screen.getByRole("button", { name: "Suivant" }));

    expect(await screen.findByRole("heading", { name: "Importer un planning existant" })).toBeInTheDocument();
    expect(service.writes()).toEqual([
      {
        method: "PUT",
        path: "/api/project-settings",
        body: {
          ...VALID_FORM,
          methodology: "iperka",
          workingHours: {
            morning: { start: "07:30", end: "11:50" },
            afternoon: { start: "12:45", end: "17:00" },
            breaks: [{ start: "10:00", duration: 20, label: "Pause matin" }],
          },
        },
      },
      { method: "POST", path: "/api/sections/seed-defaults?methodology=iperka", body: undefined },
    ]);
    // The setup gate must not see the settings before the wizard ends.
    expect(service.requests.filter((r) => r.method === "GET" && r.path === "/api/project-settings")).toEqual([]);
  });

  it.each([
    [{ status: 400, body: { error: "La date de fin doit être après la date de début." } }, "La date de fin doit être après la date de début."],
    [{ status: 500, body: "boom" }, "Impossible d'enregistrer le projet. Réessayez."],
  ])("a refused save stays on the form with the reason and the values", async (answer, message) => {
    const service = new WizardService();
    service.answers.set("PUT /api/project-settings", answer);
    const { user } = renderWizard(service);
    await goToForm(user);
    await fillForm(user, { ...VALID_FORM, endDate: "2026-01-05" });
    await user.click(screen.getByRole("button", { name: "Suivant" }));

    expect(await screen.findByRole("alert")).toHaveTextContent(message);
    expect(screen.getByRole("heading", { name: "Bienvenue dans Orvane" })).toBeInTheDocument();
    expect(screen.getByLabelText("Nom du projet")).toHaveValue("Gestion AD");
    expect(screen.getByLabelText("Date de fin du TPI")).toHaveValue("2026-01-05");
    expect(service.writes().map((w) => w.path)).toEqual(["/api/project-settings"]);

    // Fixed and sent again, the message goes.
    service.answers.delete("PUT /api/project-settings");
    await fillForm(user, { endDate: "2026-03-27" });
    await user.click(screen.getByRole("button", { name: "Suivant" }));
    expect(await screen.findByRole("heading", { name: "Importer un planning existant" })).toBeInTheDocument();
  });
});

describe("cahier des charges PDF", () => {
  it("pre-fills the form, lists the labels and saves the extras", async () => {
    const service = new WizardService();
    const readSpecificationPdf = vi.fn(async () => ({
      data: specData({
        projectName: "Outil de suivi",
        candidateName: "Marie Dupont",
        startDate: "2025-03-03",
        endDate: "2025-03-21",
        breakMorningDuration: 15,
        trainerName: "Paul Chef",
        orientation: "88612",
        totalHours: 90,
      }),
      filledFields: ["Nom du candidat", "Chef de projet", "Orientation (88612)", "Date de début", "Date de fin", "Pause matin", "Nombre d'heures", "Nom du projet"],
      warnings: [],
    }));
    const { user } = renderWizard(service, fakeReaders({ readSpecificationPdf }));
    await goToForm(user);
    const input = screen.getByLabelText("Cahier des charges (PDF)");
    await user.upload(input, pdf("cdc.pdf"));

    const summary = await screen.findByTestId("prefill-summary");
    expect(summary).toHaveTextContent("8 champ(s) pré-rempli(s)");
    expect(summary).toHaveTextContent("Vérifiez les valeurs et complétez les champs manquants.");
    expect(within(summary).getByText("Orientation (88612)")).toBeInTheDocument();
    expect(readSpecificationPdf).toHaveBeenCalledWith(new Uint8Array([0x25, 0x50, 0x44, 0x46]));
    expect(screen.getByLabelText("Nom du projet")).toHaveValue("Outil de suivi");
    expect(screen.getByLabelText("Nom du candidat")).toHaveValue("Marie Dupont");
    expect(screen.getByLabelText("Date de début du TPI")).toHaveValue("2025-03-03");
    expect(within(screen.getByTestId("break-morning")).getByLabelText("Durée (minutes)")).toHaveValue(15);
    // The box is gone once the form is pre-filled.
    expect(screen.queryByLabelText("Cahier des charges (PDF)")).not.toBeInTheDocument();

    await fillForm(user, { companyName: "Atelier SA" });
    await user.click(screen.getByRole("button", { name: "Suivant" }));
    await screen.findByRole("heading", { name: "Importer un planning existant" });
    expect(service.bodyOf("PUT", "/api/project-settings")).toMatchObject({
      projectName: "Outil de suivi",
      candidateName: "Marie Dupont",
      companyName: "Atelier SA",
      startDate: "2025-03-03",
      endDate: "2025-03-21",
      trainerName: "Paul Chef",
      orientation: "88612",
      totalHours: 90,
      workingHours: { breaks: [{ start: "10:00", duration: 15, label: "Pause matin" }, { start: "14:30", duration: 15, label: "Pause après-midi" }] },
    });
    expect(service.bodyOf("PUT", "/api/project-settings")).not.toHaveProperty("expertName");
  });

  it.each([
    ["an upper-case extension", "Projet.PDF", null, "Seuls les fichiers PDF sont acceptés."],
    ["a reader that finds nothing, with its warning", "cdc.pdf", { warnings: ["Aucune information n'a pu être extraite. Vérifiez que c'est bien un cahier des charges TPI."] }, "Aucune information n'a pu être extraite. Vérifiez que c'est bien un cahier des charges TPI."],
    ["a reader that finds nothing, without warning", "cdc.pdf", { warnings: [] }, "Aucune information extraite du PDF."],
    ["a reader failure", "cdc.pdf", "throw", "Impossible de lire le fichier PDF."],
  ] as const)("refuses %s", async (_case, name, outcome, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const readSpecificationPdf = vi.fn(async (): Promise<SpecificationReadResult> => {
      if (outcome === "throw") throw new Error("Impossible de lire le fichier PDF. Vérifiez qu'il s'agit d'un PDF valide.");
      return { data: specData({}), filledFields: [], warnings: outcome ? [...outcome.warnings] : [] };
    });
    const { user } = renderWizard(new WizardService(), fakeReaders({ readSpecificationPdf }));
    await goToForm(user);
    const input = screen.getByLabelText<HTMLInputElement>("Cahier des charges (PDF)");
    await user.upload(input, pdf(name));
    expect(await screen.findByRole("alert")).toHaveTextContent(message);
    expect(readSpecificationPdf).toHaveBeenCalledTimes(outcome === null ? 0 : 1);
    // The chooser is emptied so the same file can be chosen again; a new choice clears the message.
    expect(input.value).toBe("");
    readSpecificationPdf.mockImplementation(async () => ({ data: specData({ projectName: "Outil" }), filledFields: ["Nom du projet"], warnings: [] }));
    // The box is drawn again after a reading: take the chooser that is there now.
    await user.upload(screen.getByLabelText("Cahier des charges (PDF)"), pdf("autre.pdf"));
    expect(await screen.findByTestId("prefill-summary")).toHaveTextContent("1 champ(s) pré-rempli(s)");
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  it("shows a spinner while the document is read", async () => {
    let finish: (value: { data: SpecificationData; filledFields: string[]; warnings: string[] }) => void = () => {};
    const readSpecificationPdf = vi.fn(() => new Promise<{ data: SpecificationData; filledFields: string[]; warnings: string[] }>((resolve) => (finish = resolve)));
    const { user } = renderWizard(new WizardService(), fakeReaders({ readSpecificationPdf }));
    await goToForm(user);
    await user.upload(screen.getByLabelText("Cahier des charges (PDF)"), pdf("cdc.pdf"));
    expect(await screen.findByText("Analyse du cahier des charges...")).toBeInTheDocument();
    expect(screen.queryByLabelText("Cahier des charges (PDF)")).not.toBeInTheDocument();
    finish({ data: specData({ candidateName: "Marie Dupont" }), filledFields: ["Nom du candidat"], warnings: [] });
    expect(await screen.findByTestId("prefill-summary")).toBeInTheDocument();
    expect(screen.queryByText("Analyse du cahier des charges...")).not.toBeInTheDocument();
  });
});

describe("project file", () => {
  const file = {
    formatVersion: 1,
    projet: { nom: "Gestion AD", candidat: "Léa", dateDebut: "2026-03-02", dateFin: "2026-03-27" },
    planning: { phases: [{}, {}], taches: [{}, {}, {}], jalons: [{}] },
    risques: [],
    journal: [{}],
    documents: [{ sections: [] }],
  };
  const jsonFile = (name: string, content: string) => new File([content], name, { type: "application/json" });

  it("summarises a valid file, hides the cahier des charges box, and Annuler brings both boxes back", async () => {
    const { user } = renderWizard(new WizardService());
    await goToForm(user);
    await user.upload(screen.getByLabelText("Fichier de projet (.tpi.json)"), jsonFile("projet.tpi.json", JSON.stringify(file)));
    const summary = await screen.findByTestId("project-file-summary");
    expect(summary).toHaveTextContent("Projet prêt à importer : Gestion AD");
    expect(within(summary).getAllByText(/\(s\)/).map((chip) => chip.textContent)).toEqual([
      "2 phase(s)",
      "3 tâche(s)",
      "1 jalon(s)",
      "1 entrée(s) journal",
      "1 document(s)",
    ]);
    expect(screen.queryByLabelText("Cahier des charges (PDF)")).not.toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Annuler" }));
    expect(screen.queryByTestId("project-file-summary")).not.toBeInTheDocument();
    expect(screen.getByLabelText("Fichier de projet (.tpi.json)")).toBeInTheDocument();
    expect(screen.getByLabelText("Cahier des charges (PDF)")).toBeInTheDocument();
  });

  it.each([
    ["projet.txt", "{}", "Seuls les fichiers .tpi.json sont acceptés."],
    ["projet.json", "pas du json", "Impossible de lire le fichier JSON."],
    ["projet.json", JSON.stringify({ ...file, projet: { ...file.projet, nom: "" } }), "Fichier invalide : il manque des champs requis (formatVersion, projet.nom, projet.candidat, projet.dateDebut, projet.dateFin)."],
    ["projet.tpi.json", JSON.stringify({ ...file, planning: [] }), "Fichier invalide : le champ 'planning' doit être un objet."],
    ["projet.tpi.json", JSON.stringify({ ...file, risques: {} }), "Fichier invalide : le champ 'risques' doit être un tableau."],
  ])("%s with %s is refused", async (name, content, message) => {
    const service = new WizardService();
    const { user } = renderWizard(service);
    await goToForm(user);
    const input = screen.getByLabelText<HTMLInputElement>("Fichier de projet (.tpi.json)");
    await user.upload(input, jsonFile(name, content));
    expect(await screen.findByRole("alert")).toHaveTextContent(message);
    expect(input.value).toBe("");
    expect(service.writes()).toEqual([]);
  });

  it("restores the whole file, sets the welcome flag and goes to the dashboard", async () => {
    const service = new WizardService();
    const { user } = renderWizard(service);
    await goToForm(user);
    const content = { ...file, unknownKey: { kept: [1, 2] } };
    await user.upload(screen.getByLabelText("Fichier de projet (.tpi.json)"), jsonFile("projet.tpi.json", JSON.stringify(content)));
    await user.click(await screen.findByRole("button", { name: "Importer tout le projet" }));

    expect(await screen.findByRole("heading", { name: "Dashboard TPI" })).toBeInTheDocument();
    expect(service.writes()).toEqual([{ method: "POST", path: "/api/project-import", body: content }]);
    expect(window.localStorage.getItem("tpi-onboarding-show-welcome")).toBe("true");
  });

  it("says when the service refuses the file, and stays", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const service = new WizardService();
    service.answers.set("POST /api/project-import", { status: 400, body: { error: "Version de fichier non prise en charge." } });
    const { user } = renderWizard(service);
    await goToForm(user);
    await user.upload(screen.getByLabelText("Fichier de projet (.tpi.json)"), jsonFile("projet.tpi.json", JSON.stringify(file)));
    await user.click(await screen.findByRole("button", { name: "Importer tout le projet" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Impossible d'importer le projet. Vérifiez le format du fichier.");
    expect(screen.getByRole("heading", { name: "Bienvenue dans Orvane" })).toBeInTheDocument();
    expect(window.localStorage.getItem("tpi-onboarding-show-welcome")).toBeNull();
    await waitFor(() => expect(screen.getByRole("button", { name: "Importer tout le projet" })).toBeEnabled());
  });
});
