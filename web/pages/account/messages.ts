// How a failed session call becomes the sentence in a page's error box.

/** The service's own message when it gave a non-empty one, else the page's fallback. */
export function messageOr(error: { message?: string | undefined } | null | undefined, fallback: string): string {
  const message = error?.message?.trim();
  return message ? message : fallback;
}

/**
 * The resend answer may be a bare text or an object carrying `message` or `error`; the first
 * non-empty one wins, else the generic sentence.
 */
export function resendErrorText(error: unknown): string {
  const fallback = "Impossible de renvoyer l'email.";
  if (typeof error === "string") return error.trim() !== "" ? error : fallback;
  if (error !== null && typeof error === "object") {
    const record = error as Record<string, unknown>;
    for (const key of ["message", "error"] as const) {
      const value = record[key];
      if (typeof value === "string" && value.trim() !== "") return value;
    }
  }
  return fallback;
}
