// Shared pieces of the register's page tests: an in-memory stand-in for the risk endpoints
// (answers through a stubbed `fetch`, records every request) and the page rendered with what
// the frame gives it.
import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { vi } from "vitest";
import { createQueryClient } from "../../api";
import { TooltipProvider } from "../../components";
import type { Risk, RiskCategory } from "../../records";
import RisksPage from "../risks-page";
import { riskLevel } from "./risk-matrix";

export interface SeenRequest {
  method: string;
  path: string;
  body: unknown;
}

export type Reply = { status: number; body?: unknown; contentType?: string };

export function makeRisk(fields: Partial<Risk> & Pick<Risk, "id">): Risk {
  const risk: Risk = {
    title: `Risque ${fields.id}`,
    category: "Technique",
    description: null,
    beforeSeverity: "Acceptable",
    beforeLikelihood: "Improbable",
    afterSeverity: "Acceptable",
    afterLikelihood: "Improbable",
    mitigationStrategy: null,
    canContinue: "Oui",
    riskNumber: `R-${fields.id}`,
    ...fields,
  };
  risk.beforeRiskLevel = fields.beforeRiskLevel ?? riskLevel(risk.beforeSeverity, risk.beforeLikelihood);
  risk.afterRiskLevel = fields.afterRiskLevel ?? riskLevel(risk.afterSeverity, risk.afterLikelihood);
  return risk;
}

export const CATEGORIES: RiskCategory[] = [
  { id: 1, name: "Technique" },
  { id: 2, name: "Organisationnel" },
  { id: 3, name: "Qualité" },
];

/**
 * Keeps risks and categories like the service does (numbers, levels, order, category moves);
 * `replies` maps "METHOD /path" to a fixed answer instead.
 */
export function stubRiskService(
  initial: { risks?: Risk[]; categories?: RiskCategory[] } = {},
  replies: Record<string, Reply> = {},
) {
  const requests: SeenRequest[] = [];
  const state = {
    risks: [...(initial.risks ?? [])],
    categories: [...(initial.categories ?? CATEGORIES)],
    counter: 100,
  };
  const json = (status: number, body?: unknown) =>
    new Response(body === undefined ? null : JSON.stringify(body), { status, headers: { "content-type": "application/json" } });

  const fetchStub = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.pathname : input.url;
    const path = url.replace(/^https?:\/\/[^/]+/, "");
    const method = (init?.method ?? "GET").toUpperCase();
    const body = typeof init?.body === "string" ? (JSON.parse(init.body) as Record<string, unknown>) : undefined;
    requests.push({ method, path, body });
    const given = replies[`${method} ${path}`];
    if (given) {
      const text = given.body === undefined ? "" : typeof given.body === "string" ? given.body : JSON.stringify(given.body);
      return new Response(text === "" ? null : text, { status: given.status, headers: { "content-type": given.contentType ?? "application/json" } });
    }
    const id = Number(/\/(\d+)$/.exec(path)?.[1]);
    if (method === "GET" && path === "/api/risks") return json(200, state.risks);
    if (method === "GET" && path === "/api/risk-categories") return json(200, state.categories);
    if (method === "GET" && path === "/api/project-settings") return json(200, { projectName: "Gestion AD" });
    if (method === "POST" && path === "/api/risks") {
      state.counter += 1;
      const created = makeRisk({ ...(body as Partial<Risk>), id: state.counter, riskNumber: `R-${state.counter}` });
      state.risks.push(created);
      return json(201, created);
    }
    if (method === "PUT" && path.startsWith("/api/risks/")) {
      const index = state.risks.findIndex((risk) => risk.id === id);
      state.risks[index] = makeRisk({ ...(body as Partial<Risk>), id, riskNumber: state.risks[index]!.riskNumber });
      return json(200, state.risks[index]);
    }
    if (method === "DELETE" && path.startsWith("/api/risks/")) {
      state.risks = state.risks.filter((risk) => risk.id !== id);
      return new Response(null, { status: 204 });
    }
    if (method === "PATCH" && path === "/api/risks/reorder") {
      const order = (body as { orderedIds: number[] }).orderedIds;
      state.risks = order.map((riskId) => state.risks.find((risk) => risk.id === riskId)!);
      return json(200, state.risks);
    }
    if (method === "POST" && path === "/api/risk-categories") {
      state.counter += 1;
      const created = { id: state.counter, name: String(body!.name) };
      state.categories.push(created);
      return json(201, created);
    }
    if (method === "PUT" && path.startsWith("/api/risk-categories/")) {
      const category = state.categories.find((c) => c.id === id)!;
      const name = String(body!.name);
      state.risks = state.risks.map((risk) => (risk.category === category.name ? { ...risk, category: name } : risk));
      category.name = name;
      return json(200, category);
    }
    if (method === "DELETE" && path.startsWith("/api/risk-categories/")) {
      const category = state.categories.find((c) => c.id === id)!;
      const fallback = String(body!.fallbackCategory);
      let moved = 0;
      state.risks = state.risks.map((risk) => {
        if (risk.category !== category.name) return risk;
        moved += 1;
        return { ...risk, category: fallback };
      });
      state.categories = state.categories.filter((c) => c.id !== id);
      return json(200, { risksUpdated: moved });
    }
    return json(404, { error: "Introuvable." });
  });
  vi.stubGlobal("fetch", fetchStub);
  return {
    state,
    requests,
    to: (method: string, path: string) => requests.filter((r) => r.method === method && r.path === path),
    writes: () => requests.filter((r) => r.method !== "GET"),
  };
}

export async function renderRisksPage(initial: Parameters<typeof stubRiskService>[0] = {}, replies: Record<string, Reply> = {}) {
  const service = stubRiskService(initial, replies);
  const user = userEvent.setup({ delay: null });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <TooltipProvider>
        <RisksPage />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  await screen.findByRole("heading", { name: "Analyse de risques" });
  return { service, user };
}
