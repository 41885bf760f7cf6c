// The chart as an SVG document: a copy of its DOM inside a foreignObject,
// styled by the page's own stylesheet and its web fonts embedded.
//
// html-to-image copies every computed property of every element into inline
// styles: on a 1,000-task chart (15,000 elements) that took over 40 seconds
// and a 100 MB file. The chart is styled by classes, so carrying the
// stylesheet once gives the same picture at a fraction of the cost; html-to-image
// still embeds the fonts.

const XHTML = "http://www.w3.org/1999/xhtml";
const SVG = "http://www.w3.org/2000/svg";

let fontCss: Promise<string> | null = null;

/** The @font-face rules of the fonts the chart uses, with the font files inlined; read once per page. */
function embeddedFonts(frame: HTMLElement): Promise<string> {
  if (!fontCss) {
    fontCss = import("html-to-image").then((imaging) => imaging.getFontEmbedCSS(frame));
    // A failure is not kept: the next export tries again.
    fontCss.catch(() => {
      fontCss = null;
    });
  }
  return fontCss;
}

/** Every rule of the page's stylesheets but the @font-face ones (their files cannot load inside a picture). */
export function pageCss(sheets: Iterable<CSSStyleSheet> = document.styleSheets): string {
  const parts: string[] = [];
  for (const sheet of sheets) {
    let rules: CSSRuleList;
    try {
      rules = sheet.cssRules;
    } catch {
      continue; // a stylesheet from another origin cannot be read
    }
    for (const rule of rules) {
      if (rule.constructor.name === "CSSFontFaceRule" || rule.cssText.startsWith("@font-face")) continue;
      parts.push(rule.cssText);
    }
  }
  return parts.join("\n");
}

/** What the chart inherits from the page around it. */
const INHERITED = ["font-family", "font-size", "line-height", "color", "letter-spacing", "-webkit-font-smoothing", "text-rendering"];

/**
 * SVG text of the frame, laid out at `width` × `height`. The frame must be
 * laid out at full size already: its copy keeps the inline styles it has now.
 */
export async function chartToSvg(frame: HTMLElement, width: number, height: number, background: string): Promise<string> {
  const fonts = await embeddedFonts(frame);
  const around = getComputedStyle(frame.parentElement ?? frame);

  const wrapper = document.createElementNS(XHTML, "div") as HTMLDivElement;
  const theme = document.documentElement.getAttribute("data-theme");
  if (theme) wrapper.setAttribute("data-theme", theme);
  for (const property of INHERITED) wrapper.style.setProperty(property, around.getPropertyValue(property));
  wrapper.style.setProperty("width", `${width}px`);
  wrapper.style.setProperty("height", `${height}px`);
  wrapper.style.setProperty("background", background);
  wrapper.style.setProperty("margin", "0");

  const style = document.createElementNS(XHTML, "style");
  style.textContent = `${fonts}\n${pageCss()}`;
  wrapper.append(style, frame.cloneNode(true));

  const svg = document.createElementNS(SVG, "svg");
  svg.setAttribute("width", String(width));
  svg.setAttribute("height", String(height));
  svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
  const foreign = document.createElementNS(SVG, "foreignObject");
  foreign.setAttribute("x", "0");
  foreign.setAttribute("y", "0");
  foreign.setAttribute("width", "100%");
  foreign.setAttribute("height", "100%");
  foreign.append(wrapper);
  svg.append(foreign);
  return new XMLSerializer().serializeToString(svg);
}

/** Draws the SVG on a canvas of `width` × `height` CSS pixels at `ratio`, on `background`. */
export async function svgToCanvas(svg: string, width: number, height: number, ratio: number, background: string): Promise<HTMLCanvasElement> {
  const image = new Image();
  image.decoding = "sync";
  // A data address: a picture with a foreignObject loaded so leaves the canvas readable.
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.floor(width * ratio));
  canvas.height = Math.max(1, Math.floor(height * ratio));
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no 2D context for a canvas of this size");
  context.fillStyle = background;
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  return canvas;
}
