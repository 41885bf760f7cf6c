// Printing a page of the documentation: the print dialog (and its "save as PDF") names the
// job after the page's title, which is set for the print and put back at once after it.

export function printWithTitle(jobTitle: string): void {
  const previousTitle = document.title;
  document.title = jobTitle;
  try {
    window.print();
  } finally {
    document.title = previousTitle;
  }
}
