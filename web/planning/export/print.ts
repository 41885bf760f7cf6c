// Printing the chart: a copy of the whole chart, laid out at full size, is the
// only thing the page prints; the job is named after the export's base name.

import { layOutAtFullSize } from "./full-size-layout";

const COPY_ATTRIBUTE = "data-print-copy";
const PRINTING_ATTRIBUTE = "data-printing";

/** Drops a copy left from an earlier print (a browser that never said the print ended). */
export function removePrintCopy(): void {
  for (const copy of document.querySelectorAll(`[${COPY_ATTRIBUTE}]`)) copy.remove();
  document.documentElement.removeAttribute(PRINTING_ATTRIBUTE);
}

/**
 * Prints the frame (already rendered whole, sidebar expanded). The live chart
 * gets its styles back at once; the printed copy stays until the browser
 * reports the end of printing. Throws when there is nothing to print.
 */
export function printChart(frame: HTMLElement, jobTitle: string): void {
  removePrintCopy();
  const layout = layOutAtFullSize(frame, 0);
  let copy: HTMLElement;
  try {
    copy = frame.cloneNode(true) as HTMLElement;
  } finally {
    layout.restore();
  }
  if (!copy.querySelector("[data-task-row], [data-section-row]")) throw new Error("the chart has no rows to print");

  const container = document.createElement("div");
  container.setAttribute(COPY_ATTRIBUTE, "");
  // Printed on white whatever the theme.
  container.setAttribute("data-theme", "light");
  container.append(copy);
  document.body.append(container);
  document.documentElement.setAttribute(PRINTING_ATTRIBUTE, "");

  const afterPrint = () => removePrintCopy();
  window.addEventListener("afterprint", afterPrint, { once: true });
  const previousTitle = document.title;
  // The print dialog and "save as PDF" name the job after the page title.
  document.title = jobTitle;
  try {
    window.print();
  } finally {
    document.title = previousTitle;
  }
}
