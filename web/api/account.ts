// Operations of the account, help pages and file exports (plain requests).

import { useQuery } from "@tanstack/react-query";
import { isDesktop } from "../app/desktop";
import type { ChangelogRecent, FeedbackInput } from "../records/types";
import { ApiError } from "./errors";
import { apiPaths as p } from "./keys";
import { readQuery, writeHook } from "./operation";
import { customFetch, sendJson } from "./request";

// ---- Release notes from the service (never asked inside the desktop shell)
export const changelogRecentQuery = (limit: number) => ({
  ...readQuery<ChangelogRecent>(p.changelogRecent, { limit }),
  enabled: !isDesktop(),
});
/** The changelog page's list of releases. */
export const useRecentChangelog = (limit = 10) => useQuery(changelogRecentQuery(limit));

/** The navigation's changelog status: the newest release, kept fresh for five minutes. */
export const useLatestChangelogRelease = () =>
  useQuery({ ...changelogRecentQuery(1), staleTime: 300_000, refetchOnWindowFocus: true });

// ---- Feedback (status 429: too many sent)
export const submitFeedback = ({ data }: { data: FeedbackInput }) => sendJson<unknown>("POST", p.feedback, data);
export const useSubmitFeedback = writeHook("submitFeedback", submitFeedback, []);

// ---- Account deletion (the settings page handles 401 and success itself)
export const deleteAccount = () => sendJson<unknown>("DELETE", p.account);

// ---- File exports: the service answers a file, or a JSON body with `error`
/** Message of a failed export or import: the service's `error`, else the given fallback. */
export function exportErrorMessage(error: unknown, fallback: string): string {
  if (error instanceof ApiError && error.data !== null && typeof error.data === "object") {
    const text = (error.data as Record<string, unknown>).error;
    if (typeof text === "string" && text.trim() !== "") return text;
  }
  return fallback;
}

/** Fetches an export as a file; a failure becomes an Error with the message to show. */
export async function fetchExport(url: string, fallback: string, signal?: AbortSignal): Promise<Blob> {
  try {
    const blob = await customFetch<Blob | null>(url, { responseType: "blob", signal });
    if (!blob) throw new Error(fallback);
    return blob;
  } catch (error) {
    if (error instanceof DOMException && error.name === "AbortError") throw error;
    throw new Error(exportErrorMessage(error, fallback), { cause: error });
  }
}

const EXPORT_FAILED = "Export échoué";

export const exportKanbanPdf = (signal?: AbortSignal) => fetchExport(p.tasksKanbanPdf, "Une erreur est survenue.", signal);
export const exportProject = (signal?: AbortSignal) => fetchExport(p.projectExport, EXPORT_FAILED, signal);
export const exportJournalPdf = (signal?: AbortSignal) => fetchExport(p.journalExportPdf, EXPORT_FAILED, signal);
export const exportJournalTimestampedPdf = (signal?: AbortSignal) =>
  fetchExport(p.journalExportTimestampedPdf, EXPORT_FAILED, signal);
export const exportJournalJson = (signal?: AbortSignal) => fetchExport(p.journalExportJson, EXPORT_FAILED, signal);
export const exportRisksPdf = (signal?: AbortSignal) => fetchExport(p.risksExportPdf, EXPORT_FAILED, signal);

/** Imports a journal file; answers the number of entries imported. */
export async function importJournalJson(data: unknown): Promise<{ imported: number }> {
  try {
    const answer = await sendJson<{ imported: number } | null>("POST", p.journalImportJson, data);
    return answer ?? { imported: 0 };
  } catch (error) {
    throw new Error(exportErrorMessage(error, "Import échoué"), { cause: error });
  }
}
export const useImportJournalJson = writeHook(
  "importJournalJson",
  ({ data }: { data: unknown }) => importJournalJson(data),
  [p.journal],
);
