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
