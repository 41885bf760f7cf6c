// The newest version of the release notes carried by the web UI, fixed when the UI is built.
declare const __ORVANE_CHANGELOG_VERSION__: string | null | undefined;

export const BUNDLED_CHANGELOG_VERSION: string | null =
  typeof __ORVANE_CHANGELOG_VERSION__ === "undefined" ? null : (__ORVANE_CHANGELOG_VERSION__ ?? null);
