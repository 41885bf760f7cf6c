import type { Page } from "@playwright/test";

/** Makes the page believe it runs inside the desktop shell: the shell's bridge object is on the window. */
export async function emulateDesktopShell(page: Page): Promise<void> {
  await page.addInitScript(() => {
    Object.defineProperty(window, "__ORVANE__", {
      value: Object.freeze({ invoke: () => Promise.resolve(null), Channel: class {}, deliver: () => undefined }),
      enumerable: false,
    });
  });
}
