import { screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CHANGELOG_SEEN_KEY } from "../app/changelog-status";
import { DESKTOP_BRIDGE_KEY } from "../app/desktop";
import { renderPage, stubService, type Reply } from "../docs/testing/stub-service";
import ChangelogPage, { releaseDateText } from "./changelog-page";

const carried = vi.hoisted(() => ({
  version: "2.0.0",
  text: [
    "# Changelog",
    "## [2.0.0](http://code.example/orvane/compare/v1.9.0...v2.0.0) (2026-05-04)",
    "### Features",
    "* **search:** navigation au clavier dans les résultats",
    "* **export**: export ICS du journal",
    "## [1.9.0](https://code.example/orvane/compare/v1.8.0...v1.9.0) (2026-04-01)",
    "### Bug Fixes",
    "* corrige le tri",
  ].join("\n"),
}));

vi.mock("../app/changelog-version", () => ({ BUNDLED_CHANGELOG_VERSION: carried.version }));
vi.mock("./changelog/bundled-changelog", () => ({ loadBundledChangelog: () => Promise.resolve(carried.text) }));

const SERVICE_BODY = [
  "### ⚠ BREAKING CHANGES",
  "* **api**: le fichier projet passe en version 2",
  "### Features",
  "* **gantt**: barres plus fines ([abc1234](https://code.example/c/abc1234))",
  "* **gantt**: Barres plus FINES",
  "### Bug Fixes",
  "* corrige l'export (#42)",
  "### Performance Improvements",
  "* Kanban plus rapide",
  "### Documentation",
  "* guide mis à jour",
].join("\n");

const serviceRelease = (version: string, body: string, htmlUrl = `https://code.example/r/${version}`) => ({
  version,
  date: "2026-06-01",
  htmlUrl,
  body,
});

function answer(items: unknown[]): () => Reply {
  return () => ({ status: 200, body: { items } });
}

beforeEach(() => {
  window.localStorage.clear();
});

afterEach(() => {
  delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY];
  vi.unstubAllGlobals();
});

describe("changelog page in a browser", () => {
  it("shows the service's release: four lists in order, duplicates once, scopes, link and footer", async () => {
    const items = [serviceRelease("3.0.0", SERVICE_BODY)];
    stubService({
      "GET /api/changelog/recent?limit=10": answer(items),
      "GET /api/changelog/recent?limit=1": answer(items.slice(0, 1)),
    });
    renderPage(<ChangelogPage />, "/changelog");

    expect(await screen.findByText("v3.0.0")).toBeInTheDocument();
    expect(screen.getByRole("heading", { level: 1, name: "Changelog" })).toBeInTheDocument();
    expect(screen.getByText("Dernière mise à jour de Orvane")).toBeInTheDocument();
    expect(screen.getByText("1 juin 2026")).toBeInTheDocument();

    const headings = screen.getAllByRole("heading", { level: 2 }).map((h) => h.textContent);
    expect(headings).toEqual(["Changements majeurs", "Nouveautés", "Corrections", "Performance"]);
    const features = within(screen.getByRole("region", { name: "Nouveautés" })).getAllByRole("listitem");
    expect(features.map((li) => li.textContent)).toEqual(["barres plus finesgantt"]);
    expect(within(screen.getByRole("region", { name: "Corrections" })).getByRole("listitem")).toHaveTextContent(
      /^corrige l'export$/,
    );
    expect(screen.queryByText("guide mis à jour")).not.toBeInTheDocument();

    const link = screen.getByRole("link", { name: "Voir sur GitHub" });
    expect(link).toHaveAttribute("href", "https://code.example/r/3.0.0");
    expect(link).toHaveAttribute("target", "_blank");
    expect(link.getAttribute("rel")).toContain("noopener");
    expect(screen.getByText("Données issues de GitHub Releases")).toBeInTheDocument();

    await waitFor(() => expect(window.localStorage.getItem(CHANGELOG_SEEN_KEY)).toBe("3.0.0"));
  });

  it("skips service releases without content and keeps the newest version as seen", async () => {
    const items = [serviceRelease("3.1.0", "### Documentation\n* guide"), serviceRelease("3.0.0", "### Features\n* une idée")];
    stubService({
      "GET /api/changelog/recent?limit=10": answer(items),
      "GET /api/changelog/recent?limit=1": answer(items.slice(0, 1)),
    });
    renderPage(<ChangelogPage />, "/changelog");

    expect(await screen.findByText("v3.0.0")).toBeInTheDocument();
    expect(screen.getByText("une idée")).toBeInTheDocument();
    await waitFor(() => expect(window.localStorage.getItem(CHANGELOG_SEEN_KEY)).toBe("3.1.0"));
  });

  it("falls back to the carried notes when the service fails; an http link is not offered", async () => {
    stubService({
      "GET /api/changelog/recent?limit=10": () => ({ status: 500, body: { error: "Erreur interne." } }),
      "GET /api/changelog/recent?limit=1": () => ({ status: 500, body: { error: "Erreur interne." } }),
    });
    renderPage(<ChangelogPage />, "/changelog");

    expect(await screen.findByText("v2.0.0")).toBeInTheDocument();
    expect(screen.getByText("Données issues du changelog embarqué")).toBeInTheDocument();
    expect(screen.queryByRole("link", { name: /Voir sur GitHub/ })).not.toBeInTheDocument();
    // The colon stands inside the bold: no scope badge, the message starts with the scope word.
    const entries = within(screen.getByRole("region", { name: "Nouveautés" })).getAllByRole("listitem");
    expect(entries.map((li) => li.textContent)).toEqual(["search: navigation au clavier dans les résultats", "export ICS du journalexport"]);
    await waitFor(() => expect(window.localStorage.getItem(CHANGELOG_SEEN_KEY)).toBe("2.0.0"));
  });

  it("shows a spinner while the service's list loads and stores nothing yet", async () => {
    let release!: () => void;
    const held = new Promise<void>((resolve) => {
      release = resolve;
    });
    const items = [serviceRelease("3.0.0", "### Features\n* une idée")];
    stubService({
      "GET /api/changelog/recent?limit=10": async () => {
        await held;
        return answer(items)();
      },
      "GET /api/changelog/recent?limit=1": async () => {
        await held;
        return answer(items)();
      },
    });
    renderPage(<ChangelogPage />, "/changelog");

    expect(screen.getByRole("status", { name: "Chargement des notes de version" })).toBeInTheDocument();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(window.localStorage.getItem(CHANGELOG_SEEN_KEY)).toBeNull();
    release();
    expect(await screen.findByText("v3.0.0")).toBeInTheDocument();
    expect(screen.queryByRole("status", { name: "Chargement des notes de version" })).not.toBeInTheDocument();
  });

  it("a release with nothing notable says so under its card", async () => {
    const previous = carried.text;
    carried.text = "## [2.0.0](https://h/2) (2026-05-04)\n### Documentation\n* guide";
    try {
      stubService({
        "GET /api/changelog/recent?limit=10": answer([]),
        "GET /api/changelog/recent?limit=1": answer([]),
      });
      renderPage(<ChangelogPage />, "/changelog");
      expect(await screen.findByText("Aucun changement notable dans cette version")).toBeInTheDocument();
      expect(screen.getByText("v2.0.0")).toBeInTheDocument();
      expect(screen.queryByRole("heading", { level: 2 })).not.toBeInTheDocument();
    } finally {
      carried.text = previous;
    }
  });

  it("says so when no release exists anywhere and stores nothing", async () => {
    const previous = carried.text;
    carried.text = "# Changelog\n\nRien encore.";
    try {
      stubService({
        "GET /api/changelog/recent?limit=10": answer([]),
        "GET /api/changelog/recent?limit=1": answer([]),
      });
      renderPage(<ChangelogPage />, "/changelog");
      expect(await screen.findByText("Aucune release disponible")).toBeInTheDocument();
      expect(screen.getByText("Données issues du changelog embarqué")).toBeInTheDocument();
      expect(window.localStorage.getItem(CHANGELOG_SEEN_KEY)).toBeNull();
    } finally {
      carried.text = previous;
    }
  });
});

describe("changelog page inside the desktop shell", () => {
  it("asks the service nothing and shows the carried notes", async () => {
    (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] = { invoke: () => Promise.resolve(null) };
    const service = stubService({});
    renderPage(<ChangelogPage />, "/changelog");

    expect(await screen.findByText("v2.0.0")).toBeInTheDocument();
    expect(screen.getByText("Données issues du changelog embarqué")).toBeInTheDocument();
    await waitFor(() => expect(window.localStorage.getItem(CHANGELOG_SEEN_KEY)).toBe("2.0.0"));
    expect(service.requests).toEqual([]);
  });
});

describe("releaseDateText", () => {
  it.each([
    ["2026-05-04", "4 mai 2026"],
    ["2026-02-30", "2026-02-30"],
    ["4 mai", "4 mai"],
    ["", ""],
  ])("%s → %s", (date, expected) => {
    expect(releaseDateText(date)).toBe(expected);
  });
});
