import { describe, expect, it } from "vitest";
import { fieldErrors } from "../../records";
import { buildSettingsBody, prefillExtras, prefillValues, setupFormSchema, SETUP_FORM_DEFAULTS, type SetupFormValues } from "./project-form";
import type { SpecificationData } from "./readers";
import { emptySpecificationData } from "../pdf-readers/specification-rules";

const filled: SetupFormValues = {
  ...SETUP_FORM_DEFAULTS,
  projectName: "  Gestion AD ",
  candidateName: "Léa Muster",
  companyName: "Atelier SA",
  startDate: "2026-03-02",
  endDate: "2026-03-27",
};

function emptyData(overrides: Partial<SpecificationData> = {}): SpecificationData {
  return { ...emptySpecificationData(), ...overrides };
}

describe("setup form rules", () => {
  it("asks for the five texts with their messages", () => {
    const errors = fieldErrors(setupFormSchema.safeParse({ ...SETUP_FORM_DEFAULTS, projectName: "   " }));
    expect(errors).toEqual({
      projectName: "Le nom du projet est requis",
      candidateName: "Le nom du candidat est requis",
      companyName: "Le nom de l'entreprise est requis",
      startDate: "La date de début est requise",
      endDate: "La date de fin est requise",
    });
  });

  it.each([
    ["morningStart", "7:30", false],
    ["morningStart", "24:00", false],
    ["afternoonEnd", "", false],
    ["breakMorningStart", "", true],
    ["breakMorningStart", "10:60", false],
    ["breakAfternoonDuration", "", true],
    ["breakAfternoonDuration", "0", false],
    ["breakAfternoonDuration", "121", false],
    ["breakMorningDuration", "120", true],
    ["breakMorningDuration", "abc", false],
  ] as const)("%s = %j valid: %s", (key, value, valid) => {
    expect(setupFormSchema.safeParse({ ...filled, [key]: value }).success).toBe(valid);
  });

  it("accepts the defaults once the texts are filled, with no end-date check of its own", () => {
    expect(setupFormSchema.safeParse({ ...filled, endDate: "2026-01-01" }).success).toBe(true);
  });
});

describe("settings body", () => {
  it("sends the periods, both breaks and the methodology, with trimmed texts", () => {
    expect(buildSettingsBody(filled, "iperka", null)).toEqual({
      projectName: "Gestion AD",
      candidateName: "Léa Muster",
      companyName: "Atelier SA",
      startDate: "2026-03-02",
      endDate: "2026-03-27",
      methodology: "iperka",
      workingHours: {
        morning: { start: "07:30", end: "11:50" },
        afternoon: { start: "12:45", end: "17:00" },
        breaks: [
          { start: "10:00", duration: 20, label: "Pause matin" },
          { start: "14:30", duration: 15, label: "Pause après-midi" },
        ],
      },
    });
  });

  it.each([
    ["no morning time", { breakMorningStart: "" }, ["Pause après-midi"]],
    ["no morning duration", { breakMorningDuration: "" }, ["Pause après-midi"]],
    ["afternoon duration zero", { breakAfternoonDuration: "0" }, ["Pause matin"]],
    ["neither", { breakMorningStart: "", breakAfternoonDuration: "" }, []],
  ])("leaves out a break with %s", (_case, change, labels) => {
    const body = buildSettingsBody({ ...filled, ...change }, "hermes", null);
    expect(body.workingHours?.breaks.map((b) => b.label)).toEqual(labels);
  });

  it("adds the extras found in the cahier des charges, only those with a value", () => {
    const extras = prefillExtras(
      emptyData({ trainerName: "Paul Chef", orientation: "88612", totalHours: 90, equipment: "  ", schedule: "08:00 - 12:00 / 13:00 - 17:00" }),
    );
    const body = buildSettingsBody(filled, "hermes", extras) as Record<string, unknown>;
    expect(body.trainerName).toBe("Paul Chef");
    expect(body.orientation).toBe("88612");
    expect(body.totalHours).toBe(90);
    expect(body.schedule).toBe("08:00 - 12:00 / 13:00 - 17:00");
    for (const key of ["expertName", "expert2Name", "workplace", "equipment", "prerequisites", "projectDescription"]) {
      expect(body, key).not.toHaveProperty(key);
    }
    // The reader's company name is never an extra.
    expect(body.companyName).toBe("Atelier SA");
  });
});

describe("pre-filling", () => {
  it("takes only the found values of the ten form fields", () => {
    const values = prefillValues(
      emptyData({
        projectName: "Outil de gestion",
        candidateName: "Marie Dupont",
        companyName: "Ignored SA",
        startDate: "2025-03-03",
        endDate: "",
        morningStart: "08:00",
        breakMorningDuration: 0,
        breakAfternoonDuration: 15,
        trainerName: "Paul Chef",
      }),
    );
    expect(values).toEqual({
      projectName: "Outil de gestion",
      candidateName: "Marie Dupont",
      startDate: "2025-03-03",
      morningStart: "08:00",
      breakAfternoonDuration: "15",
    });
  });
});
