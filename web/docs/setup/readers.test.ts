import { describe, expect, it } from "vitest";
import { buildGanttImportBody } from "./planning-body";
import { defaultReaders } from "./readers";

describe("default readers", () => {
  it("reads a GanttProject CSV into what the wizard sends, orphans left out", async () => {
    const preview = await defaultReaders.readPlanningCsv(
      [
        "ID,Nom,Date de début,Date de fin,Durée,Avancée,Responsable,Numéro hiérarchique",
        "1,Analyse,02.03.26,03.03.26,2,50,,1",
        "2,  Lire le CdC,02.03.26,03.03.26,2,100,Léa,1.1",
        "3,Perdue,04.03.26,04.03.26,1,0,,4.1",
      ].join("\n"),
    );
    expect(preview.warnings).toEqual(['Tâche "Perdue": section parente "4" introuvable']);
    expect(buildGanttImportBody(preview)).toEqual({
      mode: "replace",
      sections: [{ name: "Analyse", phase: "initialisation", order: 0 }],
      tasks: [
        {
          sectionIndex: 0,
          title: "Lire le CdC",
          startDate: "2026-03-02",
          endDate: "2026-03-03",
          isMilestone: false,
          progress: 100,
          assignee: "Léa",
          status: "done",
          estimatedMinutes: 960,
          order: 0,
        },
      ],
    });
  });

  it("fails on bytes that are not a PDF", async () => {
    await expect(defaultReaders.readCriteriaPdf(new TextEncoder().encode("pas un PDF"))).rejects.toThrow(
      "Impossible de lire le fichier PDF. Vérifiez qu'il s'agit d'un PDF valide.",
    );
  });
});
