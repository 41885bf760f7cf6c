// A stand-in for the service in page tests: answers "METHOD /path" from handlers through a
// stubbed `fetch`, records every request, and can hold an answer back until the test lets it go.
// The page is rendered with what the frame gives it (query cache, router, tooltips); tests read
// toasts from the toast store.

import { QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ReactNode } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { vi } from "vitest";
import { createQueryClient } from "../../api";
import { TooltipProvider } from "../../components";

export interface SeenRequest {
  method: string;
  path: string;
  body: unknown;
}

export type Reply = { status: number; body?: unknown };
export type Handler = (request: SeenRequest) => Reply | Promise<Reply>;

/** An answer the test releases later. */
export function heldReply() {
  let release!: (reply: Reply) => void;
  const reply = new Promise<Reply>((resolve) => {
    release = resolve;
  });
  return { reply, release };
}

export function stubService(handlers: Record<string, Handler>) {
  const requests: SeenRequest[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
      const url = typeof input === "string" ? input : input instanceof URL ? input.pathname : input.url;
      const path = url.replace(/^https?:\/\/[^/]+/, "");
      const method = (init?.method ?? "GET").toUpperCase();
      const body = typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : undefined;
      const request = { method, path, body };
      requests.push(request);
      const handler = handlers[`${method} ${path}`];
      const reply = handler ? await handler(request) : { status: 404, body: { error: "Introuvable." } };
      const text = reply.body === undefined ? "" : JSON.stringify(reply.body);
      return new Response(reply.status === 204 ? null : text, {
        status: reply.status,
        headers: { "content-type": "application/json" },
      });
    }),
  );
  return {
    requests,
    /** Requests of one method and path, in the order sent. */
    to: (method: string, path: string) => requests.filter((r) => r.method === method && r.path === path),
  };
}

function Location() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search}</output>;
}

/** Renders `page` at `path` inside the frame's providers; the current location is shown for checks. */
export function renderPage(page: ReactNode, path: string) {
  const user = userEvent.setup({ delay: null });
  const client = createQueryClient();
  render(
    <QueryClientProvider client={client}>
      <TooltipProvider>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route path={path} element={page} />
            <Route path="*" element={null} />
          </Routes>
          <Location />
        </MemoryRouter>
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return { user, client };
}
