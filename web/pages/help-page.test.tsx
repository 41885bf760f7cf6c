import { cleanup, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { renderPage, stubService } from "../docs/testing/stub-service";
import HelpPage from "./help-page";

const EXPECTED: [string, string[]][] = [
  [
    "Planification",
    [
      "Comment modifier une seule occurrence d'une tâche quotidienne ?",
      "Quelle différence entre une tâche et un jalon ?",
      "Comment créer une tâche récurrente (quotidienne) ?",
      "Comment réordonner les tâches d'une phase ?",
      "Quand utiliser le Kanban plutôt que le Gantt ?",
      "À quoi servent les dépendances entre tâches ?",
    ],
  ],
  [
    "Paramètres du projet",
    ["Comment définir mes jours de travail, horaires et pauses ?", "Comment créer, modifier ou supprimer une phase ?"],
  ],
  [
    "Journal & chronomètre",
    [
      "Quelle différence entre l'export standard et l'export horodaté du journal ?",
      "Comment fonctionne le chronomètre ?",
    ],
  ],
  ["Analyse de risques", ["Comment est calculé le niveau d'un risque ?"]],
  ["Suivi et sauvegarde", ["À quoi sert une baseline du Gantt ?", "Comment exporter ou sauvegarder mon projet ?"]],
];

afterEach(() => {
  vi.unstubAllGlobals();
});

const questionButton = (question: string) => screen.getByRole("button", { name: question });

describe("help page", () => {
  it("shows the header, the notice and the five categories with their thirteen questions in order, all closed", () => {
    stubService({});
    renderPage(<HelpPage />, "/faq");

    expect(screen.getByRole("heading", { level: 1, name: "FAQ" })).toBeInTheDocument();
    expect(screen.getByText("Réponses aux questions les plus fréquentes sur Orvane.")).toBeInTheDocument();
    const notice = screen.getByText("Page en construction").closest("[role='status']");
    expect(notice).toHaveTextContent("Page en construction");
    expect(notice).toHaveTextContent(
      "Cette FAQ est en cours d'enrichissement — de nouvelles questions seront ajoutées progressivement. Si une réponse manque, n'hésite pas à le signaler.",
    );

    const found = screen.getAllByRole("heading", { level: 2 }).map((heading) => {
      const section = heading.closest("section")!;
      const questions = within(section)
        .getAllByRole("button")
        .map((button) => button.textContent);
      return [heading.textContent, questions];
    });
    expect(found).toEqual(EXPECTED);
    for (const button of screen.getAllByRole("button")) expect(button).toHaveAttribute("aria-expanded", "false");
    expect(screen.queryAllByRole("region", { name: /\?$/ })).toHaveLength(0);
  });

  it("keeps two answers open at once, closes one on a second click, and asks the service nothing", async () => {
    const service = stubService({});
    const { user } = renderPage(<HelpPage />, "/faq");
    const first = "Quelle différence entre une tâche et un jalon ?";
    const second = "Comment est calculé le niveau d'un risque ?";

    await user.click(questionButton(first));
    await user.click(questionButton(second));
    expect(questionButton(first)).toHaveAttribute("aria-expanded", "true");
    expect(questionButton(second)).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByRole("region", { name: first })).toHaveTextContent("losange");
    expect(screen.getByRole("region", { name: second })).toHaveTextContent("Critique");
    expect(questionButton(first).closest("div")).toHaveClass("border-primary");

    await user.click(questionButton(first));
    expect(questionButton(first)).toHaveAttribute("aria-expanded", "false");
    expect(screen.queryByRole("region", { name: first })).not.toBeInTheDocument();
    expect(screen.getByRole("region", { name: second })).toBeInTheDocument();
    expect(questionButton(first).closest("div")).not.toHaveClass("border-primary");

    expect(service.requests).toEqual([]);
  });

  it("shows every answer closed again after the page is left and opened anew", async () => {
    stubService({});
    const question = "Comment fonctionne le chronomètre ?";
    const { user } = renderPage(<HelpPage />, "/faq");
    await user.click(questionButton(question));
    expect(questionButton(question)).toHaveAttribute("aria-expanded", "true");

    cleanup();
    renderPage(<HelpPage />, "/faq");
    expect(questionButton(question)).toHaveAttribute("aria-expanded", "false");
  });

  it.each<[string, string, string]>([
    ["Comment créer une tâche récurrente (quotidienne) ?", "paramètres", "/parametres"],
    ["Quand utiliser le Kanban plutôt que le Gantt ?", "Kanban", "/kanban"],
    ["Comment définir mes jours de travail, horaires et pauses ?", "paramètres", "/parametres"],
    ["Quelle différence entre l'export standard et l'export horodaté du journal ?", "Journal", "/journal"],
    ["Comment est calculé le niveau d'un risque ?", "Risques", "/risques"],
    ["À quoi sert une baseline du Gantt ?", "Gantt", "/gantt"],
    ["Comment exporter ou sauvegarder mon projet ?", "paramètres", "/parametres"],
  ])("%s links to %s", async (question, name, path) => {
    stubService({});
    const { user } = renderPage(<HelpPage />, "/faq");
    await user.click(questionButton(question));
    const link = within(screen.getByRole("region", { name: question })).getByRole("link", { name });
    expect(link).toHaveAttribute("href", path);

    await user.click(link);
    expect(screen.getByTestId("location")).toHaveTextContent(path);
  });

  it.each<[string, string | RegExp]>([
    ["Comment modifier une seule occurrence d'une tâche quotidienne ?", /occurrence/],
    ["Quelle différence entre une tâche et un jalon ?", /Soutenance/],
    ["Comment réordonner les tâches d'une phase ?", /Monter \/ Descendre/],
    ["À quoi servent les dépendances entre tâches ?", /flèche/],
    ["Comment est calculé le niveau d'un risque ?", "Matrice de risques 3 par 4 — probabilité contre gravité"],
    ["À quoi sert une baseline du Gantt ?", /baseline/],
  ])("the answer to %s carries an illustration described for assistive technology", async (question, description) => {
    stubService({});
    const { user } = renderPage(<HelpPage />, "/faq");
    await user.click(questionButton(question));
    const pictures = within(screen.getByRole("region", { name: question })).getAllByRole("img");
    expect(pictures).toHaveLength(1);
    expect(pictures[0]).toHaveAccessibleName(description);
  });

  it("draws the risk matrix with the register's twelve cells", async () => {
    stubService({});
    const { user } = renderPage(<HelpPage />, "/faq");
    await user.click(questionButton("Comment est calculé le niveau d'un risque ?"));
    const matrix = screen.getByRole("img", { name: "Matrice de risques 3 par 4 — probabilité contre gravité" });
    const letters = Array.from(matrix.querySelectorAll("div.rounded")).map((cell) => cell.textContent);
    // Most likely row first, severities left to right.
    expect(letters).toEqual(["M", "H", "H", "E", "L", "M", "H", "E", "L", "M", "M", "H"]);
  });
});
