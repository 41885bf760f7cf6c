// Pure parts of the desktop updater: what the page keeps of an offer, how download events
// become a percentage, and what the banner shows for each state.

export type UpdaterStatus = "idle" | "checking" | "available" | "up-to-date" | "downloading" | "ready" | "error";

/** The fields of an offer the page shows. */
export interface UpdateInfo {
  version: string;
  body: string;
  date: string | null;
}

/** An offer as the shell answers a check; `rid` names the package the shell keeps for it. */
export interface UpdateOffer extends UpdateInfo {
  rid: string | number;
}

export interface UpdaterState {
  status: UpdaterStatus;
  update: UpdateInfo | null;
  /** Whole percent 0–100 while downloading, else null. */
  progress: number | null;
  error: string | null;
}

export const INITIAL_UPDATER_STATE: UpdaterState = { status: "idle", update: null, progress: null, error: null };

const UNREADABLE_OFFER = "Réponse illisible de l'application pour la mise à jour.";

/**
 * The offer in a check's answer: null when there is none. An answer that is neither null nor
 * an offer with a version and a reference is a failure, never shown as an update.
 */
export function offerFromAnswer(answer: unknown): UpdateOffer | null {
  if (answer === null || answer === undefined) return null;
  if (typeof answer !== "object" || Array.isArray(answer)) throw new Error(UNREADABLE_OFFER);
  const fields = answer as Record<string, unknown>;
  const { version, body, date, rid } = fields;
  if (typeof version !== "string" || version.trim() === "") throw new Error(UNREADABLE_OFFER);
  if (!((typeof rid === "string" && rid !== "") || (typeof rid === "number" && Number.isFinite(rid)))) {
    throw new Error(UNREADABLE_OFFER);
  }
  return {
    version,
    body: typeof body === "string" ? body : "",
    date: typeof date === "string" && date !== "" ? date : null,
    rid,
  };
}

/** The message of a failure: an error's own message, else the value's text form. */
export function failureMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  try {
    const text = JSON.stringify(error);
    return text === undefined ? String(error) : text;
  } catch {
    return String(error);
  }
}

function positiveNumber(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : null;
}

/**
 * Follows one download's events and yields the percentage to show after each, or undefined
 * when the event changes nothing. A server sending more than it announced stays at 100.
 */
export function createProgressTracker(): (message: unknown) => number | undefined {
  let total = 0;
  let received = 0;
  return (message) => {
    if (typeof message !== "object" || message === null) return undefined;
    const { event, data } = message as { event?: unknown; data?: unknown };
    const fields = typeof data === "object" && data !== null ? (data as Record<string, unknown>) : {};
    switch (event) {
      case "Started": {
        const size = positiveNumber(fields.contentLength);
        if (size !== null) total = size;
        return undefined;
      }
      case "Progress": {
        const chunk = positiveNumber(fields.chunkLength);
        if (chunk === null) return undefined;
        received += chunk;
        if (total <= 0) return undefined;
        return Math.min(100, Math.max(0, Math.floor((received / total) * 100 + 0.5)));
      }
      case "Finished":
        return 100;
      default:
        return undefined;
    }
  };
}

/** What the banner shows: nothing, the offer, the download, the restart or the failure. */
export type BannerView =
  | { kind: "hidden" }
  | { kind: "available"; title: string; notes: string }
  | { kind: "downloading"; label: string; percent: number | null }
  | { kind: "ready"; label: string }
  | { kind: "error"; label: string };

export function bannerView(state: UpdaterState): BannerView {
  switch (state.status) {
    case "available":
      if (!state.update) return { kind: "hidden" };
      return { kind: "available", title: `v${state.update.version} disponible`, notes: state.update.body };
    case "downloading": {
      const percent = state.progress === null ? null : Math.min(100, Math.max(0, Math.round(state.progress)));
      return { kind: "downloading", label: percent === null ? "Téléchargement..." : `Téléchargement ${percent}%`, percent };
    }
    case "ready":
      return { kind: "ready", label: "Redémarrage en cours..." };
    case "error":
      return { kind: "error", label: state.error ? `Erreur de mise à jour : ${state.error}` : "Erreur de mise à jour" };
    default:
      return { kind: "hidden" };
  }
}
