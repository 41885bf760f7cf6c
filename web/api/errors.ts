/** Decoded body of a failed response: parsed JSON, plain text, binary, or nothing. */
export type ErrorBody = unknown;

const TEXT_LIMIT = 300;

/** Raised for every response whose status is not 2xx. */
export class ApiError extends Error {
  override readonly name = "ApiError";
  readonly status: number;
  readonly statusText: string;
  readonly data: ErrorBody;
  readonly headers: Headers;
  readonly response: Response;
  readonly method: string;
  readonly url: string;

  constructor(init: {
    status: number;
    statusText: string;
    data: ErrorBody;
    headers: Headers;
    response: Response;
    method: string;
    url: string;
  }) {
    super(composeApiErrorMessage(init.status, init.statusText, init.data));
    this.status = init.status;
    this.statusText = init.statusText;
    this.data = init.data;
    this.headers = init.headers;
    this.response = init.response;
    this.method = init.method;
    this.url = init.url;
  }
}

/** Raised when a response announced as JSON does not parse. */
export class ResponseParseError extends Error {
  override readonly name = "ResponseParseError";
  readonly status: number;
  readonly statusText: string;
  readonly headers: Headers;
  readonly response: Response;
  readonly method: string;
  readonly url: string;
  readonly rawBody: string;
  override readonly cause: unknown;

  constructor(init: {
    status: number;
    statusText: string;
    headers: Headers;
    response: Response;
    method: string;
    url: string;
    rawBody: string;
    cause: unknown;
  }) {
    super(
      `Failed to parse response from ${init.method} ${init.url} (${init.status} ${init.statusText}) as JSON`,
    );
    this.status = init.status;
    this.statusText = init.statusText;
    this.headers = init.headers;
    this.response = init.response;
    this.method = init.method;
    this.url = init.url;
    this.rawBody = init.rawBody;
    this.cause = init.cause;
  }
}

function nonBlankString(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim();
  return trimmed === "" ? undefined : trimmed;
}

/**
 * "HTTP {status} {statusText}" followed by the most useful part of the body:
 * a trimmed text (at most 300 characters), or title/detail/message/… of a JSON object.
 */
export function composeApiErrorMessage(status: number, statusText: string, data: ErrorBody): string {
  // HTTP/2 has no reason phrase; avoid a dangling blank before the colon.
  const prefix = `HTTP ${status} ${statusText}`.trimEnd();

  if (typeof data === "string") {
    const text = data.trim();
    if (text === "") return prefix;
    const cut = text.length > TEXT_LIMIT ? `${text.slice(0, TEXT_LIMIT - 1)}…` : text;
    return `${prefix}: ${cut}`;
  }

  if (data !== null && typeof data === "object" && !Array.isArray(data) && !(data instanceof Blob)) {
    const body = data as Record<string, unknown>;
    const title = nonBlankString(body.title);
    const detail = nonBlankString(body.detail);
    if (title && detail) return `${prefix}: ${title} — ${detail}`;
    if (detail) return `${prefix}: ${detail}`;
    const message =
      nonBlankString(body.message) ?? nonBlankString(body.error_description) ?? nonBlankString(body.error);
    if (message) return `${prefix}: ${message}`;
    if (title) return `${prefix}: ${title}`;
  }

  return prefix;
}

/**
 * The service's own French sentence from a failed call (`error` of the body), if any.
 * Screens use it only where they are meant to show the service's text.
 */
export function serviceErrorText(error: unknown): string | undefined {
  if (!(error instanceof ApiError)) return undefined;
  const data = error.data;
  if (data !== null && typeof data === "object" && !Array.isArray(data)) {
    return nonBlankString((data as Record<string, unknown>).error);
  }
  return undefined;
}
