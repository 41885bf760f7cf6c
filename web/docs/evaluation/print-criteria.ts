// Printing the grid: a copy of the "Critères" card, as shown (filter applied), is the only
// thing the page prints; the job is named after the grid.

import { removePrintCopy } from "../../planning/export/print";

export const CRITERIA_PRINT_TITLE = "Critères_Évaluation_TPI";

/** Prints a copy of `card`; its elements marked not-for-print (filters, actions) are left out by the print stylesheet. */
export function printCriteriaCard(card: HTMLElement): void {
  removePrintCopy();
  const container = document.createElement("div");
  container.setAttribute("data-print-copy", "");
  // Printed on white whatever the theme.
  container.setAttribute("data-theme", "light");
  container.append(card.cloneNode(true));
  document.body.append(container);
  document.documentElement.setAttribute("data-printing", "");

  window.addEventListener("afterprint", () => removePrintCopy(), { once: true });
  const previousTitle = document.title;
  // The print dialog and "save as PDF" name the job after the page title.
  document.title = CRITERIA_PRINT_TITLE;
  try {
    window.print();
  } finally {
    document.title = previousTitle;
  }
}
