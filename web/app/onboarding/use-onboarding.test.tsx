import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../../api";
import { heldReply, stubService, type Handler, type Reply } from "../../docs/testing/stub-service";
import { ONBOARDING_KEYS } from "../onboarding-storage";
import { useOnboarding } from "./use-onboarding";

afterEach(() => {
  vi.unstubAllGlobals();
  window.localStorage.clear();
});

function Probe() {
  const onboarding = useOnboarding();
  return (
    <output data-testid="state">
      {JSON.stringify({ dismissed: onboarding.isDismissed, done: onboarding.completedCount, total: onboarding.totalCount })}
    </output>
  );
}

const ok = (body: unknown): Handler => () => ({ status: 200, body });
const empty = ok([]);

function renderWith(settings: Handler, tasks: Handler) {
  stubService({
    "GET /api/project-settings": settings,
    "GET /api/tasks": tasks,
    "GET /api/sections": empty,
    "GET /api/milestones": empty,
    "GET /api/journal": empty,
    "GET /api/documents": empty,
  });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <Probe />
    </QueryClientProvider>,
  );
}

const state = () => JSON.parse(screen.getByTestId("state").textContent ?? "{}") as { dismissed: boolean; done: number; total: number };
const settled = () => new Promise((resolve) => setTimeout(resolve, 50));

describe("the stored close of the checklist", () => {
  it("is dropped for a brand-new project once both reads answered", async () => {
    window.localStorage.setItem(ONBOARDING_KEYS.dismissed, "true");
    renderWith(ok(null), empty);
    await waitFor(() => expect(window.localStorage.getItem(ONBOARDING_KEYS.dismissed)).toBeNull());
    expect(state()).toMatchObject({ dismissed: false, done: 0, total: 8 });
  });

  it.each<[string, Handler, Handler]>([
    ["the tasks failed to load", ok(null), () => ({ status: 500, body: { error: "Erreur interne." } })],
    ["the settings failed to load", () => ({ status: 500, body: { error: "Erreur interne." } }), empty],
    ["the project has settings", ok({ projectName: "P" }), empty],
    ["the project has tasks", ok(null), ok([{ id: 1, title: "T" }])],
  ])("is kept when %s", async (_case, settings, tasks) => {
    window.localStorage.setItem(ONBOARDING_KEYS.dismissed, "true");
    renderWith(settings, tasks);
    await waitFor(() => expect(state().total).toBe(8));
    await settled();
    expect(window.localStorage.getItem(ONBOARDING_KEYS.dismissed)).toBe("true");
    expect(state().dismissed).toBe(true);
  });

  it("is kept while the tasks are still loading, and dropped when they answer empty", async () => {
    window.localStorage.setItem(ONBOARDING_KEYS.dismissed, "true");
    const held = heldReply();
    renderWith(ok(null), () => held.reply);
    await settled();
    expect(window.localStorage.getItem(ONBOARDING_KEYS.dismissed)).toBe("true");
    expect(state().dismissed).toBe(true);
    held.release({ status: 200, body: [] } satisfies Reply);
    await waitFor(() => expect(window.localStorage.getItem(ONBOARDING_KEYS.dismissed)).toBeNull());
  });
});
