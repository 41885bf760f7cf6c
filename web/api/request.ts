import { ApiError, ResponseParseError } from "./errors";

/** How a successful body is decoded; `auto` follows the response's media type. */
export type ResponseKind = "auto" | "json" | "text" | "blob";

export interface RequestOptions {
  method?: string;
  headers?: HeadersInit;
  body?: BodyInit | null;
  signal?: AbortSignal;
  responseType?: ResponseKind;
}

/** Window event telling the session gate that the service no longer accepts the session. */
export const AUTH_EXPIRED_EVENT = "tpi:auth-expired";

const BOM = "\uFEFF";

function mediaTypeOf(headers: Headers): string {
  return (headers.get("content-type") ?? "").split(";")[0]!.trim().toLowerCase();
}

export function isJsonMediaType(type: string): boolean {
  return type === "application/json" || type.endsWith("+json");
}

/** A missing type counts as text: the service answers plain errors without one. */
export function isTextMediaType(type: string): boolean {
  return (
    type === "" ||
    type.startsWith("text/") ||
    type === "application/xml" ||
    type.endsWith("+xml") ||
    type === "application/x-www-form-urlencoded"
  );
}

function hasNoBody(method: string, response: Response): boolean {
  return (
    method === "HEAD" ||
    response.status === 204 ||
    response.status === 205 ||
    response.status === 304 ||
    response.headers.get("content-length") === "0" ||
    response.body === null
  );
}

function stripBom(text: string): string {
  return text.startsWith(BOM) ? text.slice(1) : text;
}

async function decodeSuccess(response: Response, method: string, url: string, kind: ResponseKind): Promise<unknown> {
  if (hasNoBody(method, response)) return null;

  const type = mediaTypeOf(response.headers);
  const as: Exclude<ResponseKind, "auto"> =
    kind !== "auto" ? kind : isJsonMediaType(type) ? "json" : isTextMediaType(type) ? "text" : "blob";

  if (as === "blob") {
    const blob = await response.blob();
    return blob.size === 0 ? null : blob;
  }

  const raw = await response.text();
  if (as === "text") return raw === "" ? null : raw;

  const text = stripBom(raw);
  if (text.trim() === "") return null;
  try {
    return JSON.parse(text) as unknown;
  } catch (cause) {
    throw new ResponseParseError({
      status: response.status,
      statusText: response.statusText,
      headers: response.headers,
      response,
      method,
      url,
      rawBody: raw,
      cause,
    });
  }
}

/** Error bodies are decoded leniently: whatever the service sent is kept, never a second error. */
async function decodeErrorBody(response: Response, method: string): Promise<unknown> {
  if (hasNoBody(method, response)) return null;
  const type = mediaTypeOf(response.headers);
  const jsonLike = isJsonMediaType(type);
  if (!jsonLike && !isTextMediaType(type)) {
    try {
      return await response.blob();
    } catch {
      return null;
    }
  }
  let text: string;
  try {
    text = stripBom(await response.text());
  } catch {
    return null;
  }
  if (text.trim() === "") return null;
  const start = text.trimStart()[0];
  if (jsonLike || start === "{" || start === "[") {
    try {
      return JSON.parse(text) as unknown;
    } catch {
      return text;
    }
  }
  return text;
}

function dispatchAuthExpired(): void {
  if (typeof window !== "undefined") window.dispatchEvent(new Event(AUTH_EXPIRED_EVENT));
}

/**
 * The one request function of the web UI. Sends cookies, decodes the answer by kind and
 * raises `ApiError` for any non-2xx status (after announcing a 401 on the window).
 */
export async function customFetch<T = unknown>(url: string, options: RequestOptions = {}): Promise<T> {
  const method = (options.method ?? "GET").toUpperCase();
  const body = options.body ?? null;
  if ((method === "GET" || method === "HEAD") && body !== null) {
    throw new TypeError(`customFetch: ${method} requests cannot have a body.`);
  }

  const headers = new Headers(options.headers);
  if (typeof body === "string" && /^\s*[{[]/.test(body) && !headers.has("content-type")) {
    headers.set("content-type", "application/json");
  }
  const kind = options.responseType ?? "auto";
  if (kind === "json" && !headers.has("accept")) {
    headers.set("accept", "application/json, application/problem+json");
  }

  const response = await fetch(url, {
    method,
    headers,
    body,
    signal: options.signal,
    credentials: "include",
  });

  if (!response.ok) {
    if (response.status === 401) dispatchAuthExpired();
    const data = await decodeErrorBody(response, method);
    throw new ApiError({
      status: response.status,
      statusText: response.statusText,
      data,
      headers: response.headers,
      response,
      method,
      url,
    });
  }

  return (await decodeSuccess(response, method, url, kind)) as T;
}

/** Sends `data` as a JSON body with the given method. */
export function sendJson<T = unknown>(method: string, url: string, data?: unknown, signal?: AbortSignal): Promise<T> {
  return customFetch<T>(url, {
    method,
    headers: data === undefined ? undefined : { "Content-Type": "application/json" },
    body: data === undefined ? null : JSON.stringify(data),
    signal,
  });
}

/**
 * Query string from a parameter object, in its key order: undefined entries are skipped,
 * null is sent as "null". Empty result: no "?".
 */
export function buildQueryString(params?: Record<string, unknown> | null): string {
  if (!params) return "";
  const parts: string[] = [];
  for (const [key, value] of Object.entries(params)) {
    if (value === undefined) continue;
    const text = value === null ? "null" : String(value);
    parts.push(`${encodeURIComponent(key)}=${encodeURIComponent(text)}`);
  }
  return parts.length === 0 ? "" : `?${parts.join("&")}`;
}
