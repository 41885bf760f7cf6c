// Lays the chart's scroll frame out at its full size for a picture or a print,
// and puts every changed style back afterwards.

/** Chromium's canvas limits: a side, and the whole area in pixels. */
export const MAX_CANVAS_SIDE = 32_767;
export const MAX_CANVAS_AREA = 268_435_456;
const PREFERRED_RATIO = 2;

/**
 * Pixel ratio of a W × H picture: 2, or the whole part of what fits when that
 * is too large; below 1 only when even 1 would exceed the canvas limits (a
 * canvas past them comes out empty). Kept to three decimals, rounded down.
 */
export function pictureRatio(width: number, height: number): number {
  const side = Math.max(width, height, 1);
  const fit = Math.min(MAX_CANVAS_SIDE / side, Math.sqrt(MAX_CANVAS_AREA / Math.max(1, width * height)));
  if (fit >= PREFERRED_RATIO) return PREFERRED_RATIO;
  if (fit >= 1) return Math.floor(fit);
  return Math.floor(fit * 1000) / 1000;
}

/** The same colour without transparency, or null when it is already opaque or not understood. */
export function opaqueColor(color: string): string | null {
  const rgba = /^rgba\(\s*([\d.]+)[,\s]+([\d.]+)[,\s]+([\d.]+)\s*[,/]\s*([\d.]+%?)\s*\)$/i.exec(color);
  if (rgba) {
    if (alphaOf(rgba[4]!) >= 1 || alphaOf(rgba[4]!) === 0) return null;
    return `rgb(${rgba[1]}, ${rgba[2]}, ${rgba[3]})`;
  }
  // Modern forms: oklch(… / a), color(srgb … / a), rgb(… / a), hsl(… / a).
  const slash = /^([a-z-]+\(.*?)\s*\/\s*([\d.]+%?)\s*\)$/i.exec(color);
  if (slash) {
    const alpha = alphaOf(slash[2]!);
    if (alpha >= 1 || alpha === 0) return null;
    return `${slash[1]})`;
  }
  return null;
}

function alphaOf(text: string): number {
  return text.endsWith("%") ? Number.parseFloat(text) / 100 : Number.parseFloat(text);
}

function hasBlur(filter: string): boolean {
  return filter !== "" && filter !== "none" && filter.includes("blur(");
}

interface StyleChange {
  element: HTMLElement;
  property: string;
  value: string;
  priority: string;
}

export interface FullSizeLayout {
  width: number;
  height: number;
  background: string;
  /** Puts back every style in reverse order of change, and the scroll position. */
  restore: () => void;
}

/**
 * Frame and scroll area with visible overflow at W × H (W the full scroll
 * width, H the full scroll height plus `extraHeight`), no flex sizing, square
 * corners; sticky elements in normal flow; blurred backgrounds made opaque;
 * elements marked not printable hidden.
 */
export function layOutAtFullSize(frame: HTMLElement, extraHeight: number): FullSizeLayout {
  const changes: StyleChange[] = [];
  const set = (element: HTMLElement, property: string, value: string) => {
    changes.push({
      element,
      property,
      value: element.style.getPropertyValue(property),
      priority: element.style.getPropertyPriority(property),
    });
    element.style.setProperty(property, value, "important");
  };

  const { scrollLeft, scrollTop } = frame;
  const width = Math.ceil(frame.scrollWidth);
  const height = Math.ceil(frame.scrollHeight) + extraHeight;
  const frameBackground = getComputedStyle(frame).backgroundColor;

  // The frame is its own scroll area.
  set(frame, "overflow", "visible");
  set(frame, "width", `${width}px`);
  set(frame, "height", `${height}px`);
  set(frame, "max-width", "none");
  set(frame, "max-height", "none");
  set(frame, "flex", "none");
  set(frame, "border-radius", "0");

  for (const element of frame.querySelectorAll<HTMLElement>("*")) {
    const style = getComputedStyle(element);
    if (style.position === "sticky") {
      // In the flow where it stands, and still the box its absolutely placed rows are measured from.
      set(element, "position", "relative");
      for (const edge of ["top", "right", "bottom", "left"]) set(element, edge, "auto");
    }
    if (hasBlur(style.backdropFilter) || hasBlur(style.getPropertyValue("-webkit-backdrop-filter"))) {
      set(element, "backdrop-filter", "none");
      set(element, "-webkit-backdrop-filter", "none");
      const opaque = opaqueColor(style.backgroundColor);
      if (opaque) set(element, "background-color", opaque);
    }
    if (element.classList.contains("no-print")) set(element, "display", "none");
  }

  const transparent = frameBackground === "" || frameBackground === "transparent" || /^rgba\(.*,\s*0\s*\)$/.test(frameBackground);
  return {
    width,
    height,
    background: transparent ? "#ffffff" : frameBackground,
    restore: () => {
      for (let i = changes.length - 1; i >= 0; i -= 1) {
        const { element, property, value, priority } = changes[i]!;
        if (value === "") element.style.removeProperty(property);
        else element.style.setProperty(property, value, priority);
      }
      frame.scrollLeft = scrollLeft;
      frame.scrollTop = scrollTop;
    },
  };
}

/** One animation frame, then one more turn of the event loop: what was just committed is laid out. */
export function nextPaint(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}
