import { beforeEach, describe, expect, it, vi } from "vitest";
import { takeJournalPrefill, writeJournalPrefill } from "../journal-prefill";
import {
  elapsedText,
  phaseBadgeClasses,
  prefillFromResult,
  readStoredTimer,
  stoppedDurationText,
  stopResult,
  timerView,
  TIMER_STATE_KEY,
  writeStoredTimer,
} from "./timer-state";

const at = (hours: number, minutes: number, seconds = 0, day = 2) => new Date(2026, 2, day, hours, minutes, seconds).getTime();

describe("stop result", () => {
  it.each([
    { name: "20 seconds count as one minute, never zero", seconds: 20, minutes: 1 },
    { name: "a stop at once still books one minute", seconds: 0, minutes: 1 },
    { name: "89 seconds round down", seconds: 89, minutes: 1 },
    { name: "90 seconds round up", seconds: 90, minutes: 2 },
    { name: "2 h 29 min 30 s round up", seconds: 2 * 3600 + 29 * 60 + 30, minutes: 150 },
  ])("$name", ({ seconds, minutes }) => {
    const start = at(9, 0);
    expect(stopResult({ startedAt: start, phase: "conception" }, start + seconds * 1000).durationMinutes).toBe(minutes);
  });

  it("books a session across midnight on its first day with every minute", () => {
    const result = stopResult({ startedAt: at(23, 50), phase: "realisation" }, at(0, 20, 0, 3));
    expect(result).toEqual({ durationMinutes: 30, date: "2026-03-02", phase: "realisation", startTime: "23:50" });
  });

  it("a clock set back after the start gives one minute, not a negative duration", () => {
    expect(stopResult({ startedAt: at(10, 0), phase: "cloture" }, at(9, 0)).durationMinutes).toBe(1);
  });
});

describe("prefill hand-over", () => {
  it.each([
    { minutes: 7, hours: 0.12 },
    { minutes: 37, hours: 0.62 },
    { minutes: 60, hours: 1 },
    { minutes: 125, hours: 2.08 },
    { minutes: 1800, hours: 30 },
  ])("$minutes min become $hours h", ({ minutes, hours }) => {
    const prefill = prefillFromResult({ durationMinutes: minutes, date: "2026-03-02", phase: "conception", startTime: "08:00" });
    expect(prefill).toEqual({ durationHours: hours, date: "2026-03-02", phase: "conception", startTime: "08:00" });
  });

  it("gives back the same whole minutes for every duration up to a day", () => {
    for (let minutes = 1; minutes <= 1440; minutes += 1) {
      const { durationHours } = prefillFromResult({ durationMinutes: minutes, date: "2026-03-02", phase: "x", startTime: "08:00" });
      expect(Math.round(durationHours * 60)).toBe(minutes);
    }
  });
});

describe("texts", () => {
  it.each([
    { ms: 0, text: "00:00:00" },
    { ms: 59_999, text: "00:00:59" },
    { ms: 3_723_000, text: "01:02:03" },
    { ms: 100 * 3600_000 + 5000, text: "100:00:05" },
    { ms: -5000, text: "00:00:00" },
  ])("elapsed $ms ms reads $text", ({ ms, text }) => {
    expect(elapsedText(ms)).toBe(text);
  });

  it.each([
    { minutes: 1, text: "1 min" },
    { minutes: 59, text: "59 min" },
    { minutes: 60, text: "1 h" },
    { minutes: 65, text: "1 h 05 min" },
    { minutes: 150, text: "2 h 30 min" },
  ])("a stopped duration of $minutes min reads $text", ({ minutes, text }) => {
    expect(stoppedDurationText(minutes)).toBe(text);
  });
});

describe("stored timer", () => {
  beforeEach(() => window.localStorage.clear());

  it("reads a timer that was written", () => {
    writeStoredTimer({ startedAt: 1_772_000_000_000, phase: "conception" });
    expect(readStoredTimer()).toEqual({ startedAt: 1_772_000_000_000, phase: "conception" });
    writeStoredTimer(null);
    expect(window.localStorage.getItem(TIMER_STATE_KEY)).toBeNull();
  });

  it.each([
    { name: "a text moment", raw: '{"startedAt": "x", "phase": "conception"}' },
    { name: "no phase", raw: '{"startedAt": 1772000000000}' },
    { name: "a phase that is no text", raw: '{"startedAt": 1772000000000, "phase": 3}' },
    { name: "null", raw: "null" },
    { name: "not JSON", raw: "{startedAt" },
    { name: "an array", raw: "[1772000000000, \"conception\"]" },
  ])("removes $name and counts it as no timer", ({ raw }) => {
    window.localStorage.setItem(TIMER_STATE_KEY, raw);
    expect(readStoredTimer()).toBeNull();
    expect(window.localStorage.getItem(TIMER_STATE_KEY)).toBeNull();
  });
});

describe("journal prefill storage", () => {
  beforeEach(() => window.localStorage.clear());

  it("is read once", () => {
    writeJournalPrefill({ durationHours: 0.62, date: "2026-03-02", phase: "conception" });
    expect(takeJournalPrefill()).toEqual({ durationHours: 0.62, date: "2026-03-02", phase: "conception" });
    expect(takeJournalPrefill()).toBeNull();
  });

  it.each([
    { name: "not JSON", raw: "{", warns: true },
    { name: "hours as text", raw: '{"durationHours": "1", "date": "2026-03-02", "phase": "conception"}', warns: false },
    { name: "no phase", raw: '{"durationHours": 1, "date": "2026-03-02"}', warns: false },
  ])("drops $name and removes it", ({ raw, warns }) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    window.localStorage.setItem("tpi-journal-prefill", raw);
    expect(takeJournalPrefill()).toBeNull();
    expect(window.localStorage.getItem("tpi-journal-prefill")).toBeNull();
    expect(warn.mock.calls.map((call) => call[0])).toEqual(warns ? ["Failed to consume journal prefill:"] : []);
    warn.mockRestore();
  });
});

describe("widget state and colours", () => {
  const result = { durationMinutes: 5, date: "2026-03-02", phase: "conception", startTime: "08:00" };
  it.each([
    { timer: null, result: null, picking: false, view: "idle" },
    { timer: null, result: null, picking: true, view: "picking" },
    { timer: { startedAt: 1, phase: "conception" }, result: null, picking: true, view: "running" },
    { timer: { startedAt: 1, phase: "conception" }, result, picking: false, view: "running" },
    { timer: null, result, picking: false, view: "stopped" },
  ] as const)("$view", ({ timer, result: shown, picking, view }) => {
    expect(timerView(timer, shown, picking)).toBe(view);
  });

  it("colours each phase in both themes and mutes unknown keys", () => {
    expect(phaseBadgeClasses("initialisation")).toMatch(/bg-purple-100 .*dark:bg-purple-500\/20 dark:text-purple-200/);
    expect(phaseBadgeClasses("evaluer")).toContain("teal");
    expect(phaseBadgeClasses("toString")).toBe("bg-muted text-muted-foreground");
    expect(phaseBadgeClasses("inconnue")).toBe("bg-muted text-muted-foreground");
  });
});
