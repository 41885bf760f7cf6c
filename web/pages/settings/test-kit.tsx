// Shared pieces of the settings page's tests: a stand-in for the endpoints it calls (answers
// from a table through a stubbed `fetch`, records every request) and the page rendered with
// what the frame gives it.
import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { vi } from "vitest";
import { createQueryClient } from "../../api";
import { ThemeProvider } from "../../app/theme";
import type { ProjectSettings } from "../../records";
import SettingsPage from "../settings-page";

export interface SeenRequest {
  method: string;
  path: string;
  body: unknown;
}

export type Reply = { status: number; body?: unknown; contentType?: string } | "network-failure";

export function storedSettings(overrides: Partial<ProjectSettings> = {}): ProjectSettings {
  return {
    projectName: "Gestionnaire AD",
    candidateName: "Léa Muster",
    companyName: "Atelier SA",
    expertName: "Marc Expert",
    expert2Name: null,
    trainerName: "Paul Formateur",
    cexpName: null,
    orientation: "88612",
    workplace: "Bâtiment B",
    schedule: null,
    totalHours: 80,
    equipment: null,
    prerequisites: null,
    projectDescription: "Un outil de gestion des comptes.",
    technicalPoints: null,
    startDate: "2026-03-02",
    endDate: "2026-03-27",
    workingHours: {
      morning: { start: "08:00", end: "12:00" },
      afternoon: { start: "13:00", end: "17:00" },
      // Stored in the other order on purpose: the form finds each break by its label.
      breaks: [
        { start: "15:00", duration: 10, label: "Pause après-midi" },
        { start: "10:00", duration: 15, label: "Pause matin" },
      ],
    },
    excludedDays: [0, 6],
    methodology: "hermes",
    journalStartTimePrefill: "current",
    sendWeeklyDigest: false,
    updatedAt: "2026-05-05T14:30:00",
    ...overrides,
  };
}

/**
 * `replies` maps "METHOD /path" to an answer; by default the settings read answers `settings`,
 * a save stores the body (and answers 200), the other calls answer 200 with `{}`.
 */
export function stubSettingsService(settings: ProjectSettings | null, replies: Record<string, Reply | (() => Reply)> = {}) {
  const requests: SeenRequest[] = [];
  let current = settings;
  const fetchStub = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.pathname : input.url;
    const path = url.replace(/^https?:\/\/[^/]+/, "");
    const method = (init?.method ?? "GET").toUpperCase();
    const body = typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : undefined;
    requests.push({ method, path, body });
    const key = `${method} ${path}`;
    const given = replies[key];
    let reply: Reply | undefined = typeof given === "function" ? given() : given;
    if (reply === undefined) {
      if (key === "GET /api/project-settings") reply = { status: 200, body: current };
      else if (key === "PUT /api/project-settings" && current) {
        current = { ...current, ...(body as Partial<ProjectSettings>), updatedAt: "2026-05-06T09:05:00" };
        reply = { status: 200, body: current };
      } else reply = { status: 200, body: {} };
    }
    if (reply === "network-failure") throw new TypeError("Failed to fetch");
    const text = reply.body === undefined ? "" : typeof reply.body === "string" ? reply.body : JSON.stringify(reply.body);
    return new Response(text, { status: reply.status, headers: { "content-type": reply.contentType ?? "application/json" } });
  });
  vi.stubGlobal("fetch", fetchStub);
  return {
    requests,
    to: (method: string, path: string) => requests.filter((r) => r.method === method && r.path === path),
  };
}

/** Captures files handed to the download link instead of letting jsdom navigate. */
export function captureDownloads() {
  const files: { name: string; blob: Blob }[] = [];
  const blobs = new Map<string, Blob>();
  let counter = 0;
  // jsdom has no object URLs: give it the two functions so they can be watched.
  URL.createObjectURL ??= () => "";
  URL.revokeObjectURL ??= () => {};
  vi.spyOn(URL, "createObjectURL").mockImplementation((blob) => {
    const url = `blob:test/${++counter}`;
    blobs.set(url, blob as Blob);
    return url;
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => {});
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    const blob = blobs.get(this.href);
    if (blob) files.push({ name: this.download, blob });
  });
  return files;
}

export async function renderSettingsPage(
  settings: ProjectSettings | null,
  replies: Record<string, Reply | (() => Reply)> = {},
) {
  const service = stubSettingsService(settings, replies);
  const user = userEvent.setup({ delay: null });
  render(
    <ThemeProvider>
      <QueryClientProvider client={createQueryClient()}>
        <SettingsPage />
      </QueryClientProvider>
    </ThemeProvider>,
  );
  await screen.findByRole("heading", { name: "Paramètres du projet" });
  return { service, user };
}

/** Dispatches the browser's leave event; true when the page asked to stay. */
export function pageAsksBeforeLeaving(): boolean {
  const event = new Event("beforeunload", { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}
