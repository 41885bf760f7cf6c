import { afterEach, describe, expect, it, vi } from "vitest";
import { QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { createQueryClient } from "./operation";
import { useCreateSickDay, useSeedDefaultSections } from "./planning";
import { useDeleteRiskCategory, useImportProject, useUpdateDocumentSection } from "./documentation";

function setup() {
  const client = createQueryClient();
  for (const path of ["/api/sick-days", "/api/tasks", "/api/project-settings", "/api/journal", "/api/documents/7", "/api/documents/8", "/api/risks"]) {
    client.setQueryData([path], []);
  }
  const requests: Array<{ url: string; method: string; body: unknown }> = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      requests.push({ url, method: String(init.method), body: init.body ? JSON.parse(String(init.body)) : null });
      return new Response('{"shiftedTaskIds":[],"newProjectEndDate":"2026-04-01","risksUpdated":2}', {
        status: 200,
        headers: { "content-type": "application/json" },
      });
    }),
  );
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const stale = (path: string) => client.getQueryState([path])?.isInvalidated ?? false;
  return { client, requests, wrapper, stale };
}

afterEach(() => vi.unstubAllGlobals());

describe("write operations", () => {
  it("marks the listed keys stale after a success, and only those", async () => {
    const { wrapper, stale, requests } = setup();
    const { result } = renderHook(() => useCreateSickDay(), { wrapper });
    await act(() => result.current.mutateAsync({ data: { date: "2026-03-04" } }));
    expect(requests).toEqual([{ url: "/api/sick-days", method: "POST", body: { date: "2026-03-04" } }]);
    expect(["/api/sick-days", "/api/tasks", "/api/project-settings"].map(stale)).toEqual([true, true, true]);
    expect(stale("/api/journal")).toBe(false);
  });

  it("sends a JSON body with a delete and returns the answer", async () => {
    const { wrapper, requests } = setup();
    const { result } = renderHook(() => useDeleteRiskCategory(), { wrapper });
    const answer = await act(() => result.current.mutateAsync({ id: 4, data: { fallbackCategory: "Projet" } }));
    expect(answer.risksUpdated).toBe(2);
    expect(requests[0]).toEqual({ url: "/api/risk-categories/4", method: "DELETE", body: { fallbackCategory: "Projet" } });
  });

  it("puts parameters in the query string and sends no body", async () => {
    const { wrapper, requests } = setup();
    const { result } = renderHook(() => useSeedDefaultSections(), { wrapper });
    await act(() => result.current.mutateAsync({ params: { methodology: "iperka" } }));
    expect(requests[0]).toEqual({ url: "/api/sections/seed-defaults?methodology=iperka", method: "POST", body: null });
  });

  it("invalidates only the document it saved, or nothing when the screen batches", async () => {
    const { wrapper, stale } = setup();
    const { result } = renderHook(() => useUpdateDocumentSection(), { wrapper });
    await act(() => result.current.mutateAsync({ id: 7, sectionId: 3, data: { content: "<p>Texte</p>" } }));
    expect(stale("/api/documents/7")).toBe(true);
    expect(stale("/api/documents/8")).toBe(false);

    const batch = setup();
    const { result: batched } = renderHook(() => useUpdateDocumentSection({ skipInvalidation: true }), {
      wrapper: batch.wrapper,
    });
    await act(() => batched.current.mutateAsync({ id: 7, sectionId: 3, data: { content: "x" } }));
    expect(batch.stale("/api/documents/7")).toBe(false);
  });

  it("invalidates every key after a project import", async () => {
    const { wrapper, stale } = setup();
    const { result } = renderHook(() => useImportProject(), { wrapper });
    await act(() => result.current.mutateAsync({ data: { version: 1 } }));
    expect(["/api/journal", "/api/risks", "/api/documents/8"].every(stale)).toBe(true);
  });

  it("still runs the caller's own success handling after invalidating", async () => {
    const { wrapper, stale } = setup();
    const seen: boolean[] = [];
    const { result } = renderHook(() => useCreateSickDay({ onSuccess: () => void seen.push(stale("/api/tasks")) }), {
      wrapper,
    });
    act(() => result.current.mutate({ data: { date: "2026-03-05" } }));
    await waitFor(() => expect(seen).toEqual([true]));
  });
});
