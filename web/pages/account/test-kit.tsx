// Shared pieces of the account pages' tests: the page inside a router and the theme, and a
// stand-in for the service's session endpoints.

import type { ReactElement } from "react";
import { render } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { vi } from "vitest";
import { ThemeProvider } from "../../app/theme";

/** Shows where the router currently is, so a test can read redirects. */
function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search + location.hash}</output>;
}

export function renderAt(path: string, route: string, page: ReactElement) {
  return render(
    <ThemeProvider>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path={route} element={page} />
          <Route path="*" element={<p>Autre page</p>} />
        </Routes>
        <LocationProbe />
      </MemoryRouter>
    </ThemeProvider>,
  );
}

export type Answer = { status: number; body?: unknown } | "network-failure";

export interface Call {
  path: string;
  body: unknown;
}

/**
 * Replaces fetch: each /api/auth path answers from the table (default: 200 with `{}`;
 * get-session answers null), and every call is recorded with its decoded body.
 */
export function stubAuthService(answers: Record<string, Answer> = {}) {
  const calls: Call[] = [];
  const fetchStub = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    const path = url.replace(/^https?:\/\/[^/]+/, "").replace(/^\/api\/auth/, "");
    const body = typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : null;
    calls.push({ path, body });
    const answer = answers[path] ?? (path === "/get-session" ? { status: 200, body: null } : { status: 200, body: {} });
    if (answer === "network-failure") throw new TypeError("Failed to fetch");
    return new Response(answer.body === undefined ? "" : JSON.stringify(answer.body), {
      status: answer.status,
      headers: { "content-type": "application/json" },
    });
  });
  vi.stubGlobal("fetch", fetchStub);
  return { calls, callsTo: (path: string) => calls.filter((c) => c.path === path) };
}
