import { QueryClientProvider } from "@tanstack/react-query";
import { configure, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../api";
import { currentToast, dismissToast } from "../components";
import { removePrintCopy } from "../planning/export/print";
import type { EvaluationCriterion, Task } from "../records";
import EvaluationPage from "./evaluation-page";

vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  dismissToast();
  removePrintCopy();
});

function criterion(fields: Partial<EvaluationCriterion> & Pick<EvaluationCriterion, "id">): EvaluationCriterion {
  return {
    code: null,
    category: null,
    title: `Critère ${fields.id}`,
    description: null,
    indicator: null,
    maxPoints: 3,
    linkedTaskIds: null,
    order: fields.id,
    ...fields,
  };
}

const task = (id: number, title: string, sectionName: string) => ({ id, title, sectionName }) as Task;

interface Seen {
  method: string;
  path: string;
  body: unknown;
}

async function renderPage(criteria: EvaluationCriterion[], tasks: Task[] = [], failing: string[] = []) {
  const requests: Seen[] = [];
  let list = [...criteria];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
      const path = String(input).replace(/^https?:\/\/[^/]+/, "");
      const method = (init?.method ?? "GET").toUpperCase();
      const body = typeof init?.body === "string" ? (JSON.parse(init.body) as Record<string, unknown>) : undefined;
      requests.push({ method, path, body });
      const json = (status: number, data?: unknown) =>
        new Response(data === undefined ? null : JSON.stringify(data), { status, headers: { "content-type": "application/json" } });
      if (failing.includes(`${method} ${path}`)) return json(500, { error: "Panne." });
      const id = Number(/\/(\d+)$/.exec(path)?.[1]);
      if (method === "GET" && path === "/api/evaluation-criteria") return json(200, list);
      if (method === "GET" && path === "/api/tasks") return json(200, tasks);
      if (method === "POST") {
        const created = criterion({ ...(body as Partial<EvaluationCriterion>), id: 100 + list.length });
        list.push(created);
        return json(201, created);
      }
      if (method === "PUT") {
        list = list.map((c) => (c.id === id ? { ...c, ...(body as Partial<EvaluationCriterion>) } : c));
        return json(200, list.find((c) => c.id === id));
      }
      if (method === "DELETE") {
        list = list.filter((c) => c.id !== id);
        return new Response(null, { status: 204 });
      }
      return json(404, { error: "Introuvable." });
    }),
  );
  const user = userEvent.setup({ delay: null });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <EvaluationPage />
    </QueryClientProvider>,
  );
  await screen.findByRole("heading", { name: "Critères d'évaluation" });
  const writes = () => requests.filter((r) => r.method !== "GET");
  return { user, writes };
}

const cardOf = (title: string) => screen.getByRole("heading", { name: title }).closest("article") as HTMLElement;
const figure = (label: string) => screen.getByText(label, { selector: "dt" }).nextElementSibling!.textContent;

describe("the grid", () => {
  it("shows each criterion's weight, rounded in text and exact in the bar", async () => {
    await renderPage([
      criterion({ id: 1, title: "Analyse", maxPoints: 3, order: 2, code: "A-1", category: "dco" }),
      criterion({ id: 2, title: "Planification", maxPoints: 3, order: 1, category: "documentation" }),
      criterion({ id: 3, title: "Présentation orale", maxPoints: 4, order: 0, category: null, indicator: "0: rien\n3: tout" }),
    ]);
    expect(figure("Total critères")).toBe("3");
    expect(figure("Points maximum")).toBe("10");
    expect(screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent)).toEqual([
      "Critères",
      "Présentation orale",
      "Planification",
      "Analyse",
    ]);
    const analyse = cardOf("Analyse");
    expect(within(analyse).getByText("3/10 (30%)")).toBeInTheDocument();
    expect(within(analyse).getByText("A-1")).toHaveClass("font-mono");
    expect(within(analyse).getByText("DCO")).toBeInTheDocument();
    expect(within(analyse).getByText("3 pts")).toBeInTheDocument();
    expect((analyse.querySelector("[data-criterion-bar]") as HTMLElement).style.width).toBe("30%");
    const oral = cardOf("Présentation orale");
    expect(within(oral).getByText("4/10 (40%)")).toBeInTheDocument();
    expect(within(oral).queryByText(/^(DCO|Documentation|Présentation)$/)).not.toBeInTheDocument();
    expect(within(oral).getByText("Indicateur d'observation")).toBeInTheDocument();
    expect(within(oral).getByText(/0: rien/).textContent).toBe("0: rien\n3: tout");
  });

  it("uses the unrounded share for the bar", async () => {
    await renderPage([criterion({ id: 1, title: "Un", maxPoints: 1 }), criterion({ id: 2, title: "Deux", maxPoints: 2 })]);
    expect(within(cardOf("Un")).getByText("1/3 (33%)")).toBeInTheDocument();
    expect(within(cardOf("Deux")).getByText("2/3 (67%)")).toBeInTheDocument();
    expect(Number.parseFloat((cardOf("Un").querySelector("[data-criterion-bar]") as HTMLElement).style.width)).toBeCloseTo(100 / 3, 4);
    expect(within(cardOf("Un")).getByText("1 pt")).toBeInTheDocument();
  });

  it("filters with chips in order of first appearance; a chip toggles, Tous clears", async () => {
    const { user } = await renderPage([
      criterion({ id: 1, title: "Oral", order: 0, category: "presentation" }),
      criterion({ id: 2, title: "Rapport", order: 1, category: "documentation" }),
      criterion({ id: 3, title: "Démo", order: 2, category: "presentation" }),
      criterion({ id: 4, title: "Libre", order: 3, category: null }),
    ]);
    const chips = within(screen.getByRole("group", { name: "Filtrer par catégorie" })).getAllByRole("button");
    expect(chips.map((c) => c.textContent)).toEqual(["Tous (4)", "Présentation (2)", "Documentation (1)"]);
    expect(screen.getByText("Liste des 4 critères classés par ordre.")).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Présentation (2)" }));
    expect(screen.getByText("2 critère(s) — Présentation")).toBeInTheDocument();
    expect(screen.getAllByRole("article").map((a) => a.querySelector("h3")!.textContent)).toEqual(["Oral", "Démo"]);
    expect(screen.getByRole("button", { name: "Présentation (2)" })).toHaveAttribute("aria-pressed", "true");
    // Weights stay those of the whole grid.
    expect(within(cardOf("Oral")).getByText("3/12 (25%)")).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Présentation (2)" }));
    expect(screen.getAllByRole("article")).toHaveLength(4);
    await user.click(screen.getByRole("button", { name: "Documentation (1)" }));
    expect(screen.getAllByRole("article")).toHaveLength(1);
    await user.click(screen.getByRole("button", { name: "Tous (4)" }));
    expect(screen.getAllByRole("article")).toHaveLength(4);
  });

  it("shows the empty grid without export, chips or division", async () => {
    await renderPage([]);
    expect(
      await screen.findByText("Aucun critère d'évaluation. Ajoutez votre premier critère pour définir la grille d'évaluation."),
    ).toBeInTheDocument();
    expect(figure("Points maximum")).toBe("0");
    expect(screen.queryByRole("button", { name: "Exporter" })).not.toBeInTheDocument();
    expect(screen.queryByRole("group", { name: "Filtrer par catégorie" })).not.toBeInTheDocument();
    expect(screen.getByText("Liste des 0 critères classés par ordre.")).toBeInTheDocument();
  });

  it("lists linked tasks by title, leaving out unknown ids and unreadable links", async () => {
    await renderPage(
      [
        criterion({ id: 1, title: "Analyse", linkedTaskIds: "[8,3,99]" }),
        criterion({ id: 2, title: "Tests", linkedTaskIds: "pas du JSON" }),
      ],
      [task(3, "Analyse du besoin", "Analyse"), task(8, "Maquette", "Conception")],
    );
    await screen.findByText("Maquette");
    expect(within(within(cardOf("Analyse")).getByRole("list", { name: "Tâches liées" })).getAllByRole("listitem").map((i) => i.textContent)).toEqual([
      "Maquette",
      "Analyse du besoin",
    ]);
    expect(within(cardOf("Tests")).queryByRole("list", { name: "Tâches liées" })).not.toBeInTheDocument();
  });
});

describe("the dialog", () => {
  it("creates with the defaults, the messages and the ticked tasks", async () => {
    const { user, writes } = await renderPage(
      [criterion({ id: 1, title: "Analyse", order: 4 })],
      [task(3, "Analyse du besoin", "Analyse"), task(8, "Maquette", "Conception")],
    );
    await user.click(screen.getByRole("button", { name: "Ajouter un critère" }));
    const dialog = await screen.findByRole("dialog", { name: "Nouveau critère d'évaluation" });
    const title = within(dialog).getByLabelText("Titre du critère");
    await waitFor(() => expect(title).toHaveFocus());
    expect(within(dialog).getByLabelText("Points maximum")).toHaveValue(3);
    expect(within(dialog).getByLabelText("Ordre")).toHaveValue(5);
    expect(await within(dialog).findByText("Tâches liées", { selector: "legend" })).toBeInTheDocument();
    // Each task with its section name on the right.
    const maquette = within(dialog).getByRole("checkbox", { name: "Maquette" });
    expect(maquette).not.toBeChecked();
    expect(maquette.closest("label")).toHaveTextContent("MaquetteConception");

    await user.type(title, " A ");
    const points = within(dialog).getByLabelText("Points maximum");
    await user.clear(points);
    await user.type(points, "11");
    await user.click(within(dialog).getByRole("button", { name: "Créer le critère" }));
    expect(await within(dialog).findByText("Le titre doit faire au moins 2 caractères.")).toBeInTheDocument();
    expect(within(dialog).getByText("Maximum 10 points.")).toBeInTheDocument();
    expect(writes()).toEqual([]);

    await user.clear(title);
    await user.type(title, "  Qualité du code ");
    await user.clear(points);
    await user.type(points, "4");
    await user.type(within(dialog).getByLabelText("Indicateur d'observation (optionnel)"), "0 = rien{Enter}3 = tout");
    await user.click(within(dialog).getByRole("checkbox", { name: "Maquette" }));
    await user.click(within(dialog).getByRole("checkbox", { name: "Analyse du besoin" }));
    await user.click(within(dialog).getByRole("button", { name: "Créer le critère" }));

    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(writes()).toEqual([
      {
        method: "POST",
        path: "/api/evaluation-criteria",
        body: { title: "Qualité du code", description: null, indicator: "0 = rien\n3 = tout", maxPoints: 4, linkedTaskIds: "[8,3]", order: 5 },
      },
    ]);
    expect(currentToast()).toMatchObject({ title: "Critère créé", description: "Le critère d'évaluation a été ajouté." });
  });

  it("has no task list without tasks", async () => {
    const { user } = await renderPage([]);
    await user.click(screen.getByRole("button", { name: "Ajouter un critère" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).queryByText("Tâches liées")).not.toBeInTheDocument();
    expect(within(dialog).getByLabelText("Ordre")).toHaveValue(0);
  });

  it("edits the six fields only, starting from the stored values each time", async () => {
    const { user, writes } = await renderPage(
      [criterion({ id: 7, code: "Doc-2", category: "documentation", title: "Rapport", description: "Complet", maxPoints: 2, order: 3, linkedTaskIds: "{oops" })],
      [task(3, "Rédaction", "Documentation")],
    );
    await user.click(within(cardOf("Rapport")).getByRole("button", { name: "Modifier" }));
    let dialog = await screen.findByRole("dialog", { name: "Modifier le critère" });
    expect(within(dialog).getByLabelText("Titre du critère")).toHaveValue("Rapport");
    expect(within(dialog).getByLabelText("Description (optionnel)")).toHaveValue("Complet");
    expect(within(dialog).getByRole("checkbox", { name: "Rédaction" })).not.toBeChecked();
    await user.type(within(dialog).getByLabelText("Titre du critère"), " brouillon");
    await user.click(within(dialog).getByRole("button", { name: "Annuler" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());

    await user.click(within(cardOf("Rapport")).getByRole("button", { name: "Modifier" }));
    dialog = await screen.findByRole("dialog", { name: "Modifier le critère" });
    expect(within(dialog).getByLabelText("Titre du critère")).toHaveValue("Rapport");
    await user.clear(within(dialog).getByLabelText("Description (optionnel)"));
    await user.click(within(dialog).getByRole("checkbox", { name: "Rédaction" }));
    await user.click(within(dialog).getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(writes()).toEqual([
      {
        method: "PUT",
        path: "/api/evaluation-criteria/7",
        body: { title: "Rapport", description: null, indicator: null, maxPoints: 2, linkedTaskIds: "[3]", order: 3 },
      },
    ]);
    expect(currentToast()).toMatchObject({ title: "Critère modifié", description: "Les modifications ont été enregistrées." });
  });

  it("stays open when the service refuses an edit", async () => {
    const { user } = await renderPage([criterion({ id: 7, title: "Rapport" })], [], ["PUT /api/evaluation-criteria/7"]);
    await user.click(within(cardOf("Rapport")).getByRole("button", { name: "Modifier" }));
    const dialog = await screen.findByRole("dialog", { name: "Modifier le critère" });
    await user.click(within(dialog).getByRole("button", { name: "Enregistrer" }));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: "destructive", title: "Erreur", description: "Impossible de modifier le critère." }));
    expect(screen.getByRole("dialog", { name: "Modifier le critère" })).toBeInTheDocument();
  });
});

describe("deleting and printing", () => {
  it("asks the browser first and deletes only on yes", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(false).mockReturnValueOnce(true);
    const { user, writes } = await renderPage([criterion({ id: 4, title: "Rapport" })]);
    await user.click(within(cardOf("Rapport")).getByRole("button", { name: "Supprimer" }));
    expect(confirm).toHaveBeenLastCalledWith('Supprimer le critère "Rapport" ?');
    expect(writes()).toEqual([]);
    await user.click(within(cardOf("Rapport")).getByRole("button", { name: "Supprimer" }));
    await waitFor(() => expect(screen.queryByRole("heading", { name: "Rapport" })).not.toBeInTheDocument());
    expect(writes().map((w) => `${w.method} ${w.path}`)).toEqual(["DELETE /api/evaluation-criteria/4"]);
    expect(currentToast()).toMatchObject({ title: "Critère supprimé", description: "Le critère a été retiré." });
  });

  it("prints a copy of the card as filtered, titled after the grid, then gives the title back", async () => {
    const titles: string[] = [];
    window.print = vi.fn(() => {
      titles.push(document.title);
    });
    document.title = "Orvane";
    const { user } = await renderPage([
      criterion({ id: 1, title: "Oral", category: "presentation" }),
      criterion({ id: 2, title: "Rapport", category: "documentation" }),
    ]);
    await user.click(screen.getByRole("button", { name: "Documentation (1)" }));
    await user.click(screen.getByRole("button", { name: "Exporter" }));
    expect(titles).toEqual(["Critères_Évaluation_TPI"]);
    expect(document.title).toBe("Orvane");
    const copy = document.querySelector("[data-print-copy]") as HTMLElement;
    expect(document.documentElement).toHaveAttribute("data-printing");
    expect([...copy.querySelectorAll("article h3")].map((h) => h.textContent)).toEqual(["Rapport"]);
    // Chips and card actions are marked to be left out of the print.
    expect(copy.querySelector("[aria-label='Filtrer par catégorie']")).toHaveClass("no-print");
    expect(within(copy).getByRole("button", { name: "Modifier" }).closest(".no-print")).not.toBeNull();
    window.dispatchEvent(new Event("afterprint"));
    expect(document.querySelector("[data-print-copy]")).toBeNull();
  });
});
