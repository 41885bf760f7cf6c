import { afterAll, describe, expect, it } from "vitest";
import type { Milestone } from "../../records";
import {
  deleteMilestoneQuestion,
  milestoneBadgeColors,
  milestoneBody,
  milestoneDateText,
  milestoneFormValues,
  nextMilestone,
  sortMilestones,
} from "./milestone-rules";

// The clock of the cases below is read in Swiss local time, an hour (winter) or two (summer)
// ahead of UTC; set at load time because the tables build their Dates when the file loads.
const previousZone = process.env.TZ;
process.env.TZ = "Europe/Zurich";
afterAll(() => {
  process.env.TZ = previousZone;
});

let nextId = 1;
function milestone(date: string, name = `J${nextId}`): Milestone {
  return { id: nextId++, name, date, description: null, color: "#2563eb" };
}

describe("nextMilestone", () => {
  // Local clock → the milestones present → the name expected.
  it.each<[string, Date, string[], string | null]>([
    ["winter 00:30: today's day has not begun in UTC yet", new Date(2026, 2, 10, 0, 30), ["2026-03-09", "2026-03-10", "2026-03-11"], "2026-03-10"],
    ["winter 01:30: today's day has begun in UTC", new Date(2026, 2, 10, 1, 30), ["2026-03-09", "2026-03-10", "2026-03-11"], "2026-03-11"],
    ["summer 01:30: still the previous day in UTC", new Date(2026, 5, 10, 1, 30), ["2026-06-10", "2026-06-11"], "2026-06-10"],
    ["summer 02:30: today has begun in UTC", new Date(2026, 5, 10, 2, 30), ["2026-06-10", "2026-06-11"], "2026-06-11"],
    ["winter 00:30: yesterday is past in any case", new Date(2026, 2, 10, 0, 30), ["2026-03-09"], null],
    ["midday: tomorrow is next", new Date(2026, 2, 10, 12, 0), ["2026-03-10", "2026-03-11", "2026-04-01"], "2026-03-11"],
    ["no milestone", new Date(2026, 2, 10, 12, 0), [], null],
  ])("%s", (_name, now, dates, expected) => {
    const list = sortMilestones(dates.map((date) => milestone(date, date)));
    expect(nextMilestone(list, now)?.name ?? null).toBe(expected);
  });

  it("is exactly the moment the day begins in UTC", () => {
    const list = [milestone("2026-03-10", "Rendu")];
    expect(nextMilestone(list, new Date(Date.UTC(2026, 2, 10, 0, 0, 0)))?.name).toBe("Rendu");
    expect(nextMilestone(list, new Date(Date.UTC(2026, 2, 10, 0, 0, 0, 1)))).toBeNull();
  });
});

describe("sortMilestones", () => {
  it("orders by date and keeps the service's order within a day", () => {
    const list = [
      milestone("2026-04-02", "D"),
      milestone("2026-03-10", "B1"),
      milestone("2026-01-05", "A"),
      milestone("2026-03-10", "B2"),
      milestone("2026-03-10", "B3"),
    ];
    expect(sortMilestones(list).map((m) => m.name)).toEqual(["A", "B1", "B2", "B3", "D"]);
    // The list read from the cache is left as it was.
    expect(list.map((m) => m.name)).toEqual(["D", "B1", "A", "B2", "B3"]);
  });
});

describe("milestone form and body", () => {
  it("starts a new milestone today (local day) in blue", () => {
    expect(milestoneFormValues(null, new Date(2026, 2, 10, 0, 30))).toEqual({
      name: "",
      date: "2026-03-10",
      description: "",
      color: "#2563eb",
    });
  });

  it("shows a stored milestone's null description as empty", () => {
    const stored: Milestone = { id: 4, name: "Revue", date: "2026-05-04", description: null, color: "#dc2626" };
    expect(milestoneFormValues(stored)).toEqual({ name: "Revue", date: "2026-05-04", description: "", color: "#dc2626" });
  });

  it.each([
    ["texts trimmed", { name: "  a", date: "2026-03-10", description: "  Revue de code ", color: "#16a34a" }, { name: "a", date: "2026-03-10", description: "Revue de code", color: "#16a34a" }],
    ["a blank description is null", { name: "Rendu", date: "2026-03-10", description: "   ", color: "#2563eb" }, { name: "Rendu", date: "2026-03-10", description: null, color: "#2563eb" }],
    ["a missing description is null", { name: "Rendu", date: "2026-03-10", description: undefined, color: "#2563eb" }, { name: "Rendu", date: "2026-03-10", description: null, color: "#2563eb" }],
  ])("%s", (_name, values, body) => {
    expect(milestoneBody(values)).toEqual(body);
  });
});

describe("texts", () => {
  it("asks with the name between straight quotes", () => {
    expect(deleteMilestoneQuestion("Fin de l'analyse")).toBe('Supprimer le jalon "Fin de l\'analyse" ?');
  });

  it.each([
    ["2026-03-10", "mardi 10 mars 2026"],
    ["2026-02-01", "dimanche 1 février 2026"],
  ])("writes %s as %s", (date, text) => {
    expect(milestoneDateText(date)).toBe(text);
  });

  it("puts the colour on a background of the same colour at alpha 15", () => {
    expect(milestoneBadgeColors("#7c3aed")).toEqual({ color: "#7c3aed", backgroundColor: "#7c3aed15" });
  });
});
