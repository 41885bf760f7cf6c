// A stand-in for the service in page tests: answers "METHOD /path" from handlers through a
// stubbed `fetch` and records every request. An unknown call answers 404.

import { vi } from "vitest";

export interface SeenRequest {
  method: string;
  path: string;
  body: unknown;
}

export type Reply = { status: number; body?: unknown };
export type Handler = (request: SeenRequest) => Reply | Promise<Reply>;

export function stubFetch(handlers: Record<string, Handler>) {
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

/** An answer the test releases later. */
export function heldReply() {
  let release!: (reply: Reply) => void;
  const reply = new Promise<Reply>((resolve) => {
    release = resolve;
  });
  return { reply, release };
}
