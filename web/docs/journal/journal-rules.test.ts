import { describe, expect, it } from "vitest";
import { buildWorkdayBounds, netDayCapacity } from "../../planning/workday";
import type { JournalEntry, WorkingHours } from "../../records";
import {
  dayBadgeText,
  dayStatus,
  dayTotals,
  entryClockRange,
  entryToValues,
  formOverLimit,
  historyRows,
  newEntryValues,
  prefillToValues,
  serverExportFileName,
  startTimePrefill,
  totalMinutes,
  valuesToBody,
} from "./journal-rules";

/** The setup wizard's default day: 8 h of work. */
const WIZARD_HOURS: WorkingHours = {
  morning: { start: "07:30", end: "11:50" },
  afternoon: { start: "12:45", end: "17:00" },
  breaks: [
    { start: "10:00", duration: 20, label: "Pause matin" },
    { start: "14:30", duration: 15, label: "Pause après-midi" },
  ],
};

let nextId = 1;
function entry(date: string, durationMinutes: number, startTime: string | null = null, more: Partial<JournalEntry> = {}): JournalEntry {
  return {
    id: nextId++,
    date,
    content: "Travail documenté du jour",
    durationMinutes,
    startTime,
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

describe("day status", () => {
  const max = netDayCapacity(WIZARD_HOURS);

  it("the wizard's day holds 8 hours", () => {
    expect(max).toBe(480);
  });

  it("sums a day's entries with the extra minutes", () => {
    const totals = dayTotals([entry("2026-03-02", 300), entry("2026-03-03", 60), entry("2026-03-02", 180)]);
    expect(dayStatus(totals, "2026-03-02", 0, max)).toEqual({ total: 480, max: 480, isOver: false, overBy: 0 });
    expect(dayStatus(totals, "2026-03-02", 30, max)).toEqual({ total: 510, max: 480, isOver: true, overBy: 30 });
    expect(dayStatus(totals, "2026-03-09", 0, max)).toEqual({ total: 0, max: 480, isOver: false, overBy: 0 });
  });

  it.each([
    { total: 480, text: "8 h / 8 h" },
    { total: 90, text: "1.5 h / 8 h" },
    { total: 560, text: "9.3 h / 8 h (+1.3 h)" },
  ])("badge of $total min reads $text", ({ total, text }) => {
    expect(dayBadgeText(dayStatus(new Map([["d", total]]), "d", 0, max))).toBe(text);
  });

  it("totals the whole journal", () => {
    expect(totalMinutes([entry("2026-03-02", 45), entry("2026-03-03", 50)])).toBe(95);
    expect(totalMinutes([])).toBe(0);
  });
});

describe("over-limit warning", () => {
  const max = 480;
  const edited = entry("2026-03-02", 120);
  const totals = dayTotals([edited, entry("2026-03-02", 360)]);

  it.each([
    { name: "editing 2 h kept at 2 h: no warning", values: { date: "2026-03-02", durationH: 2, durationM: 0 }, editing: edited, over: null },
    {
      name: "editing 2 h raised to 3 h: 9 h, 1 h too many",
      values: { date: "2026-03-02", durationH: 3, durationM: 0 },
      editing: edited,
      over: { total: 540, overBy: 60 },
    },
    {
      name: "a new entry of 5 min on the full day",
      values: { date: "2026-03-02", durationH: 0, durationM: 5 },
      editing: null,
      over: { total: 485, overBy: 5 },
    },
    {
      name: "the edited entry moved to another full day counts whole",
      values: { date: "2026-03-02", durationH: 2, durationM: 0 },
      editing: entry("2026-03-03", 120),
      over: { total: 600, overBy: 120 },
    },
    { name: "no date, no warning", values: { date: "", durationH: 30, durationM: 0 }, editing: null, over: null },
    { name: "an empty hours field counts as 0", values: { date: "2026-03-03", durationH: Number.NaN, durationM: 30 }, editing: null, over: null },
  ])("$name", ({ values, editing, over }) => {
    const status = formOverLimit(totals, max, values, editing);
    if (over === null) expect(status).toBeNull();
    else expect(status).toMatchObject({ ...over, isOver: true, max });
  });
});

describe("start-time prefill", () => {
  const now = new Date(2026, 2, 2, 14, 7);
  const today = "2026-03-02";

  it.each([
    { name: "no entry today: the day's start", entries: [entry("2026-03-01", 60, "08:00")], expected: "07:30" },
    { name: "08:00 for 180 min ends at 11:20", entries: [entry(today, 180, "08:00")], expected: "11:20" },
    { name: "08:00 for 210 min ends at the lunch break: 12:45", entries: [entry(today, 210, "08:00")], expected: "12:45" },
    { name: "the latest end wins, not the last entry", entries: [entry(today, 60, "13:00"), entry(today, 30, "08:00")], expected: "14:00" },
    { name: "an end inside the afternoon break moves past it", entries: [entry(today, 105, "12:45")], expected: "14:45" },
    { name: "entries without a start time are ignored", entries: [entry(today, 120, null)], expected: "07:30" },
    { name: "work until the evening stops at the day's end", entries: [entry(today, 600, "08:00")], expected: "17:00" },
  ])("auto: $name", ({ entries, expected }) => {
    expect(startTimePrefill("auto", entries, WIZARD_HOURS, now)).toBe(expected);
  });

  it("a missing setting works as auto; without working hours the default day is used", () => {
    expect(startTimePrefill(undefined, [], WIZARD_HOURS, now)).toBe("07:30");
    expect(startTimePrefill("auto", [entry(today, 240, "07:00")], null, now)).toBe("11:00");
    expect(startTimePrefill("auto", [entry(today, 270, "07:00")], null, now)).toBe("12:00");
  });

  it("a break reaching into the next one is left in one move chain", () => {
    const hours: WorkingHours = {
      morning: { start: "08:00", end: "12:00" },
      afternoon: { start: "13:00", end: "17:00" },
      breaks: [
        { start: "09:00", duration: 30, label: "A" },
        { start: "09:20", duration: 30, label: "B" },
      ],
    };
    expect(startTimePrefill("auto", [entry(today, 60, "08:00")], hours, now)).toBe("09:50");
  });

  it("current gives the clock, none and unknown values give nothing", () => {
    expect(startTimePrefill("current", [], WIZARD_HOURS, now)).toBe("14:07");
    expect(startTimePrefill("none", [], WIZARD_HOURS, now)).toBe("");
    expect(startTimePrefill("bientôt", [], WIZARD_HOURS, now)).toBe("");
  });
});

describe("entry cards", () => {
  const bounds = buildWorkdayBounds(WIZARD_HOURS);

  it.each([
    { start: "08:00", minutes: 180, range: "08:00 – 11:20" },
    { start: "11:00", minutes: 60, range: "11:00 – 12:55" },
    { start: "16:00", minutes: 180, range: "16:00 – 17:00" },
    { start: "18:00", minutes: 30, range: "18:00 – 18:00" },
    { start: "8h", minutes: 30, range: null },
    { start: null, minutes: 30, range: null },
  ])("$start for $minutes min reads $range", ({ start, minutes, range }) => {
    expect(entryClockRange({ startTime: start, durationMinutes: minutes }, bounds)).toBe(range);
  });

  it("puts a day header before each new date, in the order received", () => {
    const entries = [entry("2026-03-03", 60), entry("2026-03-03", 30), entry("2026-03-02", 500), entry("2026-03-03", 15)];
    const rows = historyRows(entries, dayTotals(entries), 480);
    expect(rows.map((row) => (row.kind === "day" ? `day ${row.date} ${dayBadgeText(row.status)}` : `entry ${row.entry.id}`))).toEqual([
      "day 2026-03-03 1.8 h / 8 h",
      `entry ${entries[0]!.id}`,
      `entry ${entries[1]!.id}`,
      "day 2026-03-02 8.3 h / 8 h (+0.3 h)",
      `entry ${entries[2]!.id}`,
      "day 2026-03-03 1.8 h / 8 h",
      `entry ${entries[3]!.id}`,
    ]);
    expect(new Set(rows.map((row) => row.key)).size).toBe(rows.length);
  });
});

describe("form values", () => {
  it("opens a new entry with today, the prefilled start and 1 h", () => {
    expect(newEntryValues("2026-03-02", "07:30")).toMatchObject({ date: "2026-03-02", startTime: "07:30", durationH: 1, durationM: 0, phase: "", visaChecked: false });
  });

  it.each([
    { hours: 0.62, h: 0, m: 37 },
    { hours: 0.12, h: 0, m: 7 },
    { hours: 2.5, h: 2, m: 30 },
    { hours: 30, h: 30, m: 0 },
  ])("a timer prefill of $hours h opens $h h $m min", ({ hours, h, m }) => {
    const values = prefillToValues({ durationHours: hours, date: "2026-03-01", phase: "conception", startTime: "23:50" });
    expect(values).toMatchObject({ durationH: h, durationM: m, date: "2026-03-01", phase: "conception", startTime: "23:50", content: "" });
  });

  it("a prefill without start time leaves it empty; an unknown phase is dropped", () => {
    expect(prefillToValues({ durationHours: 1, date: "2026-03-01", phase: "inconnue" })).toMatchObject({ startTime: "", phase: "" });
  });

  it("sends texts trimmed, blanks as null and the duration in minutes", () => {
    const body = valuesToBody({
      ...newEntryValues("2026-03-02", ""),
      durationH: 2,
      durationM: 35,
      content: "  Mise en place du dépôt  ",
      difficulties: "   ",
      problems: " Build cassé ",
      phase: "realisation",
      visaDate: "",
    });
    expect(body).toEqual({
      date: "2026-03-02",
      content: "Mise en place du dépôt",
      durationMinutes: 155,
      startTime: null,
      phase: "realisation",
      difficulties: null,
      problems: "Build cassé",
      solutions: null,
      nextSteps: null,
      helpReceived: null,
      visaChecked: false,
      visaDate: null,
    });
  });

  it("an entry loaded for editing saves back unchanged", () => {
    const stored = entry("2026-03-02", 125, "08:05", { phase: "conception", difficulties: "Accès", visaChecked: true, visaDate: "2026-03-06" });
    const values = entryToValues(stored);
    expect(values).toMatchObject({ durationH: 2, durationM: 5, startTime: "08:05", problems: "" });
    const { id: _id, ...input } = stored;
    expect(valuesToBody(values)).toEqual(input);
  });
});

describe("export names", () => {
  it.each([
    { kind: "official", name: "TPI_Journal_2026-03-02_horodaté.pdf" },
    { kind: "standard", name: "TPI_Journal_2026-03-02.pdf" },
    { kind: "json", name: "TPI_Journal_2026-03-02.json" },
  ] as const)("$kind", ({ kind, name }) => {
    expect(serverExportFileName(kind, new Date(2026, 2, 2, 23, 59))).toBe(name);
  });
});
