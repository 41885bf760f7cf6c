import { describe, expect, it } from "vitest";
import { exportBaseName, exportFileName } from "./export-data";

describe("export names", () => {
  it("use the local calendar day with two-digit month and day", () => {
    const day = new Date(2026, 2, 5, 23, 30);
    expect(exportBaseName(day)).toBe("TPI_Gantt_2026-03-05");
    expect(exportFileName("xlsx", day)).toBe("TPI_Gantt_2026-03-05.xlsx");
    expect(exportFileName("mmd", day)).toBe("TPI_Gantt_2026-03-05.mmd");
  });
});
