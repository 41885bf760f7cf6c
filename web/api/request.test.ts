import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError, ResponseParseError } from "./errors";
import { AUTH_EXPIRED_EVENT, buildQueryString, customFetch, type RequestOptions } from "./request";

type Captured = { url: string; init: RequestInit };

function stubFetch(response: () => Response): Captured[] {
  const calls: Captured[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      calls.push({ url, init });
      return response();
    }),
  );
  return calls;
}

function reply(body: BodyInit | null, status: number, headers: Record<string, string> = {}, statusText = ""): Response {
  return new Response(body, { status, statusText, headers });
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("decoding a successful answer", () => {
  const cases: Array<{ name: string; response: () => Response; options?: RequestOptions; expected: unknown }> = [
    { name: "204", response: () => reply(null, 204), expected: null },
    { name: "205", response: () => reply(null, 205), expected: null },
    { name: "zero length with a JSON type", response: () => reply("", 200, { "content-type": "application/json", "content-length": "0" }), expected: null },
    { name: "blank JSON text", response: () => reply("  \n ", 200, { "content-type": "application/json" }), expected: null },
    { name: "JSON null (project not set up)", response: () => reply("null", 200, { "content-type": "application/json; charset=utf-8" }), expected: null },
    { name: "JSON with a byte-order mark", response: () => reply('\uFEFF{"a":1}', 200, { "content-type": "application/json" }), expected: { a: 1 } },
    { name: "a +json type", response: () => reply('[1,2]', 200, { "content-type": "application/vnd.api+JSON" }), expected: [1, 2] },
    { name: "plain text", response: () => reply("bonjour", 200, { "content-type": "text/plain" }), expected: "bonjour" },
    { name: "empty plain text", response: () => reply("", 200, { "content-type": "text/plain" }), expected: null },
    { name: "no media type is text", response: () => reply('{"a":1}', 200), expected: '{"a":1}' },
    { name: "XML is text", response: () => reply("<a/>", 200, { "content-type": "application/xml" }), expected: "<a/>" },
    { name: "form data is text", response: () => reply("a=1", 200, { "content-type": "application/x-www-form-urlencoded" }), expected: "a=1" },
    { name: "JSON asked explicitly on a text answer", response: () => reply('{"b":2}', 200, { "content-type": "text/plain" }), options: { responseType: "json" }, expected: { b: 2 } },
    { name: "text asked explicitly on a JSON answer", response: () => reply('{"b":2}', 200, { "content-type": "application/json" }), options: { responseType: "text" }, expected: '{"b":2}' },
    { name: "HEAD", response: () => reply(null, 200, { "content-type": "application/json" }), options: { method: "head" }, expected: null },
  ];

  it.each(cases)("$name", async ({ response, options, expected }) => {
    stubFetch(response);
    await expect(customFetch("/api/x", options)).resolves.toEqual(expected);
  });

  it("returns a binary body for a PDF", async () => {
    stubFetch(() => reply(new Uint8Array([37, 80, 68, 70]), 200, { "content-type": "application/pdf" }));
    const body = await customFetch<Blob>("/api/journal/export-pdf");
    expect(body).not.toBeNull();
    expect(body.size).toBe(4);
    expect(new Uint8Array(await body.arrayBuffer())[1]).toBe(80);
  });

  it("raises ResponseParseError with the raw text when JSON does not parse", async () => {
    stubFetch(() => reply("{oops", 200, { "content-type": "application/json" }, "OK"));
    const error = await customFetch("/api/tasks", { method: "post", body: "{}" }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ResponseParseError);
    const parseError = error as ResponseParseError;
    expect(parseError.name).toBe("ResponseParseError");
    expect(parseError.message).toBe("Failed to parse response from POST /api/tasks (200 OK) as JSON");
    expect(parseError.rawBody).toBe("{oops");
    expect(parseError.cause).toBeInstanceOf(SyntaxError);
  });
});

describe("ApiError", () => {
  const long = "x".repeat(400);
  const cases: Array<{ name: string; response: () => Response; message: string; data: unknown }> = [
    {
      name: "title and detail",
      response: () => reply('{"title":"Invalide","detail":"Le champ manque"}', 422, { "content-type": "application/problem+json" }, "Unprocessable Entity"),
      message: "HTTP 422 Unprocessable Entity: Invalide — Le champ manque",
      data: { title: "Invalide", detail: "Le champ manque" },
    },
    {
      name: "only error",
      response: () => reply('{"error":"Tâche introuvable."}', 404, { "content-type": "application/json" }, "Not Found"),
      message: "HTTP 404 Not Found: Tâche introuvable.",
      data: { error: "Tâche introuvable." },
    },
    {
      name: "blank title counts as none",
      response: () => reply('{"title":"  ","detail":"Détail"}', 400, { "content-type": "application/json" }, "Bad Request"),
      message: "HTTP 400 Bad Request: Détail",
      data: { title: "  ", detail: "Détail" },
    },
    {
      name: "message before error_description before error",
      response: () => reply('{"error":"c","error_description":"b","message":"a"}', 400, { "content-type": "application/json" }, "Bad Request"),
      message: "HTTP 400 Bad Request: a",
      data: { error: "c", error_description: "b", message: "a" },
    },
    {
      name: "title alone",
      response: () => reply('{"title":"Seul","error":42}', 409, { "content-type": "application/json" }, "Conflict"),
      message: "HTTP 409 Conflict: Seul",
      data: { title: "Seul", error: 42 },
    },
    {
      name: "session-style code and message",
      response: () => reply('{"code":"X","message":"Non autorisé"}', 403, { "content-type": "application/json" }, "Forbidden"),
      message: "HTTP 403 Forbidden: Non autorisé",
      data: { code: "X", message: "Non autorisé" },
    },
    {
      name: "long text is cut to 299 characters and an ellipsis",
      response: () => reply(long, 500, { "content-type": "text/plain" }, "Internal Server Error"),
      message: `HTTP 500 Internal Server Error: ${"x".repeat(299)}…`,
      data: long,
    },
    {
      name: "blank text keeps the prefix alone",
      response: () => reply("   ", 502, { "content-type": "text/plain" }, "Bad Gateway"),
      message: "HTTP 502 Bad Gateway",
      data: null,
    },
    {
      name: "JSON-looking text without a type is parsed",
      response: () => reply('  {"error":"Trop de requêtes."}', 429, {}, "Too Many Requests"),
      message: "HTTP 429 Too Many Requests: Trop de requêtes.",
      data: { error: "Trop de requêtes." },
    },
    {
      name: "broken JSON error body stays text",
      response: () => reply("{pas du json", 500, { "content-type": "application/json" }, "Internal Server Error"),
      message: "HTTP 500 Internal Server Error: {pas du json",
      data: "{pas du json",
    },
    {
      name: "an array body has no message fields",
      response: () => reply("[1]", 400, { "content-type": "application/json" }, "Bad Request"),
      message: "HTTP 400 Bad Request",
      data: [1],
    },
    {
      name: "empty body, no reason phrase",
      response: () => reply(null, 500),
      message: "HTTP 500",
      data: null,
    },
  ];

  it.each(cases)("$name", async ({ response, message, data }) => {
    stubFetch(response);
    const error = await customFetch("/api/risks", { method: "delete" }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    const apiError = error as ApiError;
    expect(apiError.message).toBe(message);
    expect(apiError.data).toEqual(data);
    expect(apiError.method).toBe("DELETE");
    expect(apiError.url).toBe("/api/risks");
    expect(apiError.name).toBe("ApiError");
  });

  it("keeps a binary error body as binary", async () => {
    stubFetch(() => reply(new Uint8Array([1, 2, 3]), 500, { "content-type": "application/octet-stream" }, "Internal Server Error"));
    const error = (await customFetch("/api/x").catch((e: unknown) => e)) as ApiError;
    expect(error.message).toBe("HTTP 500 Internal Server Error");
    expect((error.data as Blob).size).toBe(3);
  });
});

describe("sending", () => {
  it("refuses a body on GET and HEAD", async () => {
    const calls = stubFetch(() => reply(null, 204));
    await expect(customFetch("/api/x", { body: "{}" })).rejects.toThrow(
      new TypeError("customFetch: GET requests cannot have a body."),
    );
    await expect(customFetch("/api/x", { method: "head", body: "a" })).rejects.toThrow(
      "customFetch: HEAD requests cannot have a body.",
    );
    expect(calls).toHaveLength(0);
  });

  it("sends cookies, the upper-case method and a JSON type for JSON-looking text", async () => {
    const calls = stubFetch(() => reply(null, 204));
    await customFetch("/api/tasks", { method: "post", body: '  [{"a":1}]' });
    const { init } = calls[0]!;
    expect(init.credentials).toBe("include");
    expect(init.method).toBe("POST");
    expect(new Headers(init.headers).get("content-type")).toBe("application/json");
  });

  it("keeps a content type the caller set, and sets none for plain text", async () => {
    const calls = stubFetch(() => reply(null, 204));
    await customFetch("/api/a", { method: "POST", body: "{x}", headers: { "Content-Type": "text/plain" } });
    await customFetch("/api/b", { method: "POST", body: "bonjour" });
    expect(new Headers(calls[0]!.init.headers).get("content-type")).toBe("text/plain");
    expect(new Headers(calls[1]!.init.headers).get("content-type")).toBeNull();
  });

  it("asks for JSON and problem details when JSON is expected", async () => {
    const calls = stubFetch(() => reply("{}", 200, { "content-type": "application/json" }));
    await customFetch("/api/a", { responseType: "json" });
    await customFetch("/api/b", { responseType: "json", headers: { accept: "text/csv" } });
    expect(new Headers(calls[0]!.init.headers).get("accept")).toBe("application/json, application/problem+json");
    expect(new Headers(calls[1]!.init.headers).get("accept")).toBe("text/csv");
  });

  it("announces a 401 exactly once per failed request, then raises ApiError", async () => {
    stubFetch(() => reply('{"error":"Session expirée."}', 401, { "content-type": "application/json" }, "Unauthorized"));
    const listener = vi.fn();
    window.addEventListener(AUTH_EXPIRED_EVENT, listener);
    try {
      const first = await customFetch("/api/tasks").catch((e: unknown) => e);
      expect(first).toBeInstanceOf(ApiError);
      expect((first as ApiError).status).toBe(401);
      expect(listener).toHaveBeenCalledTimes(1);
      await customFetch("/api/journal").catch(() => undefined);
      expect(listener).toHaveBeenCalledTimes(2);
    } finally {
      window.removeEventListener(AUTH_EXPIRED_EVENT, listener);
    }
  });

  it("does not announce other failures", async () => {
    stubFetch(() => reply(null, 403));
    const listener = vi.fn();
    window.addEventListener(AUTH_EXPIRED_EVENT, listener);
    await customFetch("/api/tasks").catch(() => undefined);
    window.removeEventListener(AUTH_EXPIRED_EVENT, listener);
    expect(listener).not.toHaveBeenCalled();
  });
});

describe("query string", () => {
  it.each([
    { params: { limit: 10 }, expected: "?limit=10" },
    { params: {}, expected: "" },
    { params: undefined, expected: "" },
    { params: { a: undefined }, expected: "" },
    { params: { b: 2, a: null, c: undefined, d: true }, expected: "?b=2&a=null&d=true" },
    { params: { methodology: "iperka" }, expected: "?methodology=iperka" },
    { params: { q: "a&b=c é" }, expected: "?q=a%26b%3Dc%20%C3%A9" },
  ])("$expected", ({ params, expected }) => {
    expect(buildQueryString(params)).toBe(expected);
  });
});
