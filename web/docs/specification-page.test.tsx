import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../api";
import type { ProjectSettings } from "../records";
import SpecificationPage from "./specification-page";
import { heldReply, stubService, type Reply } from "./testing/stub-service";

const SETTINGS: Partial<ProjectSettings> = {
  projectName: "Gestionnaire AD",
  orientation: "88611",
  candidateName: "Léa Muster",
  companyName: "Atelier SA",
  expertName: "Marc Expert",
  expert2Name: "   ",
  trainerName: "Paul Chef",
  cexpName: null,
  workplace: "Bâtiment B",
  schedule: "8h-17h",
  startDate: "2026-03-02",
  endDate: "2026-03-27",
  totalHours: 80,
  equipment: "PC portable\nVisual Studio",
  prerequisites: null,
  projectDescription: "Un outil.",
  technicalPoints: "",
};

function serve(overrides: Record<string, () => Reply | Promise<Reply>> = {}, settings: unknown = SETTINGS) {
  return stubService({
    "GET /api/project-settings": () => ({ status: 200, body: settings }),
    "GET /api/sections": () => ({
      status: 200,
      body: [
        { id: 1, name: "Analyse", phase: null, order: 0 },
        { id: 2, name: "Réalisation", phase: null, order: 1 },
      ],
    }),
    "GET /api/tasks": () => ({
      status: 200,
      body: [
        { id: 10, sectionId: 1, estimatedMinutes: 600 },
        { id: 11, sectionId: 2, estimatedMinutes: 300 },
        { id: 12, sectionId: null, estimatedMinutes: 100 },
      ],
    }),
    "GET /api/checklist": () => ({
      status: 200,
      body: [
        { id: 1, label: "Rapport", description: "Le dossier de projet" },
        { id: 2, label: "Journal", description: null },
      ],
    }),
    ...overrides,
  });
}

function renderPage() {
  render(
    <QueryClientProvider client={createQueryClient()}>
      <SpecificationPage />
    </QueryClientProvider>,
  );
}

function chapter(title: string): HTMLElement {
  return screen.getByRole("heading", { name: title }).closest("section")!;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("SpecificationPage", () => {
  it("shows the sheet built from the settings, the deliverables and the planning", async () => {
    serve();
    renderPage();
    expect(await screen.findByRole("heading", { name: "Gestionnaire AD" })).toBeInTheDocument();
    expect(screen.getByText("Ordonnance 88611")).toBeInTheDocument();
    expect(screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent)).toEqual([
      "1. Informations générales",
      "2. Procédure",
      "3. Titre du projet",
      "4. Matériel et logiciel à disposition",
      "5. Prérequis",
      "6. Descriptif du projet",
      "7. Livrables",
      "8. Points techniques évalués",
      "9. Répartition horaire par phase",
      "10. Validation",
    ]);

    const general = within(chapter("1. Informations générales"));
    const value = (label: string) => general.getByText(label).nextElementSibling?.textContent;
    expect(value("Candidat")).toBe("Léa Muster");
    expect(value("Expert 2")).toBe("À renseigner");
    expect(value("CEXP")).toBe("À renseigner");
    expect(value("Période")).toBe("2 mars 2026 — 27 mars 2026");
    expect(value("Nombre d'heures")).toBe("80 h");

    expect(within(chapter("3. Titre du projet")).getByText("Gestionnaire AD")).toBeInTheDocument();
    // Line breaks kept.
    expect(within(chapter("4. Matériel et logiciel à disposition")).getByText(/PC portable/).textContent).toBe(
      "PC portable\nVisual Studio",
    );
    expect(within(chapter("5. Prérequis")).getByText("À compléter dans les paramètres du projet.")).toBeInTheDocument();
    expect(
      within(chapter("8. Points techniques évalués")).getByText("À compléter dans les paramètres du projet."),
    ).toBeInTheDocument();

    const deliverables = within(chapter("7. Livrables")).getAllByRole("listitem");
    expect(deliverables.map((li) => li.textContent)).toEqual(["Rapport — Le dossier de projet", "Journal"]);

    const rows = within(chapter("9. Répartition horaire par phase"))
      .getAllByRole("row")
      .map((row) => Array.from(row.querySelectorAll("th, td"), (c) => c.textContent));
    expect(rows).toEqual([
      ["Phase", "Tâches", "Heures", "%"],
      ["Analyse", "1", "10 h", "60%"],
      ["Réalisation", "1", "5 h", "30%"],
      ["Non assigné", "1", "1.7 h", "10%"],
      ["Total", "3", "16.7 h", "100%"],
    ]);

    const validation = chapter("10. Validation");
    expect(within(validation).getByText("Paul Chef, Date: _______________")).toBeInTheDocument();
    expect(within(validation).getByText("À renseigner, Date: _______________")).toBeInTheDocument();
  });

  it("shows every fallback without settings, and prints under the name Projet", async () => {
    serve({ "GET /api/checklist": () => ({ status: 200, body: [] }) }, null);
    renderPage();
    expect(await screen.findByRole("heading", { name: "Projet TPI" })).toBeInTheDocument();
    expect(screen.queryByText(/^Ordonnance/)).not.toBeInTheDocument();
    expect(within(chapter("3. Titre du projet")).getByText("À renseigner")).toBeInTheDocument();
    const general = within(chapter("1. Informations générales"));
    expect(general.getAllByText("À renseigner")).toHaveLength(10);
    expect(within(chapter("7. Livrables")).getByText("Aucun livrable défini.")).toHaveClass("italic");

    const titles: string[] = [];
    vi.spyOn(window, "print").mockImplementation(() => titles.push(document.title));
    document.title = "Cahier des charges";
    await userEvent.click(screen.getByRole("button", { name: "Exporter PDF" }));
    const today = new Date();
    const key = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, "0")}-${String(today.getDate()).padStart(2, "0")}`;
    expect(titles).toEqual([`CdC_TPI_Projet_${key}`]);
    expect(document.title).toBe("Cahier des charges");
  });

  it("keeps a project name made of spaces in the title and in chapter 3", async () => {
    serve({}, { ...SETTINGS, projectName: "   " });
    renderPage();
    await screen.findByRole("heading", { name: "3. Titre du projet" });
    expect(screen.queryByText("Projet TPI")).not.toBeInTheDocument();
    expect(within(chapter("3. Titre du projet")).queryByText("À renseigner")).not.toBeInTheDocument();
  });

  it("shows only a spinner while a list loads, and the error when one fails", async () => {
    const held = heldReply();
    serve({ "GET /api/tasks": () => held.reply });
    renderPage();
    expect(await screen.findByRole("status", { name: "Chargement" })).toBeInTheDocument();
    expect(screen.queryByRole("heading")).not.toBeInTheDocument();
    held.release({ status: 500, body: { error: "Erreur interne." } });
    expect(
      await screen.findByText("Erreur lors du chargement des données du cahier des charges."),
    ).toBeInTheDocument();
    expect(screen.queryByRole("heading")).not.toBeInTheDocument();
  });
});
