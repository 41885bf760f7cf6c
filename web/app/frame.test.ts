import { describe, expect, it } from "vitest";
import { canonicalUrl, pageMetaFor } from "./page-meta";
import { headerTitleFor } from "./navigation";
import { classifyPath, sessionRedirect, setupRedirect } from "./route-table";
import { normalizeTheme } from "./theme";

describe("session gate redirects", () => {
  it.each([
    { path: "/gantt", signedIn: false, to: "/login" },
    { path: "/dashboard", signedIn: false, to: "/login" },
    { path: "/nimporte-quoi", signedIn: false, to: "/login" },
    { path: "/login", signedIn: false, to: null },
    { path: "/", signedIn: false, to: null },
    { path: "/reset-password", signedIn: false, to: null },
    { path: "/login", signedIn: true, to: "/dashboard" },
    { path: "/", signedIn: true, to: "/dashboard" },
    { path: "/register/", signedIn: true, to: "/dashboard" },
    { path: "/gantt", signedIn: true, to: null },
    { path: "/nimporte-quoi", signedIn: true, to: null },
    { path: "/privacy", signedIn: false, to: null },
    { path: "/terms", signedIn: true, to: null },
    { path: "/admin", signedIn: false, to: null },
  ])("$path signed in: $signedIn", ({ path, signedIn, to }) => {
    expect(sessionRedirect(path, signedIn)).toBe(to);
  });

  it("classifies the open pages", () => {
    expect(classifyPath("/admin")).toBe("open");
    expect(classifyPath("/verify-email-pending")).toBe("public");
    expect(classifyPath("/setup")).toBe("other");
  });
});

describe("setup gate redirects", () => {
  it.each([
    { path: "/journal", hasProject: false, to: "/setup" },
    { path: "/setup", hasProject: false, to: null },
    { path: "/setup", hasProject: true, to: "/dashboard" },
    { path: "/journal", hasProject: true, to: null },
  ])("$path with project: $hasProject", ({ path, hasProject, to }) => {
    expect(setupRedirect(path, hasProject)).toBe(to);
  });
});

describe("page titles", () => {
  it.each([
    { path: "/", title: "Orvane — Planifiez et réussissez votre TPI" },
    { path: "/evaluation", title: "Grille d'évaluation — Orvane" },
    { path: "/kanban/", title: "Kanban Board — Orvane" },
    { path: "/faq", title: "Orvane" },
  ])("$path", ({ path, title }) => {
    expect(pageMetaFor(path).title).toBe(title);
  });

  it("describes unknown paths with the default text", () => {
    expect(pageMetaFor("/feedback").description).toBe(
      "Orvane — outil de planification et suivi pour le Travail Pratique Individuel.",
    );
  });

  it("ends canonical addresses with exactly one slash", () => {
    expect(canonicalUrl("https://orvane.example", "/")).toBe("https://orvane.example/");
    expect(canonicalUrl("https://orvane.example", "/login")).toBe("https://orvane.example/login/");
    expect(canonicalUrl("https://orvane.example", "/login/")).toBe("https://orvane.example/login/");
  });

  it("titles the narrow-screen header", () => {
    expect(headerTitleFor("/dashboard")).toBe("Dashboard TPI");
    expect(headerTitleFor("/evaluation")).toBe("Critères d'évaluation");
    expect(headerTitleFor("/inconnu")).toBe("Orvane");
  });
});

describe("theme", () => {
  it.each([
    { stored: "dark", theme: "dark" },
    { stored: "light", theme: "light" },
    { stored: "blue", theme: "light" },
    { stored: null, theme: "light" },
  ])("$stored gives $theme", ({ stored, theme }) => {
    expect(normalizeTheme(stored)).toBe(theme);
  });
});
