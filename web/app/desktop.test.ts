import { afterEach, describe, expect, it } from "vitest";
import { DESKTOP_BRIDGE_KEY, isDesktop } from "./desktop";
import { savedFileMessage } from "../api/files";

afterEach(() => {
  delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY];
});

describe("desktop mode", () => {
  it("is on only while the shell's bridge object is on the window", () => {
    expect(isDesktop()).toBe(false);
    expect(savedFileMessage("TPI_Gantt_2026-03-02.png")).toBe("Téléchargé : TPI_Gantt_2026-03-02.png");
    (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] = { invoke: () => Promise.resolve() };
    expect(isDesktop()).toBe(true);
    expect(savedFileMessage("journal.pdf")).toBe("Enregistré dans Téléchargements : journal.pdf");
  });
});
