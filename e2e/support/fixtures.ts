// Test fixtures: one hosted-mode and one desktop-mode service per worker, started on demand.

import { test as base, expect } from "@playwright/test";
import { startService, type RunningService } from "./service";

type WorkerFixtures = {
  /** Service in hosted mode (accounts, e-mail verification). */
  hosted: RunningService;
  /** Service in desktop mode (one local account behind the shell's cookie). */
  desktop: RunningService;
};

export const test = base.extend<object, WorkerFixtures>({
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
