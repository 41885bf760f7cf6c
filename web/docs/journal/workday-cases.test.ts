// The working-day cases shared with the service's journal PDF: both read the same table, so the
// day totals, maxima and end times of the page and of the PDF cannot drift apart.

import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { formatClock, formatHours, parseClock } from "../../planning/clock";
import { addWorkingMinutes, buildWorkdayBounds, netDayCapacity } from "../../planning/workday";
import type { JournalEntry, WorkingHours } from "../../records";
import { dayStatus, dayTotals, entryMinutes } from "./journal-rules";

const here = path.dirname(fileURLToPath(import.meta.url));
const tableFile = path.resolve(here, "..", "..", "..", "test-data", "workday-cases.json");

type HoursRef = string | WorkingHours | null;
interface Table {
  workingHours: Record<string, WorkingHours>;
  parseClock: Array<[string, number | null]>;
  formatClock: Array<[number, string]>;
  formatHours: Array<[number, string]>;
  buildWorkdayBounds: Array<{ name: string; workingHours: HoursRef; expected: unknown }>;
  netDayCapacity: Array<{ name: string; workingHours: HoursRef; expected: number }>;
  addWorkingMinutes: Array<{ name: string; workingHours: HoursRef; start: number; minutes: number; capAtDayEnd: boolean; expected: number }>;
  journalEntryEnd: Array<{ name: string; workingHours: HoursRef; startTime: string; durationMinutes: number; expected: string }>;
  dayStatus: Array<{ name: string; workingHours: HoursRef; durations: number[]; extra: number; expected: unknown }>;
}

const table = JSON.parse(readFileSync(tableFile, "utf8")) as Table;
const hours = (ref: HoursRef): WorkingHours | null => (typeof ref === "string" ? (table.workingHours[ref] ?? null) : ref);

describe("shared working-day cases", () => {
  it.each(table.parseClock)("parseClock(%j) = %j", (text, minutes) => {
    expect(parseClock(text)).toBe(minutes);
  });

  it.each(table.formatClock)("formatClock(%j) = %j", (minutes, text) => {
    expect(formatClock(minutes)).toBe(text);
  });

  it.each(table.formatHours)("formatHours(%j) = %j", (minutes, text) => {
    expect(formatHours(minutes)).toBe(text);
  });

  it.each(table.buildWorkdayBounds)("bounds: $name", ({ workingHours, expected }) => {
    expect(buildWorkdayBounds(hours(workingHours))).toEqual(expected);
  });

  it.each(table.netDayCapacity)("capacity: $name", ({ workingHours, expected }) => {
    expect(netDayCapacity(hours(workingHours))).toBe(expected);
  });

  it.each(table.addWorkingMinutes)("adding: $name", ({ workingHours, start, minutes, capAtDayEnd, expected }) => {
    const bounds = buildWorkdayBounds(hours(workingHours));
    expect(addWorkingMinutes(start, minutes, bounds.breaks, capAtDayEnd ? bounds.dayEndMin : Infinity)).toBe(expected);
  });

  it.each(table.journalEntryEnd)("entry end: $name", ({ workingHours, startTime, durationMinutes, expected }) => {
    const range = entryMinutes({ startTime, durationMinutes }, buildWorkdayBounds(hours(workingHours)));
    expect(range && formatClock(range.end)).toBe(expected);
  });

  it.each(table.dayStatus)("day status: $name", ({ workingHours, durations, extra, expected }) => {
    const entries = durations.map((durationMinutes, id) => ({ id, date: "2026-03-02", durationMinutes }) as JournalEntry);
    expect(dayStatus(dayTotals(entries), "2026-03-02", extra, netDayCapacity(hours(workingHours)))).toEqual(expected);
  });
});
