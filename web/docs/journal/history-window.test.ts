import { describe, expect, it } from "vitest";
import { rowOffsets, visibleRange } from "./history-window";

describe("history window", () => {
  const offsets = rowOffsets([40, 200, 200, 40, 200]); // tops 0, 40, 240, 440, 480; total 680

  it("adds up the heights", () => {
    expect(offsets).toEqual([0, 40, 240, 440, 480, 680]);
  });

  it.each([
    { name: "the top of the list", top: 0, bottom: 100, overscan: 0, range: { start: 0, end: 2 } },
    { name: "a stretch inside one row", top: 50, bottom: 60, overscan: 0, range: { start: 1, end: 2 } },
    { name: "a row ending exactly at the top is left out", top: 240, bottom: 300, overscan: 0, range: { start: 2, end: 3 } },
    { name: "overscan brings neighbours in", top: 240, bottom: 300, overscan: 150, range: { start: 1, end: 4 } },
    { name: "a small overscan brings the row above only", top: 240, bottom: 300, overscan: 50, range: { start: 1, end: 3 } },
    { name: "past the end", top: 700, bottom: 900, overscan: 0, range: { start: 0, end: 0 } },
    { name: "above the list (list lower on the page)", top: -900, bottom: -10, overscan: 0, range: { start: 0, end: 0 } },
    { name: "a viewport taller than the list", top: -100, bottom: 5000, overscan: 0, range: { start: 0, end: 5 } },
  ])("$name", ({ top, bottom, overscan, range }) => {
    expect(visibleRange(offsets, top, bottom, overscan)).toEqual(range);
  });

  it("keeps a handful of rows of a long list", () => {
    const long = rowOffsets(Array.from({ length: 2500 }, (_, i) => (i % 5 === 0 ? 44 : 180)));
    const range = visibleRange(long, 150_000, 150_800, 400);
    expect(range.end - range.start).toBeLessThan(15);
    expect(long[range.start]!).toBeLessThanOrEqual(149_600);
    expect(long[range.end]!).toBeGreaterThanOrEqual(151_200);
  });

  it("an empty list shows nothing", () => {
    expect(visibleRange(rowOffsets([]), 0, 800, 100)).toEqual({ start: 0, end: 0 });
  });
});
