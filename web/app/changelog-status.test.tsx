import { QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../api/operation";
import {
  CHANGELOG_SEEN_KEY,
  isNewVersion,
  latestChangelogVersion,
  markChangelogSeen,
  newestServiceVersion,
  useChangelogStatus,
} from "./changelog-status";
import { DESKTOP_BRIDGE_KEY } from "./desktop";

vi.mock("./changelog-version", () => ({ BUNDLED_CHANGELOG_VERSION: "2.0.0" }));

describe("latestChangelogVersion", () => {
  it.each<[string, { desktop: boolean; serviceVersion: string | null; bundledVersion: string | null }, string | null]>([
    ["browser: the service's newest release", { desktop: false, serviceVersion: "3.0.0", bundledVersion: "2.0.0" }, "3.0.0"],
    ["browser: no release from the service", { desktop: false, serviceVersion: null, bundledVersion: "2.0.0" }, "2.0.0"],
    ["desktop: always the carried notes", { desktop: true, serviceVersion: "3.0.0", bundledVersion: "2.0.0" }, "2.0.0"],
    ["nothing known", { desktop: false, serviceVersion: null, bundledVersion: null }, null],
  ])("%s", (_label, options, expected) => {
    expect(latestChangelogVersion(options)).toBe(expected);
  });
});

describe("isNewVersion", () => {
  it.each<[string | null, string | null, boolean]>([
    ["3.0.0", null, true],
    ["3.0.0", "2.9.0", true],
    // Any difference counts: a service rolled back to an older release is news too.
    ["2.9.0", "3.0.0", true],
    ["3.0.0", "3.0.0", false],
    [null, null, false],
    [null, "3.0.0", false],
  ])("latest %s, seen %s → %s", (latest, seen, expected) => {
    expect(isNewVersion(latest, seen)).toBe(expected);
  });
});

describe("newestServiceVersion", () => {
  it.each<[unknown, string | null]>([
    [undefined, null],
    [{ items: [] }, null],
    [{ items: "x" }, null],
    [{ items: [{ version: "" }] }, null],
    [{ items: [{ version: 3 }] }, null],
    [{ items: [null] }, null],
    [{ items: [{ version: "3.0.0" }, { version: "2.0.0" }] }, "3.0.0"],
  ])("%j → %s", (answer, expected) => {
    expect(newestServiceVersion(answer as never)).toBe(expected);
  });
});

describe("useChangelogStatus", () => {
  const requests: string[] = [];

  function wrapper({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  }
  let client = createQueryClient();

  function stubLatest(reply: () => Response) {
    vi.stubGlobal(
      "fetch",
      vi.fn(async (url: string) => {
        requests.push(url);
        return reply();
      }),
    );
  }

  beforeEach(() => {
    window.localStorage.clear();
    requests.length = 0;
    client = createQueryClient();
  });

  afterEach(() => {
    delete (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY];
    vi.unstubAllGlobals();
  });

  const json = (body: unknown) => () =>
    new Response(JSON.stringify(body), { status: 200, headers: { "content-type": "application/json" } });

  it("asks the service for its newest release and compares it with the seen version", async () => {
    stubLatest(json({ items: [{ version: "3.0.0", date: "2026-06-01", htmlUrl: "", body: "" }] }));
    window.localStorage.setItem(CHANGELOG_SEEN_KEY, "2.0.0");
    const { result } = renderHook(() => useChangelogStatus(), { wrapper });

    expect(result.current.settled).toBe(false);
    expect(result.current.hasNewVersion).toBe(false);
    await waitFor(() => expect(result.current.settled).toBe(true));
    expect(result.current).toEqual({ latestVersion: "3.0.0", hasNewVersion: true, settled: true });
    expect(requests).toEqual(["/api/changelog/recent?limit=1"]);
    // The status read has its own key with the parameter object.
    expect(client.getQueryData(["/api/changelog/recent", { limit: 1 }])).toBeDefined();

    act(() => markChangelogSeen("3.0.0"));
    expect(result.current.hasNewVersion).toBe(false);
  });

  it("shows no badge for the carried version while the service's answer is awaited", async () => {
    let answer!: (response: Response) => void;
    vi.stubGlobal(
      "fetch",
      vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))),
    );
    window.localStorage.setItem(CHANGELOG_SEEN_KEY, "3.0.0");
    const { result } = renderHook(() => useChangelogStatus(), { wrapper });
    expect(result.current).toEqual({ latestVersion: "2.0.0", hasNewVersion: false, settled: false });

    await waitFor(() => expect(answer).toBeDefined());
    answer(json({ items: [{ version: "3.0.0" }] })());
    await waitFor(() => expect(result.current.settled).toBe(true));
    expect(result.current).toEqual({ latestVersion: "3.0.0", hasNewVersion: false, settled: true });
  });

  it("falls back to the carried version when the service fails", async () => {
    stubLatest(() => new Response("{}", { status: 404, headers: { "content-type": "application/json" } }));
    const { result } = renderHook(() => useChangelogStatus(), { wrapper });
    await waitFor(() => expect(result.current.settled).toBe(true));
    expect(result.current).toEqual({ latestVersion: "2.0.0", hasNewVersion: true, settled: true });
  });

  it("inside the desktop shell asks nothing and uses the carried version", async () => {
    (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] = { invoke: () => Promise.resolve(null) };
    stubLatest(json({ items: [{ version: "9.9.9" }] }));
    window.localStorage.setItem(CHANGELOG_SEEN_KEY, "2.0.0");
    const { result } = renderHook(() => useChangelogStatus(), { wrapper });
    expect(result.current).toEqual({ latestVersion: "2.0.0", hasNewVersion: false, settled: true });
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(requests).toEqual([]);
  });

  it("follows a version marked seen in another window", async () => {
    (window as unknown as Record<string, unknown>)[DESKTOP_BRIDGE_KEY] = { invoke: () => Promise.resolve(null) };
    stubLatest(json({ items: [] }));
    const { result } = renderHook(() => useChangelogStatus(), { wrapper });
    expect(result.current.hasNewVersion).toBe(true);

    act(() => {
      window.localStorage.setItem(CHANGELOG_SEEN_KEY, "2.0.0");
      window.dispatchEvent(new StorageEvent("storage", { key: CHANGELOG_SEEN_KEY, newValue: "2.0.0" }));
    });
    expect(result.current.hasNewVersion).toBe(false);
  });
});
