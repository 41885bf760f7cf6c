import { configure, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CriteriaReadResult, PlanningPreview, PlanningPreviewTask } from "./readers";
import { fakeReaders, goToCriteria, goToPlanning, pdf, renderWizard } from "./testing/render-wizard";
import { deferred, WizardService } from "./testing/wizard-service";

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

beforeEach(() => window.localStorage.clear());
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function task(csvSectionId: string, title: string, extra: Partial<PlanningPreviewTask> = {}): PlanningPreviewTask {
  return {
    csvSectionId,
    title,
    startDate: "2026-03-02",
    endDate: "2026-03-03",
    isMilestone: false,
    progress: 0,
    assignee: null,
    status: "todo",
    estimatedMinutes: 960,
    order: 0,
    ...extra,
  };
}

const planning: PlanningPreview = {
  sections: [
    { csvId: "1", name: "Analyse", phase: "initialisation", order: 0 },
    { csvId: "2", name: "Divers", phase: null, order: 1 },
  ],
  tasks: [
    task("1", "Lire le CdC", { progress: 50, status: "in_progress" }),
    task("1", "Rendu analyse", { isMilestone: true, startDate: "2026-03-04", endDate: "2026-03-04", estimatedMinutes: 0, order: 1 }),
    task("7", "Orpheline"),
    task("2", "Réunion", { progress: 100, status: "done" }),
  ],
  warnings: ['Tâche "Orpheline": section parente "7" introuvable'],
};

const criteria: CriteriaReadResult = {
  criteria: [
    { code: "A-12", category: "dco", title: "Planification du projet", description: "Le candidat planifie.", indicator: "Complet\nÀ jour", maxPoints: 3, order: 0 },
    { code: "Doc-3", category: "documentation", title: "Journal de travail", description: null, indicator: null, maxPoints: 3, order: 1 },
  ],
  warnings: ["Critère EP-9: titre introuvable, ignoré."],
  summary: { dco: 1, documentation: 1, presentation: 0, total: 2, totalMaxPoints: 6 },
};

const csv = (name = "planning.csv") => new File(["ID,Nom\n"], name, { type: "text/csv" });

describe("planning step", () => {
  it("previews the file: counts, warnings and the table with sections and their tasks", async () => {
    const readPlanningCsv = vi.fn(async () => planning);
    const { user } = renderWizard(new WizardService(), fakeReaders({ readPlanningCsv }));
    await goToPlanning(user);
    expect(screen.getByText("ou cliquez pour parcourir — export GanttProject (.csv)")).toBeInTheDocument();
    await user.upload(screen.getByLabelText("Planning GanttProject (CSV)"), csv());

    const counts = await screen.findByTestId("planning-counts");
    expect(counts).toHaveTextContent("2 section(s)3 tâche(s)1 jalon(s)");
    expect(readPlanningCsv).toHaveBeenCalledWith("ID,Nom\n");
    expect(screen.getByTestId("warnings-box")).toHaveTextContent('1 avertissement(s)Tâche "Orpheline": section parente "7" introuvable');
    expect(screen.getAllByTestId("preview-section").map((r) => r.textContent)).toEqual(["Analyseinitialisation", "Divers"]);
    expect(screen.getAllByTestId("preview-task").map((r) => r.textContent)).toEqual([
      "Lire le CdC2026-03-02 → 2026-03-0350%",
      "Rendu analyse2026-03-040%",
      "Réunion2026-03-02 → 2026-03-03100%",
    ]);
    // Orphans are counted on the button, though they are not sent.
    expect(screen.getByRole("button", { name: "Importer 4 tâche(s) et continuer" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Passer cette étape" })).not.toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Choisir un autre fichier" }));
    expect(screen.getByLabelText("Planning GanttProject (CSV)")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Passer cette étape" })).toBeInTheDocument();
  });

  it("waits for the default sections before replacing them with the file's, then goes on", async () => {
    const service = new WizardService();
    const seed = deferred();
    service.seedGate = seed.promise;
    const { user } = renderWizard(service, fakeReaders({ readPlanningCsv: async () => planning }));
    // The seeding is still running: the step shows anyway.
    await goToPlanning(user);
    await user.upload(screen.getByLabelText("Planning GanttProject (CSV)"), csv());
    await user.click(await screen.findByRole("button", { name: "Importer 4 tâche(s) et continuer" }));

    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(service.log).not.toContain("POST /api/gantt-import");
    seed.resolve();

    expect(await screen.findByRole("heading", { name: "Importer les critères d'évaluation" })).toBeInTheDocument();
    const order = service.log.filter((l) => ["seeded", "POST /api/gantt-import"].includes(l));
    expect(order).toEqual(["seeded", "POST /api/gantt-import"]);
    expect(service.bodyOf("POST", "/api/gantt-import")).toEqual({
      mode: "replace",
      sections: [
        { name: "Analyse", phase: "initialisation", order: 0 },
        { name: "Divers", phase: null, order: 1 },
      ],
      tasks: [
        { sectionIndex: 0, title: "Lire le CdC", startDate: "2026-03-02", endDate: "2026-03-03", isMilestone: false, progress: 50, assignee: null, status: "in_progress", estimatedMinutes: 960, order: 0 },
        { sectionIndex: 0, title: "Rendu analyse", startDate: "2026-03-04", endDate: "2026-03-04", isMilestone: true, progress: 0, assignee: null, status: "todo", estimatedMinutes: 0, order: 1 },
        { sectionIndex: 1, title: "Réunion", startDate: "2026-03-02", endDate: "2026-03-03", isMilestone: false, progress: 100, status: "done", assignee: null, estimatedMinutes: 960, order: 0 },
      ],
    });
  });

  it("still imports when the seeding failed", async () => {
    const service = new WizardService();
    service.answers.set("POST /api/sections/seed-defaults", { status: 500, body: { error: "Erreur interne." } });
    const { user } = renderWizard(service, fakeReaders({ readPlanningCsv: async () => planning }));
    await goToPlanning(user);
    await user.upload(screen.getByLabelText("Planning GanttProject (CSV)"), csv());
    await user.click(await screen.findByRole("button", { name: "Importer 4 tâche(s) et continuer" }));
    expect(await screen.findByRole("heading", { name: "Importer les critères d'évaluation" })).toBeInTheDocument();
    expect(service.writes().map((w) => w.path)).toEqual([
      "/api/project-settings",
      "/api/sections/seed-defaults?methodology=hermes",
      "/api/gantt-import",
    ]);
  });

  it("stays on the preview with a message when the import fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const service = new WizardService();
    service.answers.set("POST /api/gantt-import", { status: 400, body: { error: "Données invalides." } });
    const { user } = renderWizard(service, fakeReaders({ readPlanningCsv: async () => planning }));
    await goToPlanning(user);
    await user.upload(screen.getByLabelText("Planning GanttProject (CSV)"), csv());
    await user.click(await screen.findByRole("button", { name: "Importer 4 tâche(s) et continuer" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Impossible d'importer les données. Vérifiez le format du fichier.");
    expect(screen.getByRole("heading", { name: "Importer un planning existant" })).toBeInTheDocument();
    expect(screen.getByTestId("planning-counts")).toBeInTheDocument();
  });

  it.each([
    ["a name not ending in .csv", "planning.CSV", async () => planning, "Seuls les fichiers CSV sont acceptés."],
    ["a file without sections", "planning.csv", async () => ({ sections: [], tasks: [], warnings: [] }), "Aucune section trouvée dans le fichier."],
    ["a reader failure", "planning.csv", async () => Promise.reject(new Error("boom")), "Impossible de lire le fichier CSV."],
  ])("refuses %s", async (_case, name, read, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const service = new WizardService();
    const readPlanningCsv = vi.fn(read as () => Promise<PlanningPreview>);
    const { user } = renderWizard(service, fakeReaders({ readPlanningCsv }));
    await goToPlanning(user);
    const input = screen.getByLabelText<HTMLInputElement>("Planning GanttProject (CSV)");
    await user.upload(input, csv(name));
    expect(await screen.findByRole("alert")).toHaveTextContent(message);
    expect(input.value).toBe("");
    // A new choice clears the previous message.
    readPlanningCsv.mockImplementation(async () => planning);
    await user.upload(input, csv());
    await screen.findByTestId("planning-counts");
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  it("is skipped without importing", async () => {
    const service = new WizardService();
    const { user } = renderWizard(service);
    await goToCriteria(user);
    expect(service.writes().map((w) => w.path)).not.toContain("/api/gantt-import");
  });
});

describe("criteria step and the end", () => {
  it("previews the criteria and imports them, then ends on the dashboard after reading the settings", async () => {
    const service = new WizardService();
    const readCriteriaPdf = vi.fn(async () => criteria);
    const { user } = renderWizard(service, fakeReaders({ readCriteriaPdf }));
    await goToCriteria(user);
    expect(screen.getByText("ou cliquez pour parcourir — fichier PDF des critères d'évaluation")).toBeInTheDocument();
    await user.upload(screen.getByLabelText("Critères d'évaluation (PDF)"), pdf("criteres.pdf"));

    expect(await screen.findByTestId("criteria-counts")).toHaveTextContent("2 critère(s)DCO: 1Doc: 1EP: 0");
    expect(screen.getByTestId("warnings-box")).toHaveTextContent("1 avertissement(s)");
    expect(screen.getAllByTestId("criterion-row").map((r) => r.textContent)).toEqual([
      "A-12Planification du projetCompétences opérationnelles3",
      "Doc-3Journal de travailDocumentation3",
    ]);
    const before = service.log.length;
    await user.click(screen.getByRole("button", { name: "Importer 2 critère(s) et commencer" }));

    expect(await screen.findByRole("heading", { name: "Dashboard TPI" })).toBeInTheDocument();
    expect(service.bodyOf("POST", "/api/evaluation-criteria/import")).toEqual({ criteria: criteria.criteria });
    const after = service.log.slice(before);
    expect(after[0]).toBe("POST /api/evaluation-criteria/import");
    expect(after.indexOf("GET /api/project-settings")).toBeGreaterThan(0);
    expect(after.indexOf("GET /api/project-settings")).toBeLessThan(after.indexOf("navigated /dashboard"));
    expect(window.localStorage.getItem("tpi-onboarding-show-welcome")).toBe("true");
  });

  it("skipping both imports still sets the welcome flag and reads the settings before leaving", async () => {
    const service = new WizardService();
    const { user } = renderWizard(service);
    await goToCriteria(user);
    await user.click(screen.getByRole("button", { name: "Passer cette étape" }));
    expect(await screen.findByRole("heading", { name: "Dashboard TPI" })).toBeInTheDocument();
    const read = service.log.lastIndexOf("GET /api/project-settings");
    expect(read).toBeGreaterThan(-1);
    expect(read).toBeLessThan(service.log.indexOf("navigated /dashboard"));
    expect(window.localStorage.getItem("tpi-onboarding-show-welcome")).toBe("true");
    expect(service.writes().map((w) => w.path)).toEqual(["/api/project-settings", "/api/sections/seed-defaults?methodology=hermes"]);
  });

  it("shows a spinner while reading, and says so when the import fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const service = new WizardService();
    service.answers.set("POST /api/evaluation-criteria/import", { status: 409, body: { error: "Le critère A-12 existe déjà." } });
    const gate = deferred();
    const readCriteriaPdf = vi.fn(async () => {
      await gate.promise;
      return criteria;
    });
    const { user } = renderWizard(service, fakeReaders({ readCriteriaPdf }));
    await goToCriteria(user);
    await user.upload(screen.getByLabelText("Critères d'évaluation (PDF)"), pdf("criteres.pdf"));
    expect(await screen.findByText("Analyse du PDF en cours...")).toBeInTheDocument();
    gate.resolve();
    await user.click(await screen.findByRole("button", { name: "Importer 2 critère(s) et commencer" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Impossible d'importer les critères. Réessayez.");
    expect(screen.getByRole("heading", { name: "Importer les critères d'évaluation" })).toBeInTheDocument();
    expect(window.localStorage.getItem("tpi-onboarding-show-welcome")).toBeNull();
  });

  it.each([
    ["an upper-case extension", "Criteres.PDF", async () => criteria, "Seuls les fichiers PDF sont acceptés."],
    ["a file without criteria", "criteres.pdf", async () => ({ ...criteria, criteria: [] }), "Aucun critère trouvé dans le PDF. Vérifiez qu'il s'agit bien du fichier de critères d'évaluation TPI."],
    ["a reader failure", "criteres.pdf", async () => Promise.reject(new Error("Impossible de lire le fichier PDF. Vérifiez qu'il s'agit d'un PDF valide.")), "Impossible de lire le fichier PDF."],
  ])("refuses %s", async (_case, name, read, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const readCriteriaPdf = vi.fn(read as () => Promise<CriteriaReadResult>);
    const { user } = renderWizard(new WizardService(), fakeReaders({ readCriteriaPdf }));
    await goToCriteria(user);
    await user.upload(screen.getByLabelText("Critères d'évaluation (PDF)"), pdf(name));
    expect(await screen.findByRole("alert")).toHaveTextContent(message);
    await waitFor(() => expect(screen.getByLabelText<HTMLInputElement>("Critères d'évaluation (PDF)").value).toBe(""));
    within(screen.getByRole("main")).getByRole("button", { name: "Passer cette étape" });
  });
});
