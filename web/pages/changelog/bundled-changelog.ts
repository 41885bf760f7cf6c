// The release notes carried by the web UI, fetched as their own chunk when the changelog page
// first needs them.

const files = import.meta.glob<string>("../../../CHANGELOG.md", { query: "?raw", import: "default" });

let pending: Promise<string> | null = null;

/** The carried text; empty when the build carried none or its chunk could not be loaded. */
export function loadBundledChangelog(): Promise<string> {
  pending ??= (async () => {
    const load = Object.values(files)[0];
    if (!load) return "";
    try {
      return await load();
    } catch (error) {
      console.error("[changelog] carried notes not loaded:", error);
      pending = null;
      return "";
    }
  })();
  return pending;
}
