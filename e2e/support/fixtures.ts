// Test fixtures: one hosted-mode and one desktop-mode service per worker, started on demand.

import { test as base, expect } from "@playwright/test";
import { startService, type RunningService } from "./service";

type WorkerFixtures = {
  /** Service in hosted mode (accounts, e-mail verification). */
  hosted: RunningService;
  /** Service in desktop mode (one local account behind the shell's cookie). */
  desktop: RunningService;
};

type TestFixtures = {
  /** Fails the test when a page throws an uncaught error. */
  failOnPageErrors: void;
  /**
   * The startup checklist floats over the bottom right of every page of a new project. Journeys
   * about other pages start with it closed (as a user who closed it); set true to keep it.
   */
  showStartupChecklist: boolean;
  closeStartupChecklist: void;
};

export const test = base.extend<TestFixtures, WorkerFixtures>({
  failOnPageErrors: [
    async ({ page }, use) => {
      const errors: string[] = [];
      page.on("pageerror", (error) => errors.push(error.stack ?? error.message));
      await use();
      expect(errors, "uncaught errors in the page").toEqual([]);
    },
    { auto: true },
  ],
  showStartupChecklist: [false, { option: true }],
  closeStartupChecklist: [
    async ({ context, showStartupChecklist }, use) => {
      if (!showStartupChecklist) {
        await context.addInitScript(() => {
          try {
            if (window.localStorage.getItem("tpi-onboarding-dismissed") === null) {
              window.localStorage.setItem("tpi-onboarding-dismissed", "true");
            }
          } catch {
            // Pages without storage (about:blank) have no checklist either.
          }
        });
      }
      await use();
    },
    { auto: true },
  ],
  hosted: [
    async ({}, use) => {
      const service = await startService("hosted");
      await use(service);
      await service.stop();
    },
    { scope: "worker" },
  ],
  desktop: [
    async ({}, use) => {
      const service = await startService("desktop");
      await use(service);
      await service.stop();
    },
    { scope: "worker" },
  ],
});

export { expect };
