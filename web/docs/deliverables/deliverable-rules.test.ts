import { afterAll, describe, expect, it } from "vitest";
import type { ChecklistItem } from "../../records";
import {
  dateFieldValue,
  deleteDocumentQuestion,
  deliverableFigures,
  documentHref,
  documentStatusBadge,
  isDeliverableLate,
  nextChecklistStatus,
  shortDateText,
  shownStatus,
  statusUpdate,
} from "./deliverable-rules";

// The clock of the cases below is read in Swiss local time, an hour (winter) or two (summer)
// ahead of UTC; set at load time because the tables build their Dates when the file loads.
const previousZone = process.env.TZ;
process.env.TZ = "Europe/Zurich";
afterAll(() => {
  process.env.TZ = previousZone;
});

function item(fields: Partial<ChecklistItem> = {}): ChecklistItem {
  return {
    id: 1,
    label: "Rapport de projet (dossier)",
    description: null,
    status: "todo",
    isDone: false,
    plannedDate: null,
    actualDate: null,
    ...fields,
  };
}

describe("status cycle", () => {
  it.each<[string, string]>([
    ["todo", "in_progress"],
    ["in_progress", "ready"],
    ["ready", "validated"],
    ["validated", "todo"],
    ["archived", "todo"],
    ["", "todo"],
  ])("%s → %s", (from, to) => {
    expect(nextChecklistStatus(from)).toBe(to);
  });

  it.each<[string | null, string]>([
    ["ready", "ready"],
    ["done", "todo"],
    [null, "todo"],
  ])("shows %s as %s", (status, shown) => {
    expect(shownStatus(status)).toBe(shown);
  });

  it.each([
    ["validated", { status: "validated", isDone: true }],
    ["todo", { status: "todo", isDone: false }],
    ["ready", { status: "ready", isDone: false }],
  ] as const)("sends %s with isDone", (status, body) => {
    expect(statusUpdate(status)).toEqual(body);
  });

  it("clicking a validated deliverable sends todo with isDone false", () => {
    expect(statusUpdate(nextChecklistStatus("validated"))).toEqual({ status: "todo", isDone: false });
  });
});

describe("isDeliverableLate", () => {
  const winter = { planned: "2026-03-10", at0030: new Date(2026, 2, 10, 0, 30), at0130: new Date(2026, 2, 10, 1, 30) };
  const summer = { planned: "2026-06-10", at0130: new Date(2026, 5, 10, 1, 30), at0230: new Date(2026, 5, 10, 2, 30) };

  it.each<[string, Partial<ChecklistItem>, Date, boolean]>([
    ["planned today, winter 00:30: the day has not begun in UTC", { plannedDate: winter.planned }, winter.at0030, false],
    ["planned today, winter 01:30: the day has begun in UTC", { plannedDate: winter.planned }, winter.at0130, true],
    ["planned today, summer 01:30: not yet", { plannedDate: summer.planned }, summer.at0130, false],
    ["planned today, summer 02:30: late", { plannedDate: summer.planned }, summer.at0230, true],
    ["planned yesterday", { plannedDate: "2026-03-09" }, winter.at0030, true],
    ["planned tomorrow", { plannedDate: "2026-03-11" }, winter.at0130, false],
    ["an actual date removes it", { plannedDate: "2026-03-09", actualDate: "2026-03-10" }, winter.at0130, false],
    ["validating removes it", { plannedDate: "2026-03-09", status: "validated", isDone: true }, winter.at0130, false],
    ["ready is still late", { plannedDate: "2026-03-09", status: "ready" }, winter.at0130, true],
    ["an unknown status counts as not validated", { plannedDate: "2026-03-09", status: "archived" as never }, winter.at0130, true],
    ["no planned date", {}, winter.at0130, false],
  ])("%s", (_name, fields, now, late) => {
    expect(isDeliverableLate(item(fields), now)).toBe(late);
  });
});

describe("deliverableFigures", () => {
  const statuses = (list: string[]) => list.map((status, index) => item({ id: index + 1, status: status as never }));

  it.each<[string, string[], { total: number; validated: number; ready: number; inProgress: number; percent: number }]>([
    ["none", [], { total: 0, validated: 0, ready: 0, inProgress: 0, percent: 0 }],
    [
      "3 of 7 validated: 42.86 rounds to 43",
      ["validated", "validated", "validated", "ready", "in_progress", "todo", "todo"],
      { total: 7, validated: 3, ready: 1, inProgress: 1, percent: 43 },
    ],
    ["1 of 8: 12.5 rounds up", ["validated", ...Array<string>(7).fill("todo")], { total: 8, validated: 1, ready: 0, inProgress: 0, percent: 13 }],
    ["2 of 3: 66.67", ["validated", "validated", "ready"], { total: 3, validated: 2, ready: 1, inProgress: 0, percent: 67 }],
    ["all validated", ["validated", "validated"], { total: 2, validated: 2, ready: 0, inProgress: 0, percent: 100 }],
    ["an unknown status counts in the total only", ["archived", "in_progress"], { total: 2, validated: 0, ready: 0, inProgress: 1, percent: 0 }],
  ])("%s", (_name, list, figures) => {
    expect(deliverableFigures(statuses(list))).toEqual(figures);
  });
});

describe("dateFieldValue", () => {
  it.each<[string, string, boolean, ReturnType<typeof dateFieldValue>]>([
    ["a complete date", "2026-03-05", false, { send: true, value: "2026-03-05" }],
    ["the field emptied", "", false, { send: true, value: null }],
    ["a half-cleared field", "", true, { send: false }],
    ["first digit of the year", "0002-03-05", false, { send: false }],
    ["second digit", "0020-03-05", false, { send: false }],
    ["third digit", "0202-03-05", false, { send: false }],
    ["the last year before 1900", "1899-12-31", false, { send: false }],
    ["1900 itself", "1900-01-01", false, { send: true, value: "1900-01-01" }],
    ["a five-digit year", "20260-03-05", false, { send: false }],
    ["a day that does not exist", "2026-02-30", false, { send: false }],
    ["29 February of a leap year", "2028-02-29", false, { send: true, value: "2028-02-29" }],
  ])("%s", (_name, value, badInput, expected) => {
    expect(dateFieldValue(value, badInput)).toEqual(expected);
  });
});

describe("texts", () => {
  it.each([
    ["2026-03-05", "5 mars 2026"],
    ["2026-07-14", "14 juil. 2026"],
    // A moment of the service is written as its local day.
    ["2026-05-31T23:30:00Z", "1 juin 2026"],
    [null, ""],
  ])("%s is written %s", (value, text) => {
    expect(shortDateText(value)).toBe(text);
  });

  it("asks with the title between straight quotes and opens the dossier editor", () => {
    expect(deleteDocumentQuestion("Dossier de projet TPI")).toBe('Supprimer le document "Dossier de projet TPI" ?');
    expect(documentHref(12)).toBe("/dossier?id=12");
  });

  it.each([
    ["draft", "outline"],
    ["ready", "warning"],
    ["validated", "success"],
    ["archived", "default"],
    ["published", "outline"],
    ["constructor", "outline"],
  ])("document status %s is drawn %s", (status, variant) => {
    expect(documentStatusBadge(status)).toBe(variant);
  });
});
