import { describe, expect, it } from "vitest";
import {
  convertDate,
  NOTHING_FOUND_WARNING,
  orientation,
  personName,
  readSpecificationText,
  textBlock,
} from "./specification-rules";
import { PAGE_BREAK, specificationText } from "./text-lines";
import type { PdfTextItem } from "./types";

const item = (str: string, x: number, y: number): PdfTextItem => ({ str, x, y });

/** One page whose lines are given top to bottom, each split into words emitted right to left. */
function page(...lines: string[]): PdfTextItem[] {
  return lines.flatMap((line, row) =>
    line
      .split(" ")
      .map((word, col) => item(word, 40 + col * 30, 800 - row * 14))
      .reverse(),
  );
}

describe("convertDate", () => {
  it.each([
    ["03.03.25", "2025-03-03"],
    ["21.03.2025", "2025-03-21"],
    ["du 29.02.24 au", "2024-02-29"],
    ["01.02.03 puis 04.05.06", "2003-02-01"],
    ["03.03.202", null],
    ["31.02.25", null],
    ["12.13.25", null],
    ["3.3.25", null],
    ["", null],
  ])("%j gives %j", (text, expected) => {
    expect(convertDate(text)).toBe(expected);
  });
});

describe("personName", () => {
  it.each<[string, string, string | null]>([
    ["Candidat Nom : Dupont Prénom : Marie Claire", "Candidat", "Marie Dupont"],
    ["Candidat Nom:Dupont Prénom:Marie", "Candidat", "Marie Dupont"],
    ["CANDIDAT nom : Dupont PRÉNOM : Marie", "Candidat", "Marie Dupont"],
    ["Candidat\nNom : Dupont\nPrénom : Marie\n", "Candidat", "Marie Dupont"],
    ["Chef de projet (entreprise)\nNom : Muller Prénom : Hans", "Chef de projet", "Hans Muller"],
    ["Expert 1 Nom : Rossi Prénom : Luca\nExpert 2 Nom : Favre Prénom : Anne", "Expert 2", "Anne Favre"],
    // The surname is more than 30 characters after the label.
    ["Candidat ..................................... Nom : Dupont Prénom : Marie", "Candidat", null],
    ["Candidat Nom : Dupont", "Candidat", null],
    ["Expert 1 Nom : Rossi Prénom : Luca", "Expert 2", null],
  ])("%j after %j gives %j", (text, label, expected) => {
    expect(personName(text, label)).toBe(expected);
  });

  it("takes the label literally", () => {
    expect(personName("Expert 1 Nom : A Prénom : B", "Expert .")).toBeNull();
  });
});

describe("orientation", () => {
  it.each<[string, string, string | null]>([
    ["no mark and no heading", "88612 Développement\n88613 Informatique", null],
    ["a box ticked before the second code", "☐ 88612 Développement\n☒ 88613 Informatique", "88613"],
    ["an x before the first code", "[x] 88612 Développement\n[ ] 88613", "88612"],
    ["a check mark before the first code", "✓ 88612\n88613", "88612"],
    ["the text true from a form field", "Orientation\n88612 Développement : false\nInformatique : true 88613", "88613"],
    [
      "no mark: the first code after the heading",
      "88612 ...\nOrientation : 88613 Informatique d'entreprise\n88612",
      "88613",
    ],
    ["only one of the codes", "Orientation ☒ 88612", null],
    ["a mark more than 20 characters before the code", "☒ ....................... 88612 88613", null],
  ])("%s", (_, text, expected) => {
    expect(orientation(text)).toBe(expected);
  });
});

describe("textBlock", () => {
  const text = [
    "TITRE",
    "Application de suivi",
    PAGE_BREAK,
    "Page 2 sur 5",
    "  de stock  ",
    "MATÉRIEL ET LOGICIEL À DISPOSITION",
    "PC",
  ].join("\n");

  it("takes the lines up to the earliest stop, without page breaks, footers or blanks", () => {
    expect(textBlock(text, "TITRE", ["DISPOSITION", "MATÉRIEL"])).toBe(
      "Application de suivi\nde stock",
    );
  });

  it.each([
    ["a missing start", "TITRE\nApplication\nMATÉRIEL", "ABSENT"],
    ["nothing but breaks, footers and blanks", `TITRE\n  \nPage 1 sur 2\n${PAGE_BREAK}\nMATÉRIEL`, "TITRE"],
  ])("is null for %s", (_, source, start) => {
    expect(textBlock(source, start, ["MATÉRIEL"])).toBeNull();
  });

  it("runs to the end of the text without a stop", () => {
    expect(textBlock(text, "DISPOSITION", ["PRÉREQUIS"])).toBe("PC");
  });
});

const fullDocument = specificationText([
  page(
    "Cahier des charges TPI",
    "Candidat Nom : Dupont Prénom : Marie Claire",
    "Chef de projet Nom : Muller Prénom : Hans",
    "Expert 1 Nom : Rossi Prénom : Luca",
    "Expert 2",
    "Nom : Favre",
    "Prénom : Anne",
    "Lieu de travail : Lausanne, Avenue de la Gare 1 Orientation",
    "☐ 88612 Développement d'applications",
    "☒ 88613 Informatique d'entreprise",
    "Période : 03.03.25 – 21.03.25",
    "Horaire de travail : 08:00 - 12:00 13:00 - 17:15",
    "20 minutes pause matin et 15 min pause après-midi",
    "Nombre d'heures : 90",
    "Page 1 sur 2",
  ),
  page(
    "1 TITRE",
    "Gestionnaire de stock",
    "MATÉRIEL ET LOGICIEL À DISPOSITION",
    "Un PC portable",
    "Visual Studio Code",
    "PRÉREQUIS",
    "Connaissances en React",
    "DESCRIPTIF DU PROJET",
    "L'application gère le stock.",
    "LIVRABLES",
    "Dossier",
  ),
]);

describe("readSpecificationText", () => {
  it("reads every field of a complete document, labels in their fixed order", () => {
    const result = readSpecificationText(fullDocument);
    expect(result.data).toEqual({
      projectName: "Gestionnaire de stock",
      candidateName: "Marie Dupont",
      companyName: null,
      startDate: "2025-03-03",
      endDate: "2025-03-21",
      morningStart: "08:00",
      morningEnd: "12:00",
      afternoonStart: "13:00",
      afternoonEnd: "17:15",
      breakMorningDuration: 20,
      breakAfternoonDuration: 15,
      trainerName: "Hans Muller",
      expertName: "Luca Rossi",
      expert2Name: "Anne Favre",
      orientation: "88613",
      workplace: "Lausanne, Avenue de la Gare 1",
      totalHours: 90,
      equipment: "Un PC portable\nVisual Studio Code",
      prerequisites: "Connaissances en React",
      projectDescription: "L'application gère le stock.",
      schedule: "08:00 - 12:00 / 13:00 - 17:15",
    });
    expect(result.filledFields).toEqual([
      "Nom du candidat",
      "Chef de projet",
      "Expert 1",
      "Expert 2",
      "Lieu de travail",
      "Orientation (88613)",
      "Date de début",
      "Date de fin",
      "Horaires de travail",
      "Pause matin",
      "Pause après-midi",
      "Nombre d'heures",
      "Nom du projet",
      "Matériel et logiciel",
      "Prérequis",
      "Descriptif du projet",
    ]);
    expect(result.warnings).toEqual([]);
  });

  it("warns and leaves every field null when nothing matches", () => {
    const result = readSpecificationText(specificationText([page("Facture n° 42", "Total : 120 CHF")]));
    expect(result.filledFields).toEqual([]);
    expect(result.warnings).toEqual([NOTHING_FOUND_WARNING]);
    expect(Object.values(result.data).every((v) => v === null)).toBe(true);
  });

  it.each<[string, string, Partial<Record<string, unknown>>, string[]]>([
    [
      "period with hyphen and four-digit years",
      "période du 03.03.2025 - 21.03.2025",
      { startDate: "2025-03-03", endDate: "2025-03-21" },
      ["Date de début", "Date de fin"],
    ],
    [
      "period with a minus sign",
      "Période : 03.03.25−21.03.25",
      { startDate: "2025-03-03", endDate: "2025-03-21" },
      ["Date de début", "Date de fin"],
    ],
    [
      "period whose end is not a real day",
      "Période : 03.03.25 – 31.02.25",
      { startDate: "2025-03-03", endDate: null },
      ["Date de début"],
    ],
    ["period dates not on the word's line", "Période :\n03.03.25 – 21.03.25", { startDate: null }, []],
    [
      "working hours with en dashes",
      "horaires 07:30–11:50 12:45 – 16:30",
      { morningStart: "07:30", afternoonEnd: "16:30", schedule: "07:30 - 11:50 / 12:45 - 16:30" },
      ["Horaires de travail"],
    ],
    [
      "breaks without space and with a hyphenated afternoon",
      "10min pause matin, 15 MINUTES PAUSE APRES-MIDI",
      { breakMorningDuration: 10, breakAfternoonDuration: 15 },
      ["Pause matin", "Pause après-midi"],
    ],
    ["hours with a lower-case first letter", "nombre d'heures:80", { totalHours: 80 }, ["Nombre d'heures"]],
    [
      "workplace up to the end of its line",
      "Lieu de travail\nGenève\nsuite",
      { workplace: "Genève" },
      ["Lieu de travail"],
    ],
    [
      "a title of three characters is not a project name",
      "TITRE\nApp\nMATERIEL",
      { projectName: null },
      [],
    ],
    [
      "prerequisites under the heading without accent",
      "PREREQUIS\nAucun\nDESCRIPTIF",
      { prerequisites: "Aucun" },
      ["Prérequis"],
    ],
    [
      "both orientations without mark or heading",
      "88612 Développement d'applications\n88613 Informatique d'entreprise",
      { orientation: null },
      [],
    ],
  ])("%s", (_, text, expected, labels) => {
    const result = readSpecificationText(`${text}\n${PAGE_BREAK}`);
    expect(result.data).toMatchObject(expected);
    expect(result.filledFields).toEqual(labels);
  });

  it("never fills the company name", () => {
    const result = readSpecificationText("Entreprise formatrice : Exemple SA\nEntreprise : Exemple SA");
    expect(result.data.companyName).toBeNull();
  });
});
