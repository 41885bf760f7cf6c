// PNG and SVG pictures of the whole chart, drawn from the live DOM.

import { chartToSvg, svgToCanvas } from "./chart-svg";
import { layOutAtFullSize, pictureRatio } from "./full-size-layout";

export type PictureKind = "png" | "svg";

export const PICTURE_MEDIA_TYPES: Readonly<Record<PictureKind, string>> = {
  png: "image/png",
  svg: "image/svg+xml",
};

/** Height added below the chart, as the picture has always had. */
const PICTURE_EXTRA_HEIGHT = 70;

export class EmptyPictureError extends Error {
  constructor(reason: string) {
    super(`empty picture: ${reason}`);
    this.name = "EmptyPictureError";
  }
}

/** The last row the chart draws: the picture must show it, or it is not the whole chart. */
function lastRow(frame: HTMLElement): HTMLElement | null {
  const rows = [...frame.querySelectorAll<HTMLElement>("[data-task-row], [data-section-row]")];
  let last: HTMLElement | null = null;
  let lastTop = -Infinity;
  for (const row of rows) {
    const top = row.getBoundingClientRect().top;
    if (top >= lastTop) {
      lastTop = top;
      last = row;
    }
  }
  return last;
}

/** Whether the box (in picture pixels) holds anything but the background: text, a badge, a border. */
function boxIsDrawn(canvas: HTMLCanvasElement, box: { x: number; y: number; width: number; height: number }): boolean {
  const x = Math.max(0, Math.floor(box.x));
  const y = Math.max(0, Math.floor(box.y));
  const width = Math.min(canvas.width - x, Math.ceil(box.width));
  const height = Math.min(canvas.height - y, Math.ceil(box.height));
  if (width <= 0 || height <= 0) return false;
  // Read through a small canvas: reading the large one directly copies all of it first (seconds).
  const sample = document.createElement("canvas");
  sample.width = width;
  sample.height = height;
  const context = sample.getContext("2d", { willReadFrequently: true });
  if (!context) return false;
  context.drawImage(canvas, x, y, width, height, 0, 0, width, height);
  const pixels = context.getImageData(0, 0, width, height).data;
  const [r0, g0, b0] = [pixels[0]!, pixels[1]!, pixels[2]!];
  for (let i = 4; i < pixels.length; i += 4) {
    if (Math.abs(pixels[i]! - r0) + Math.abs(pixels[i + 1]! - g0) + Math.abs(pixels[i + 2]! - b0) > 48) return true;
  }
  return false;
}

function canvasToPng(canvas: HTMLCanvasElement): Promise<Blob | null> {
  return new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
}

/**
 * Draws the frame (already rendered whole, sidebar expanded) at full size and
 * returns the picture. Styles are put back whatever happens. An empty or
 * blank result throws: it must never be saved as a success.
 */
export async function renderChartPicture(frame: HTMLElement, kind: PictureKind): Promise<Blob> {
  const layout = layOutAtFullSize(frame, PICTURE_EXTRA_HEIGHT);
  try {
    const { width, height, background } = layout;
    if (width <= 0 || height <= PICTURE_EXTRA_HEIGHT) throw new EmptyPictureError("nothing to draw");
    await document.fonts?.ready;
    const origin = frame.getBoundingClientRect();
    const row = lastRow(frame);
    const rowBox = row?.getBoundingClientRect();
    const svg = await chartToSvg(frame, width, height, background);

    if (kind === "svg") {
      const marker = row?.getAttribute("data-task-row");
      if (marker != null && !svg.includes(`data-task-row="${marker}"`)) throw new EmptyPictureError("rows missing from the SVG");
      return new Blob([svg], { type: PICTURE_MEDIA_TYPES.svg });
    }

    const pixelRatio = pictureRatio(width, height);
    const canvas = await svgToCanvas(svg, width, height, pixelRatio, background);
    if (canvas.width === 0 || canvas.height === 0) throw new EmptyPictureError("canvas of no size");
    if (rowBox) {
      const box = {
        x: (rowBox.left - origin.left) * pixelRatio,
        y: (rowBox.top - origin.top) * pixelRatio,
        width: Math.min(rowBox.width, 400) * pixelRatio,
        height: rowBox.height * pixelRatio,
      };
      if (!boxIsDrawn(canvas, box)) throw new EmptyPictureError("the last row was not drawn");
    }
    const blob = await canvasToPng(canvas);
    if (!blob || blob.size === 0) throw new EmptyPictureError("the PNG could not be encoded");
    return blob;
  } finally {
    layout.restore();
  }
}
