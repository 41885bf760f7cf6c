// Seeding a plan through the service's own endpoints, as the signed-in page would send it.

import { expect, type BrowserContext } from "@playwright/test";
import type { RunningService } from "./service";

export interface Named {
  id: number;
  name: string;
}

/** One call with the context's session and the service's origin; a refused call fails the test. */
export async function api(service: RunningService, context: BrowserContext, method: string, route: string, data?: unknown) {
  const response = await context.request.fetch(`${service.baseURL}${route}`, {
    method,
    data,
    headers: { Origin: service.baseURL },
  });
  const text = await response.text();
  expect(response.ok(), `${method} ${route}: ${text}`).toBe(true);
  return text === "" ? null : JSON.parse(text);
}

/** The body of a new task: a plain one-hour task to do, with `fields` on top. */
export function taskBody(sectionId: number | null, fields: Record<string, unknown>): Record<string, unknown> {
  return {
    sectionId,
    status: "todo",
    priority: "medium",
    startTime: null,
    estimatedMinutes: 60,
    progress: 0,
    assignee: null,
    isMilestone: false,
    isRecurring: false,
    recurrenceRule: null,
    ...fields,
  };
}
