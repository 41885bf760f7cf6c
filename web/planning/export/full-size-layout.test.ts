import { describe, expect, it } from "vitest";
import { layOutAtFullSize, MAX_CANVAS_AREA, MAX_CANVAS_SIDE, opaqueColor, pictureRatio } from "./full-size-layout";

describe("picture pixel ratio", () => {
  it.each([
    // width, height, ratio
    [1_280, 800, 2],
    [16_383, 2_000, 2],
    [16_384, 2_000, 1], // 32,768 pixels would be one past Chromium's largest side
    [16_385, 2_000, 1], // wider than 16,384: ratio 1
    [20_000, 2_000, 1],
    [32_767, 500, 1],
    [8_820, 56_000, 0.585], // 1,000 rows: even ratio 1 is past the 32,767-pixel side
    [20_000, 20_000, 0.819], // square: the area limit decides
  ])("%i × %i pixels → %f", (width, height, ratio) => {
    expect(pictureRatio(width, height)).toBe(ratio);
  });

  it.each([
    [8_820, 56_000],
    [60_000, 60_000],
    [100_000, 300],
    [20_000, 20_000],
  ])("keeps %i × %i within Chromium's canvas limits", (width, height) => {
    const ratio = pictureRatio(width, height);
    expect(ratio).toBeGreaterThan(0);
    expect(Math.floor(width * ratio)).toBeLessThanOrEqual(MAX_CANVAS_SIDE);
    expect(Math.floor(height * ratio)).toBeLessThanOrEqual(MAX_CANVAS_SIDE);
    expect(Math.floor(width * ratio) * Math.floor(height * ratio)).toBeLessThanOrEqual(MAX_CANVAS_AREA);
  });
});

describe("opaque colour of a blurred background", () => {
  it.each([
    ["rgba(255, 255, 255, 0.8)", "rgb(255, 255, 255)"],
    ["rgba(12, 34, 56, 0.5)", "rgb(12, 34, 56)"],
    ["oklch(0.98 0.01 250 / 0.9)", "oklch(0.98 0.01 250)"],
    ["color(srgb 1 1 1 / 0.8)", "color(srgb 1 1 1)"],
    ["hsl(217 24% 93% / 50%)", "hsl(217 24% 93%)"],
    ["rgb(255, 255, 255)", null],
    ["rgba(0, 0, 0, 0)", null], // fully transparent stays so: nothing was drawn there
    ["transparent", null],
  ])("%s → %s", (input, expected) => {
    expect(opaqueColor(input)).toBe(expected);
  });
});

describe("full-size layout", () => {
  function chart() {
    document.body.innerHTML = `
      <div data-frame style="overflow: auto; width: 300px; height: 200px; border-radius: 12px; flex: 1 1 0%">
        <div data-header style="position: sticky; top: 0px">header</div>
        <div data-blurred style="backdrop-filter: blur(8px); background-color: rgba(255, 255, 255, 0.5)">bar</div>
        <span class="no-print" style="display: inline">menu</span>
        <div data-plain style="color: red">row</div>
      </div>`;
    const frame = document.querySelector<HTMLElement>("[data-frame]")!;
    // jsdom does no layout: give the frame the scroll size a browser would.
    Object.defineProperty(frame, "scrollWidth", { value: 5_000 });
    Object.defineProperty(frame, "scrollHeight", { value: 3_000 });
    return frame;
  }

  it("opens the frame to its full size, then puts every style back as it was", () => {
    const frame = chart();
    const before = [...document.querySelectorAll<HTMLElement>("*")].map((element) => element.style.cssText);
    const layout = layOutAtFullSize(frame, 70);
    expect(layout.width).toBe(5_000);
    expect(layout.height).toBe(3_070);
    expect(frame.style.overflow).toBe("visible");
    expect(frame.style.width).toBe("5000px");
    expect(frame.style.height).toBe("3070px");
    expect(frame.style.borderRadius).toBe("0px");
    // "flex: none" as its longhands.
    expect(frame.style.getPropertyValue("flex")).toBe("0 0 auto");
    const header = frame.querySelector<HTMLElement>("[data-header]")!;
    expect(header.style.position).toBe("relative");
    expect(header.style.top).toBe("auto");
    const blurred = frame.querySelector<HTMLElement>("[data-blurred]")!;
    expect(blurred.style.backdropFilter).toBe("none");
    expect(blurred.style.backgroundColor).toBe("rgb(255, 255, 255)");
    expect(frame.querySelector<HTMLElement>(".no-print")!.style.display).toBe("none");
    expect(frame.querySelector<HTMLElement>("[data-plain]")!.style.color).toBe("red");

    layout.restore();
    expect([...document.querySelectorAll<HTMLElement>("*")].map((element) => element.style.cssText)).toEqual(before);
  });

  it("uses the frame's background, or white when it has none", () => {
    const frame = chart();
    expect(layOutAtFullSize(frame, 0).background).toBe("#ffffff");
    frame.style.backgroundColor = "rgb(10, 20, 30)";
    expect(layOutAtFullSize(frame, 0).background).toBe("rgb(10, 20, 30)");
  });
});
