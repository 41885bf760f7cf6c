// Whether a version newer than the one the user last opened the changelog for exists. The
// navigation shows its badge from here; the changelog page marks the version as seen.

import { useSyncExternalStore } from "react";
import { useLatestChangelogRelease } from "../api/account";
import type { ChangelogRecent } from "../records/types";
import { BUNDLED_CHANGELOG_VERSION } from "./changelog-version";
import { isDesktop } from "./desktop";

export const CHANGELOG_SEEN_KEY = "tpi-changelog-seen-version";
/** Sent on the window after this page stored a seen version (other windows get the storage event). */
export const CHANGELOG_SEEN_EVENT = "tpi:changelog-seen";

export function readSeenVersion(): string | null {
  try {
    return window.localStorage.getItem(CHANGELOG_SEEN_KEY);
  } catch {
    return null;
  }
}

/** Remembers that the user opened the notes of `version`. */
export function markChangelogSeen(version: string): void {
  if (readSeenVersion() === version) return;
  try {
    window.localStorage.setItem(CHANGELOG_SEEN_KEY, version);
  } catch {
    // Storage refused: the badge simply stays.
  }
  window.dispatchEvent(new Event(CHANGELOG_SEEN_EVENT));
}

function subscribeSeen(listener: () => void): () => void {
  const onStorage = (event: StorageEvent) => {
    if (event.key === null || event.key === CHANGELOG_SEEN_KEY) listener();
  };
  window.addEventListener("storage", onStorage);
  window.addEventListener(CHANGELOG_SEEN_EVENT, listener);
  return () => {
    window.removeEventListener("storage", onStorage);
    window.removeEventListener(CHANGELOG_SEEN_EVENT, listener);
  };
}

export function useSeenVersion(): string | null {
  return useSyncExternalStore(subscribeSeen, readSeenVersion, () => null);
}

/** The version of the service's newest release, when its answer holds one. */
export function newestServiceVersion(answer: ChangelogRecent | undefined): string | null {
  const items: unknown = answer?.items;
  if (!Array.isArray(items)) return null;
  const version: unknown = (items[0] as { version?: unknown } | undefined)?.version;
  return typeof version === "string" && version.trim() !== "" ? version : null;
}

/** Inside the desktop shell the carried notes decide; in a browser the service, else the carried notes. */
export function latestChangelogVersion(options: {
  desktop: boolean;
  serviceVersion: string | null;
  bundledVersion: string | null;
}): string | null {
  if (options.desktop) return options.bundledVersion;
  return options.serviceVersion ?? options.bundledVersion;
}

export function isNewVersion(latestVersion: string | null, seenVersion: string | null): boolean {
  return latestVersion !== null && latestVersion !== seenVersion;
}

export interface ChangelogStatus {
  latestVersion: string | null;
  hasNewVersion: boolean;
  /** False while the service's answer is awaited; the version may still change. */
  settled: boolean;
}

export function useChangelogStatus(): ChangelogStatus {
  const desktop = isDesktop();
  const latest = useLatestChangelogRelease();
  const seen = useSeenVersion();
  const latestVersion = latestChangelogVersion({
    desktop,
    serviceVersion: desktop ? null : newestServiceVersion(latest.data),
    bundledVersion: BUNDLED_CHANGELOG_VERSION,
  });
  const settled = desktop || latest.status !== "pending";
  return {
    latestVersion,
    // Until the service answers, the carried version could flash a badge for a version already seen.
    hasNewVersion: settled && isNewVersion(latestVersion, seen),
    settled,
  };
}
