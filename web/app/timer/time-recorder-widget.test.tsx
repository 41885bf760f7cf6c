import { QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../../api";
import { Toaster } from "../../components/toaster";
import type { WorkTimer } from "../../records";
import { JOURNAL_PREFILL_EVENT, JOURNAL_PREFILL_KEY } from "../journal-prefill";
import { TIMER_STATE_KEY } from "./timer-state";
import { TimeRecorderWidget } from "./time-recorder-widget";

type Reply = { status: number; body?: unknown };

/** The timer endpoints as the service answers them, with hooks to answer otherwise. */
class TimerService {
  timer: WorkTimer | null = null;
  methodology = "hermes";
  readonly seen: string[] = [];
  override: ((key: string, body: unknown) => Reply | Promise<Reply> | undefined) | null = null;

  readonly fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const path = typeof input === "string" ? input : input instanceof URL ? input.pathname : input.url;
    const key = `${(init?.method ?? "GET").toUpperCase()} ${path}`;
    const body = typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : undefined;
    this.seen.push(key);
    const reply = (await this.override?.(key, body)) ?? this.answer(key, body);
    return new Response(reply.body === undefined ? null : JSON.stringify(reply.body), {
      status: reply.status,
      headers: { "content-type": "application/json" },
    });
  });

  private answer(key: string, body: unknown): Reply {
    switch (key) {
      case "GET /api/project-settings":
        return { status: 200, body: { projectName: "P", methodology: this.methodology } };
      case "GET /api/work-timer":
        return { status: 200, body: this.timer };
      case "POST /api/work-timer":
        if (this.timer) return { status: 409, body: { error: "Un chronomètre est déjà en cours.", timer: this.timer } };
        this.timer = body as WorkTimer;
        return { status: 201, body: this.timer };
      case "POST /api/work-timer/stop": {
        const stopped = this.timer;
        this.timer = null;
        return stopped ? { status: 200, body: stopped } : { status: 404, body: { error: "Aucun chronomètre en cours." } };
      }
      case "DELETE /api/work-timer":
        this.timer = null;
        return { status: 204 };
      default:
        return { status: 404, body: { error: "?" } };
    }
  }
}

function Where() {
  return <p data-testid="where">{useLocation().pathname}</p>;
}

function renderWidget() {
  return render(
    <QueryClientProvider client={createQueryClient()}>
      <MemoryRouter initialEntries={["/gantt"]}>
        <Routes>
          <Route
            path="*"
            element={
              <>
                <TimeRecorderWidget />
                <Where />
              </>
            }
          />
        </Routes>
      </MemoryRouter>
      <Toaster />
    </QueryClientProvider>,
  );
}

const stored = () => window.localStorage.getItem(TIMER_STATE_KEY);
const elapsed = () => screen.getByTestId("timer-elapsed").textContent;

let service: TimerService;

beforeEach(() => {
  window.localStorage.clear();
  service = new TimerService();
  vi.stubGlobal("fetch", service.fetch);
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("work timer widget", () => {
  it("starts a session for a phase of the project's methodology, in its order", async () => {
    service.methodology = "iperka";
    const user = userEvent.setup();
    renderWidget();
    await user.click(screen.getByRole("button", { name: "Chronomètre" }));
    expect(screen.getByText("Phase de travail")).toBeInTheDocument();
    await waitFor(() => expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual(["Informer", "Planifier", "Décider", "Réaliser", "Contrôler", "Évaluer"]));

    const before = Date.now();
    await user.click(screen.getByRole("button", { name: "Décider" }));
    await screen.findByRole("button", { name: "Arrêter" });
    expect(screen.getByTestId("timer-phase")).toHaveTextContent("Décider");
    expect(service.timer?.phase).toBe("decider");
    expect(service.timer!.startedAt).toBeGreaterThanOrEqual(before);
    expect(Number.isInteger(service.timer!.startedAt)).toBe(true);
    expect(JSON.parse(stored()!)).toEqual(service.timer);
  });

  it("closes the phase list without starting", async () => {
    const user = userEvent.setup();
    renderWidget();
    await user.click(screen.getByRole("button", { name: "Chronomètre" }));
    await user.click(screen.getByRole("button", { name: "Fermer" }));
    expect(screen.getByRole("button", { name: "Chronomètre" })).toBeInTheDocument();
    expect(service.seen).not.toContain("POST /api/work-timer");
  });

  it("paints the mirror first, then follows the service's answer", async () => {
    const startedAt = Date.now() - 65_000;
    window.localStorage.setItem(TIMER_STATE_KEY, JSON.stringify({ startedAt, phase: "conception" }));
    service.timer = null;
    renderWidget();
    expect(screen.getByRole("button", { name: "Arrêter" })).toBeInTheDocument();
    expect(elapsed()).toMatch(/^00:01:0[5-9]$/);
    await screen.findByRole("button", { name: "Chronomètre" });
    expect(stored()).toBeNull();
  });

  it("shows the service's timer where the mirror is missing (another origin, another window)", async () => {
    service.timer = { startedAt: Date.now() - 3 * 3600_000, phase: "mystere" };
    renderWidget();
    await screen.findByRole("button", { name: "Arrêter" });
    expect(elapsed()).toMatch(/^03:00:0\d$/);
    // A key outside the methodologies is shown as it is, on a muted badge.
    expect(screen.getByTestId("timer-phase")).toHaveTextContent("mystere");
    expect(screen.getByTestId("timer-phase").className).toContain("bg-muted");
    expect(JSON.parse(stored()!)).toEqual(service.timer);
  });

  it("reads the service again when the page becomes visible", async () => {
    renderWidget();
    await screen.findByRole("button", { name: "Chronomètre" });
    service.timer = { startedAt: Date.now(), phase: "cloture" };
    act(() => document.dispatchEvent(new Event("visibilitychange")));
    await screen.findByRole("button", { name: "Arrêter" });
    expect(screen.getByTestId("timer-phase")).toHaveTextContent("Clôture");
  });

  it("adopts the timer another window started first instead of starting a second", async () => {
    const user = userEvent.setup();
    renderWidget();
    await screen.findByRole("button", { name: "Chronomètre" });
    const theirs = { startedAt: Date.now() - 600_000, phase: "realisation" };
    service.timer = theirs;
    await user.click(screen.getByRole("button", { name: "Chronomètre" }));
    await user.click(await screen.findByRole("button", { name: "Conception" }));
    await screen.findByRole("button", { name: "Arrêter" });
    expect(screen.getByTestId("timer-phase")).toHaveTextContent("Réalisation");
    expect(elapsed()).toMatch(/^00:10:0\d$/);
    expect(service.timer).toEqual(theirs);
    expect(JSON.parse(stored()!)).toEqual(theirs);
  });

  it("stops with the result of the service's timer and hands it to the journal", async () => {
    const user = userEvent.setup();
    service.timer = { startedAt: Date.now() - 37 * 60_000 - 10_000, phase: "conception" };
    const handedOver = vi.fn();
    window.addEventListener(JOURNAL_PREFILL_EVENT, handedOver);
    renderWidget();
    await user.click(await screen.findByRole("button", { name: "Arrêter" }));
    expect(await screen.findByText("Durée enregistrée")).toBeInTheDocument();
    expect(screen.getByTestId("timer-duration")).toHaveTextContent("37 min");
    expect(stored()).toBeNull();
    expect(service.timer).toBeNull();

    await user.click(screen.getByRole("button", { name: "Créer entrée" }));
    expect(screen.getByTestId("where")).toHaveTextContent("/journal");
    expect(handedOver).toHaveBeenCalledTimes(1);
    const prefill = JSON.parse(window.localStorage.getItem(JOURNAL_PREFILL_KEY)!) as Record<string, unknown>;
    expect(prefill).toMatchObject({ durationHours: 0.62, phase: "conception" });
    expect(prefill.startTime).toMatch(/^\d{2}:\d{2}$/);
    expect(screen.getByRole("button", { name: "Chronomètre" })).toBeInTheDocument();
    window.removeEventListener(JOURNAL_PREFILL_EVENT, handedOver);
  });

  it("goes idle without a result when another window stopped the timer first", async () => {
    const user = userEvent.setup();
    service.timer = { startedAt: Date.now() - 60_000, phase: "conception" };
    renderWidget();
    await user.click(await screen.findByRole("button", { name: "Arrêter" }).then((button) => {
      service.timer = null;
      return button;
    }));
    await screen.findByRole("button", { name: "Chronomètre" });
    expect(screen.queryByText("Durée enregistrée")).toBeNull();
    expect(await screen.findByText("Aucun chronomètre en cours.")).toBeInTheDocument();
  });

  it("keeps running when the stop cannot reach the service", async () => {
    const user = userEvent.setup();
    service.timer = { startedAt: Date.now() - 60_000, phase: "conception" };
    renderWidget();
    const stopButton = await screen.findByRole("button", { name: "Arrêter" });
    service.override = (key) => (key === "POST /api/work-timer/stop" ? { status: 500, body: { error: "panne" } } : undefined);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await user.click(stopButton);
    expect(await screen.findByText("Impossible d'arrêter le chronomètre.")).toBeInTheDocument();
    expect(logged).toHaveBeenCalled();
    logged.mockRestore();
    expect(screen.getByRole("button", { name: "Arrêter" })).toBeInTheDocument();
    expect(service.timer).not.toBeNull();
  });

  it("discards a running timer in the service", async () => {
    const user = userEvent.setup();
    service.timer = { startedAt: Date.now() - 60_000, phase: "conception" };
    renderWidget();
    await user.click(await screen.findByRole("button", { name: "Abandonner" }));
    await screen.findByRole("button", { name: "Chronomètre" });
    expect(service.timer).toBeNull();
    expect(stored()).toBeNull();
    expect(service.seen).toContain("DELETE /api/work-timer");
  });

  it("follows another tab through the storage event, back to zero when it is removed", async () => {
    renderWidget();
    await screen.findByRole("button", { name: "Chronomètre" });
    const startedAt = Date.now() - 5_000;
    act(() => {
      window.localStorage.setItem(TIMER_STATE_KEY, JSON.stringify({ startedAt, phase: "deploiement" }));
      window.dispatchEvent(new StorageEvent("storage", { key: TIMER_STATE_KEY }));
    });
    expect(screen.getByTestId("timer-phase")).toHaveTextContent("Déploiement");
    expect(elapsed()).toMatch(/^00:00:0[5-6]$/);
    act(() => {
      window.localStorage.removeItem(TIMER_STATE_KEY);
      window.dispatchEvent(new StorageEvent("storage", { key: TIMER_STATE_KEY }));
    });
    expect(screen.getByRole("button", { name: "Chronomètre" })).toBeInTheDocument();
  });

  it("counts every second from the first start", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true, toFake: ["Date", "setInterval", "clearInterval"] });
    vi.setSystemTime(new Date(2026, 2, 2, 23, 50, 0));
    service.timer = { startedAt: Date.now(), phase: "conception" };
    renderWidget();
    await screen.findByRole("button", { name: "Arrêter" });
    act(() => vi.advanceTimersByTime(30 * 60_000));
    expect(elapsed()).toBe("00:30:00");
  });
});
