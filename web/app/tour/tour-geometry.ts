// Where the tour's highlight and popover go. A missing or hidden anchor gives no highlight and a
// popover in the middle of the window.

import type { PopoverSide } from "./tour-steps";

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface Size {
  width: number;
  height: number;
}

export type PlacedSide = Exclude<PopoverSide, "over"> | "center";

export interface Placement {
  top: number;
  left: number;
  side: PlacedSide;
}

const OPPOSITE: Record<Exclude<PopoverSide, "over">, Exclude<PopoverSide, "over">> = {
  top: "bottom",
  bottom: "top",
  left: "right",
  right: "left",
};

/** The anchor's box, or null when it is not in the page or shows nothing (display none, hidden, no size). */
export function visibleBox(element: Element | null): Box | null {
  if (!element || !element.isConnected) return null;
  if (element.getClientRects().length === 0) return null;
  const style = window.getComputedStyle(element);
  if (style.visibility === "hidden" || style.visibility === "collapse") return null;
  const rect = element.getBoundingClientRect();
  if (rect.width <= 0 || rect.height <= 0) return null;
  return { top: rect.top, left: rect.left, width: rect.width, height: rect.height };
}

/** The highlighted frame: the anchor's box with some room around it. */
export function padBox(box: Box, padding: number): Box {
  return { top: box.top - padding, left: box.left - padding, width: box.width + 2 * padding, height: box.height + 2 * padding };
}

function clamp(value: number, min: number, max: number): number {
  return max < min ? min : Math.min(max, Math.max(min, value));
}

function centered(popover: Size, viewport: Size): Placement {
  return {
    top: Math.max(0, (viewport.height - popover.height) / 2),
    left: Math.max(0, (viewport.width - popover.width) / 2),
    side: "center",
  };
}

/** Room left for the popover on a side of the anchor. */
function room(side: Exclude<PopoverSide, "over">, anchor: Box, viewport: Size, gap: number): number {
  switch (side) {
    case "top":
      return anchor.top - gap;
    case "bottom":
      return viewport.height - (anchor.top + anchor.height) - gap;
    case "left":
      return anchor.left - gap;
    case "right":
      return viewport.width - (anchor.left + anchor.width) - gap;
  }
}

/**
 * Places the popover on the asked side of the anchor, centred along it; flips to the opposite side
 * when the asked one has no room and the other has more, and keeps it inside the window.
 */
export function placePopover(
  anchor: Box | null,
  side: PopoverSide,
  popover: Size,
  viewport: Size,
  gap = 12,
  margin = 8,
): Placement {
  if (!anchor || side === "over") return centered(popover, viewport);
  const needed = (s: Exclude<PopoverSide, "over">) => (s === "top" || s === "bottom" ? popover.height : popover.width) + margin;
  let chosen = side;
  if (room(side, anchor, viewport, gap) < needed(side)) {
    const other = OPPOSITE[side];
    if (room(other, anchor, viewport, gap) > room(side, anchor, viewport, gap)) chosen = other;
  }
  const centreX = anchor.left + anchor.width / 2 - popover.width / 2;
  const centreY = anchor.top + anchor.height / 2 - popover.height / 2;
  const maxLeft = viewport.width - popover.width - margin;
  const maxTop = viewport.height - popover.height - margin;
  switch (chosen) {
    case "top":
      return { side: chosen, top: clamp(anchor.top - gap - popover.height, margin, maxTop), left: clamp(centreX, margin, maxLeft) };
    case "bottom":
      return { side: chosen, top: clamp(anchor.top + anchor.height + gap, margin, maxTop), left: clamp(centreX, margin, maxLeft) };
    case "left":
      return { side: chosen, top: clamp(centreY, margin, maxTop), left: clamp(anchor.left - gap - popover.width, margin, maxLeft) };
    case "right":
      return { side: chosen, top: clamp(centreY, margin, maxTop), left: clamp(anchor.left + anchor.width + gap, margin, maxLeft) };
  }
}

/** True when the box lies wholly inside the window (no scrolling needed to see it). */
export function boxInView(box: Box, viewport: Size): boolean {
  return box.top >= 0 && box.left >= 0 && box.top + box.height <= viewport.height && box.left + box.width <= viewport.width;
}

export function sameBox(a: Box | null, b: Box | null): boolean {
  if (a === null || b === null) return a === b;
  return (
    Math.abs(a.top - b.top) < 0.5 &&
    Math.abs(a.left - b.left) < 0.5 &&
    Math.abs(a.width - b.width) < 0.5 &&
    Math.abs(a.height - b.height) < 0.5
  );
}
