import { afterEach, describe, expect, it, vi } from "vitest";
import { downloadProjectFile, projectExportFileName } from "./project-file";
import { captureDownloads, stubSettingsService } from "./test-kit";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const MARCH_5 = new Date(2026, 2, 5, 23, 30);

describe("projectExportFileName", () => {
  it.each([
    ["Gestionnaire AD", "TPI_Export_Gestionnaire_AD_2026-03-05.tpi.json"],
    ["Mon  projet", "TPI_Export_Mon_projet_2026-03-05.tpi.json"],
    ["Outil\tde \n suivi", "TPI_Export_Outil_de_suivi_2026-03-05.tpi.json"],
    ["Réseau d'école", "TPI_Export_Réseau_d'école_2026-03-05.tpi.json"],
    ["", "TPI_Export_projet_2026-03-05.tpi.json"],
    ["   ", "TPI_Export_projet_2026-03-05.tpi.json"],
    [null, "TPI_Export_projet_2026-03-05.tpi.json"],
    [undefined, "TPI_Export_projet_2026-03-05.tpi.json"],
  ])("%j gives %s", (name, expected) => {
    expect(projectExportFileName(name, MARCH_5)).toBe(expected);
  });

  it("takes today's local date, not the UTC one", () => {
    expect(projectExportFileName("P", new Date(2026, 11, 31, 23, 59))).toBe("TPI_Export_P_2026-12-31.tpi.json");
  });
});

describe("downloadProjectFile", () => {
  it("saves the service's JSON indented by two spaces as application/json", async () => {
    const file = { formatVersion: 1, projet: { nom: "Gestionnaire AD" }, planning: { taches: [{ id: 1 }] } };
    const service = stubSettingsService(null, { "GET /api/project-export": { status: 200, body: file } });
    const files = captureDownloads();

    const name = await downloadProjectFile("Gestionnaire AD", MARCH_5);

    expect(name).toBe("TPI_Export_Gestionnaire_AD_2026-03-05.tpi.json");
    expect(service.to("GET", "/api/project-export")).toHaveLength(1);
    expect(files).toHaveLength(1);
    expect(files[0]?.name).toBe(name);
    expect(files[0]?.blob.type).toBe("application/json");
    const text = await files[0]!.blob.text();
    expect(text).toBe(JSON.stringify(file, null, 2));
    expect(text).toContain('\n  "projet": {\n    "nom": "Gestionnaire AD"');
  });

  it.each([
    ["a 404 with the service's error", { status: 404, body: { error: "Aucun projet à exporter." } }],
    ["a 500", { status: 500, body: { error: "Erreur interne" } }],
    ["an answer that is not JSON", { status: 200, body: "<html>oops</html>", contentType: "text/html" }],
  ] as const)("fails on %s and saves nothing", async (_case, reply) => {
    stubSettingsService(null, { "GET /api/project-export": reply });
    const files = captureDownloads();
    await expect(downloadProjectFile("P", MARCH_5)).rejects.toThrow();
    expect(files).toEqual([]);
  });
});
