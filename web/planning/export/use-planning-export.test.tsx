// The menu's exports end in the right toast: a file saved is announced with its name, and a
// chart that gives nothing to draw or print is an error, never "Export terminé".
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentToast, dismissToast } from "../../components";
import { makeTask } from "../testing/fake-service";
import type { PlanningExportData } from "./export-data";
import { usePlanningExport } from "./use-planning-export";

const data: PlanningExportData = {
  tasks: [makeTask({ id: 1, title: "Analyse", sectionId: 1 })],
  sections: [{ id: 1, name: "Analyse", phase: null, order: 0 }],
  dependencies: [],
  milestones: [],
  settings: null,
  recurrenceExceptions: [],
  sickDays: [],
};

let saved: { name: string; type: string; text: Promise<string> }[];
let clicks: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  saved = [];
  vi.useFakeTimers({ shouldAdvanceTime: true, toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 5, 10, 0));
  // Blob URLs stand for the saved files; the download link's click is where saving ends.
  let lastBlob: Blob | null = null;
  URL.createObjectURL = vi.fn((blob: Blob) => {
    lastBlob = blob;
    return "blob:saved";
  }) as typeof URL.createObjectURL;
  URL.revokeObjectURL = vi.fn();
  clicks = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    saved.push({ name: this.download, type: lastBlob!.type, text: lastBlob!.text() });
  });
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  window.print = vi.fn();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  dismissToast();
  document.body.innerHTML = "";
});

function emptyFrame(): HTMLDivElement {
  const frame = document.createElement("div");
  document.body.append(frame);
  return frame;
}

describe("planning exports from the menu", () => {
  it.each([
    ["mermaid", "TPI_Gantt_2026-03-05.mmd", "text/plain", "gantt\n"],
    ["json", "TPI_Gantt_2026-03-05.json", "application/json", '{\n  "exportedAt": "'],
  ] as const)("%s: saves %s and announces it", async (kind, name, type, start) => {
    const { result } = renderHook(() => usePlanningExport(data, null));
    act(() => result.current.onExport(kind));
    expect(saved.map((file) => [file.name, file.type])).toEqual([[name, type]]);
    expect((await saved[0]!.text).startsWith(start)).toBe(true);
    expect(currentToast()).toMatchObject({ title: "Export terminé", description: `Téléchargé : ${name}` });
  });

  it.each([
    ["png", "L'export PNG a échoué."],
    ["svg", "L'export SVG a échoué."],
    ["pdf", "L'export PDF a échoué."],
  ] as const)("%s of a chart with nothing drawn: an error, no file, no print", async (kind, message) => {
    const frame = emptyFrame();
    const { result } = renderHook(() => usePlanningExport(data, frame));
    act(() => result.current.onExport(kind));
    await waitFor(() => expect(currentToast()).toMatchObject({ variant: "destructive", title: "Erreur", description: message }));
    expect(saved).toEqual([]);
    expect(window.print).not.toHaveBeenCalled();
    expect(console.error).toHaveBeenCalledWith(
      `${kind.toUpperCase()} export failed:`,
      expect.objectContaining({ message: expect.stringMatching(/^(empty picture: nothing to draw|the chart has no rows to print)$/) }),
    );
    // The chart is back to drawing only what is in view.
    expect(result.current.fullRender).toBe(false);
    expect(clicks).not.toHaveBeenCalled();
  });

  it("print: the job is named after the day, a copy of the chart is what prints", async () => {
    const frame = emptyFrame();
    frame.innerHTML = '<div data-task-row="1">Analyse</div>';
    let printed: { title: string; copy: string | null } | null = null;
    window.print = vi.fn(() => {
      printed = { title: document.title, copy: document.querySelector("[data-print-copy]")?.textContent ?? null };
    });
    document.title = "Gantt · Orvane";
    const { result } = renderHook(() => usePlanningExport(data, frame));
    act(() => result.current.onExport("pdf"));
    await waitFor(() => expect(window.print).toHaveBeenCalledTimes(1));
    expect(printed).toEqual({ title: "TPI_Gantt_2026-03-05", copy: "Analyse" });
    expect(document.title).toBe("Gantt · Orvane");
    expect(document.documentElement.hasAttribute("data-printing")).toBe(true);
    act(() => {
      window.dispatchEvent(new Event("afterprint"));
    });
    expect(document.querySelector("[data-print-copy]")).toBeNull();
    expect(document.documentElement.hasAttribute("data-printing")).toBe(false);
  });

  it("xlsx: opens the dialog, afresh on each opening", () => {
    const { result } = renderHook(() => usePlanningExport(data, null));
    expect(result.current.dialogs).toBeNull();
    act(() => result.current.onExport("xlsx"));
    const first = result.current.dialogs as { key: string };
    expect(first).not.toBeNull();
    act(() => (first as unknown as { props: { onClose: () => void } }).props.onClose());
    expect(result.current.dialogs).toBeNull();
    act(() => result.current.onExport("xlsx"));
    expect((result.current.dialogs as { key: string }).key).not.toBe(first.key);
  });
});
