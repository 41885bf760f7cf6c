// Accounts made through the service's own flows: sign-up, the e-mail written to the outbox,
// the verification link. Nothing is written into the database directly.

import { request, type APIRequestContext, type BrowserContext } from "@playwright/test";
import { readdir, readFile } from "node:fs/promises";
import path from "node:path";
import type { RunningService } from "./service";

export interface Account {
  name: string;
  email: string;
  password: string;
}

let counter = 0;

/** A fresh address per call, unique across workers and runs. */
export function uniqueEmail(prefix = "apprenti"): string {
  counter += 1;
  return `${prefix}-${process.pid}-${Date.now().toString(36)}-${counter}@example.test`;
}

/** An API client for the service that sends the service's own origin, as a page would. */
export function apiClient(service: RunningService): Promise<APIRequestContext> {
  return request.newContext({ baseURL: service.baseURL, extraHTTPHeaders: { Origin: service.baseURL } });
}

/** Text of the e-mail bodies in the outbox addressed to `email`, newest first. */
async function outboxMessagesFor(service: RunningService, email: string): Promise<string[]> {
  const dir = path.join(service.dataDir, "outbox");
  let names: string[];
  try {
    names = (await readdir(dir)).filter((name) => name.endsWith(".eml")).sort().reverse();
  } catch {
    return [];
  }
  const messages: string[] = [];
  for (const name of names) {
    const text = await readFile(path.join(dir, name), "utf8");
    const headers = text.split(/\r?\n\r?\n/, 1)[0] ?? "";
    if (new RegExp(`^To:.*${email.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`, "im").test(headers)) messages.push(text);
  }
  return messages;
}

/** Waits for a link containing `marker` in a message to `email`, and points it at this service. */
export async function waitForMailLink(service: RunningService, email: string, marker: string): Promise<string> {
  const deadline = Date.now() + 5_000;
  while (Date.now() < deadline) {
    for (const message of await outboxMessagesFor(service, email)) {
      const line = message.split(/\r?\n/).find((l) => /^https?:\/\//.test(l.trim()) && l.includes(marker));
      if (line) {
        const link = new URL(line.trim());
        return new URL(link.pathname + link.search, service.baseURL).toString();
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`No e-mail with "${marker}" for ${email} in the outbox\n${service.log()}`);
}

async function expectOk(response: { ok(): boolean; status(): number; text(): Promise<string> }, what: string) {
  if (!response.ok()) throw new Error(`${what} failed: ${response.status()} ${await response.text()}`);
}

/**
 * Signs up, opens the verification link from the outbox, and answers the account.
 * When `into` is given, that browser context ends up signed in as the account.
 */
export async function createVerifiedAccount(
  service: RunningService,
  options: { into?: BrowserContext; name?: string; password?: string } = {},
): Promise<Account> {
  const account: Account = {
    name: options.name ?? "Léa Apprentie",
    email: uniqueEmail(),
    password: options.password ?? "motdepasse-solide-1",
  };
  const api = await apiClient(service);
  try {
    await expectOk(await api.post("/api/auth/sign-up/email", { data: account }), "Sign-up");
    const link = await waitForMailLink(service, account.email, "/api/auth/verify-email?");
    // Opening the link verifies the address and opens a session for this client.
    // It answers with a redirect to the callback page, which is not followed here.
    const verified = await api.get(link, { maxRedirects: 0 });
    if (verified.status() >= 400) throw new Error(`Verification failed: ${verified.status()} ${await verified.text()}`);
    if (options.into) await signIn(service, options.into, account);
  } finally {
    await api.dispose();
  }
  return account;
}

/** Signs a browser context in through the service's sign-in call. */
export async function signIn(service: RunningService, context: BrowserContext, account: Account): Promise<void> {
  const response = await context.request.post(`${service.baseURL}/api/auth/sign-in/email`, {
    data: { email: account.email, password: account.password },
    headers: { Origin: service.baseURL },
  });
  await expectOk(response, "Sign-in");
}

/** Project settings as the setup wizard stores them. */
export function sampleSettings(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    projectName: "Gestionnaire de comptes AD",
    candidateName: "Léa Apprentie",
    companyName: "Entreprise SA",
    startDate: "2026-03-02",
    endDate: "2026-03-27",
    excludedDays: [0, 6],
    methodology: "hermes",
    workingHours: null,
    journalStartTimePrefill: "auto",
    sendWeeklyDigest: true,
    ...overrides,
  };
}

/** A verified account whose project is set up; `into` ends up signed in as it. */
export async function createAccountWithSettings(
  service: RunningService,
  options: { into: BrowserContext; settings?: Record<string, unknown> },
): Promise<Account> {
  const account = await createVerifiedAccount(service, { into: options.into });
  const response = await options.into.request.put(`${service.baseURL}/api/project-settings`, {
    data: sampleSettings(options.settings),
    headers: { Origin: service.baseURL },
  });
  await expectOk(response, "Saving project settings");
  return account;
}

/** Desktop mode: the cookie the shell places before loading the page. */
export async function openDesktopSession(service: RunningService, context: BrowserContext): Promise<void> {
  if (!service.desktopSecret) throw new Error("Not a desktop-mode service");
  await context.addCookies([
    { name: "orvane_desktop", value: service.desktopSecret, url: service.baseURL, httpOnly: true, sameSite: "Lax" },
  ]);
}
