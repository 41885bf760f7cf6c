// Session client for /api/auth. Calls answer { data, error } like the service's session
// endpoints ({ code, message } on failure); only a network failure throws.

import { useSyncExternalStore } from "react";
import type { Session } from "../records/types";

export interface AuthError {
  status: number;
  statusText: string;
  /** e.g. "EMAIL_NOT_VERIFIED" */
  code?: string;
  message?: string;
}

export type AuthResult<T> = { data: T; error: null } | { data: null; error: AuthError };

export type SessionStatus = "loading" | "authenticated" | "unauthenticated";

export interface SessionState {
  status: SessionStatus;
  data: Session | null;
}

const AUTH_BASE = "/api/auth";

async function readJson(response: Response): Promise<unknown> {
  const text = await response.text();
  if (text.trim() === "") return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

function toAuthError(response: Response, body: unknown): AuthError {
  const error: AuthError = { status: response.status, statusText: response.statusText };
  if (body !== null && typeof body === "object") {
    const record = body as Record<string, unknown>;
    if (typeof record.code === "string") error.code = record.code;
    if (typeof record.message === "string") error.message = record.message;
    else if (typeof record.error === "string") error.message = record.error;
  } else if (typeof body === "string" && body.trim() !== "") {
    error.message = body.trim();
  }
  return error;
}

async function authCall<T>(path: string, body?: Record<string, unknown>): Promise<AuthResult<T>> {
  const response = await fetch(AUTH_BASE + path, {
    method: body === undefined ? "GET" : "POST",
    credentials: "include",
    headers: body === undefined ? { accept: "application/json" } : { "content-type": "application/json", accept: "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = await readJson(response);
  if (!response.ok) return { data: null, error: toAuthError(response, payload) };
  return { data: payload as T, error: null };
}

function asSession(value: unknown): Session | null {
  if (value === null || typeof value !== "object") return null;
  const record = value as Record<string, unknown>;
  if (record.user === null || typeof record.user !== "object") return null;
  return value as Session;
}

// ---- Session state shared by the whole page

let state: SessionState = { status: "loading", data: null };
let inflight: Promise<Session | null> | null = null;
let generation = 0;
const listeners = new Set<() => void>();

function setState(next: SessionState): void {
  state = next;
  for (const listener of listeners) listener();
}

/** Reads the session from the service; a failed read counts as signed out. */
export async function fetchSession(): Promise<Session | null> {
  try {
    const result = await authCall<unknown>("/get-session");
    return result.error ? null : asSession(result.data);
  } catch {
    return null;
  }
}

/** Reads the session again; concurrent callers share one request. */
export function refreshSession(): Promise<Session | null> {
  if (inflight) return inflight;
  const started = generation;
  inflight = fetchSession().then((session) => {
    inflight = null;
    // A sign-out that happened meanwhile wins over an older answer.
    if (started === generation) {
      setState(session ? { status: "authenticated", data: session } : { status: "unauthenticated", data: null });
    }
    return session;
  });
  return inflight;
}

/** Treats the cached session as ended at once (sign-out, 401, forced logout). */
export function clearSession(): void {
  generation++;
  inflight = null;
  setState({ status: "unauthenticated", data: null });
}

function onVisibilityChange(): void {
  if (document.visibilityState === "visible") void refreshSession();
}

function subscribe(listener: () => void): () => void {
  if (listeners.size === 0) document.addEventListener("visibilitychange", onVisibilityChange);
  listeners.add(listener);
  if (state.status === "loading" && !inflight) void refreshSession();
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0) document.removeEventListener("visibilitychange", onVisibilityChange);
  };
}

/** The session state now, outside React. */
export function sessionSnapshot(): SessionState {
  return state;
}

/** The current session: `status` loading, authenticated or unauthenticated, and `data`. */
export function useSession(): SessionState {
  return useSyncExternalStore(subscribe, sessionSnapshot, sessionSnapshot);
}

/** For tests: back to the state of a fresh page. */
export function resetSessionForTests(): void {
  generation++;
  inflight = null;
  state = { status: "loading", data: null };
}

// ---- Calls used by the account and settings pages

export const authClient = {
  getSession: fetchSession,

  signIn: {
    /** On success the session is read again so the gate moves on. */
    async email(body: { email: string; password: string }): Promise<AuthResult<unknown>> {
      const result = await authCall<unknown>("/sign-in/email", body);
      if (!result.error) await refreshSession();
      return result;
    },
    /** Answers the provider's address; the browser is sent there. */
    async social(body: { provider: "google"; callbackURL: string }): Promise<AuthResult<{ url?: string }>> {
      const result = await authCall<{ url?: string }>("/sign-in/social", body);
      const url = result.data?.url;
      if (typeof url === "string" && url !== "") window.location.assign(url);
      return result;
    },
  },

  signUp: {
    email(body: { name: string; email: string; password: string }): Promise<AuthResult<unknown>> {
      return authCall<unknown>("/sign-up/email", body);
    },
  },

  /**
   * Ends the session on the service and locally; the local state is cleared even if the call
   * fails. `beforeClear` runs just before, in the same tick, so a caller can navigate without
   * the gate redirecting in between.
   */
  async signOut(options: { beforeClear?: () => void } = {}): Promise<AuthResult<unknown> | null> {
    let result: AuthResult<unknown> | null = null;
    try {
      result = await authCall<unknown>("/sign-out", {});
    } catch {
      result = null;
    }
    options.beforeClear?.();
    clearSession();
    return result;
  },

  requestPasswordReset(body: { email: string; redirectTo: string }): Promise<AuthResult<unknown>> {
    return authCall<unknown>("/request-password-reset", body);
  },

  resetPassword(body: { newPassword: string; token: string }): Promise<AuthResult<unknown>> {
    return authCall<unknown>("/reset-password", body);
  },

  sendVerificationEmail(body: { email: string; callbackURL: string }): Promise<AuthResult<unknown>> {
    return authCall<unknown>("/send-verification-email", body);
  },
};
