import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { authClient, clearSession, refreshSession, resetSessionForTests, sessionSnapshot } from "./session";

const SESSION = { session: { id: "s1" }, user: { id: "1", name: "Léa", email: "lea@example.test", image: null, role: "user" } };

function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { "content-type": "application/json" } });
}

beforeEach(() => resetSessionForTests());
afterEach(() => vi.unstubAllGlobals());

describe("session client", () => {
  it.each([
    { name: "a session", answer: () => json(200, SESSION), signedIn: true },
    { name: "null", answer: () => json(200, null), signedIn: false },
    { name: "a server error", answer: () => json(500, { code: "X", message: "panne" }), signedIn: false },
    { name: "an answer without a user", answer: () => json(200, { session: {} }), signedIn: false },
    { name: "a network failure", answer: () => Promise.reject(new TypeError("Failed to fetch")), signedIn: false },
  ])("reads $name as signed in: $signedIn", async ({ answer, signedIn }) => {
    vi.stubGlobal("fetch", vi.fn(answer));
    expect((await refreshSession()) !== null).toBe(signedIn);
    expect(sessionSnapshot().status).toBe(signedIn ? "authenticated" : "unauthenticated");
  });

  it("shares one request between concurrent reads", async () => {
    const fetchMock = vi.fn(async () => json(200, SESSION));
    vi.stubGlobal("fetch", fetchMock);
    const [a, b] = await Promise.all([refreshSession(), refreshSession()]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(a).toEqual(b);
  });

  it("lets a sign-out win over a read that was already under way", async () => {
    let answer: (r: Response) => void = () => undefined;
    vi.stubGlobal("fetch", vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))));
    const pending = refreshSession();
    clearSession();
    answer(json(200, SESSION));
    await pending;
    expect(sessionSnapshot()).toEqual({ status: "unauthenticated", data: null });
  });

  it("answers errors of the session endpoints as code and message", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => json(403, { code: "EMAIL_NOT_VERIFIED", message: "Adresse non vérifiée" })),
    );
    const result = await authClient.signIn.email({ email: "lea@example.test", password: "x" });
    expect(result.data).toBeNull();
    expect(result.error).toMatchObject({ status: 403, code: "EMAIL_NOT_VERIFIED", message: "Adresse non vérifiée" });
  });

  it("signs out locally even when the service cannot be reached", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => json(200, SESSION)));
    await refreshSession();
    vi.stubGlobal("fetch", vi.fn(() => Promise.reject(new TypeError("Failed to fetch"))));
    const order: string[] = [];
    await authClient.signOut({ beforeClear: () => order.push("navigate") });
    expect(order).toEqual(["navigate"]);
    expect(sessionSnapshot().status).toBe("unauthenticated");
  });
});
