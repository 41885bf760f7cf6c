// Shared pieces of the journal page's tests: the journal endpoints answered from memory
// through a stubbed `fetch` (every request recorded), and the page rendered as the frame does.

import { QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { vi } from "vitest";
import { createQueryClient } from "../../api";
import type { JournalEntry, ProjectSettings } from "../../records";
import JournalPage from "../journal-page";

export interface SeenRequest {
  method: string;
  path: string;
  body: unknown;
  signal: AbortSignal | null;
}

export type Reply = { status: number; body?: unknown; contentType?: string };
type Handler = (request: SeenRequest) => Reply | Promise<Reply> | undefined;

/** The setup wizard's default day: 8 h of work. */
export const WIZARD_HOURS = {
  morning: { start: "07:30", end: "11:50" },
  afternoon: { start: "12:45", end: "17:00" },
  breaks: [
    { start: "10:00", duration: 20, label: "Pause matin" },
    { start: "14:30", duration: 15, label: "Pause après-midi" },
  ],
};

export function settingsWith(overrides: Partial<ProjectSettings> = {}): Partial<ProjectSettings> {
  return {
    projectName: "Gestion des comptes",
    candidateName: "Léa Muster",
    methodology: "hermes",
    workingHours: WIZARD_HOURS,
    journalStartTimePrefill: "auto",
    ...overrides,
  };
}

let nextId = 100;
export function journalEntry(date: string, durationMinutes: number, more: Partial<JournalEntry> = {}): JournalEntry {
  return {
    id: nextId++,
    date,
    content: "Mise en place de l'environnement",
    durationMinutes,
    startTime: null,
    phase: null,
    difficulties: null,
    problems: null,
    solutions: null,
    nextSteps: null,
    helpReceived: null,
    visaChecked: false,
    visaDate: null,
    ...more,
  };
}

/** Rejects like fetch does when the request's signal is aborted. */
export function untilAborted(signal: AbortSignal | null): Promise<never> {
  return new Promise((_, reject) => {
    const abort = () => reject(new DOMException("The operation was aborted.", "AbortError"));
    if (signal?.aborted) abort();
    signal?.addEventListener("abort", abort);
  });
}

export class JournalService {
  entries: JournalEntry[];
  settings: Partial<ProjectSettings> | null;
  readonly requests: SeenRequest[] = [];
  private handlers: Handler[] = [];

  constructor(entries: JournalEntry[] = [], settings: Partial<ProjectSettings> | null = settingsWith()) {
    this.entries = entries.map((e) => ({ ...e }));
    this.settings = settings;
  }

  /** Answers matching requests differently (return undefined to fall through). */
  on(handler: Handler): void {
    this.handlers.unshift(handler);
  }

  writes(): SeenRequest[] {
    return this.requests.filter((request) => request.method !== "GET");
  }

  readonly fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const path = typeof input === "string" ? input : input instanceof URL ? input.pathname : input.url;
    const method = (init?.method ?? "GET").toUpperCase();
    const body = typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : undefined;
    const request: SeenRequest = { method, path, body, signal: init?.signal ?? null };
    this.requests.push(request);
    let reply: Reply | undefined;
    for (const handler of this.handlers) {
      reply = await handler(request);
      if (reply) break;
    }
    reply ??= this.answer(request);
    const type = reply.contentType ?? "application/json";
    const payload = reply.body === undefined ? null : type === "application/json" ? JSON.stringify(reply.body) : (reply.body as BodyInit);
    return new Response(payload, { status: reply.status, headers: { "content-type": type } });
  });

  private answer({ method, path, body }: SeenRequest): Reply {
    const idMatch = /^\/api\/journal\/(\d+)$/.exec(path);
    if (method === "GET" && path === "/api/project-settings") return { status: 200, body: this.settings };
    if (method === "GET" && path === "/api/journal") return { status: 200, body: this.entries };
    if (method === "POST" && path === "/api/journal") {
      const created = { ...(body as Omit<JournalEntry, "id">), id: nextId++ };
      this.entries = [created, ...this.entries];
      return { status: 201, body: created };
    }
    if (idMatch && method === "PUT") {
      const id = Number(idMatch[1]);
      this.entries = this.entries.map((e) => (e.id === id ? { ...e, ...(body as Partial<JournalEntry>) } : e));
      return { status: 200, body: this.entries.find((e) => e.id === id) };
    }
    if (idMatch && method === "DELETE") {
      this.entries = this.entries.filter((e) => e.id !== Number(idMatch[1]));
      return { status: 204 };
    }
    if (method === "GET" && path === "/api/journal/export-pdf") return { status: 200, body: "%PDF-1.7 standard", contentType: "application/pdf" };
    if (method === "GET" && path === "/api/journal/export-timestamped-pdf") return { status: 200, body: "%PDF-1.7 official", contentType: "application/pdf" };
    if (method === "GET" && path === "/api/journal/export-json") return { status: 200, body: { format: "tpi-journal", version: 1, entries: [] } };
    return { status: 404, body: { error: "Introuvable." } };
  }
}

export function renderJournal(service: JournalService) {
  vi.stubGlobal("fetch", service.fetch);
  const client = createQueryClient();
  const view = render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={["/journal"]}>
        <JournalPage />
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return { ...view, client };
}
