// The release notes the UI carries are the repository's CHANGELOG.md; its newest release is the
// version of the application everywhere it is written.

import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { newestReleaseVersion, parseChangelog } from "./release-notes";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "..");
const repoFile = (name: string) => readFileSync(path.join(repoRoot, name), "utf8");

describe("carried changelog", () => {
  const text = repoFile("CHANGELOG.md");
  const newest = newestReleaseVersion(text);

  it("its newest release is the version of the web UI and of the native build", () => {
    const webVersion = (JSON.parse(repoFile("web/package.json")) as { version: string }).version;
    const cmakeVersion = /project\(\s*orvane\s+VERSION\s+([0-9.]+)/i.exec(repoFile("CMakeLists.txt"))?.[1];
    expect(newest).not.toBeNull();
    expect(newest).toBe(webVersion);
    expect(newest).toBe(cmakeVersion);
  });

  it("its newest release has notes, among them the keyboard navigation with the colon inside the bold", () => {
    const [latest] = parseChangelog(text);
    expect(latest?.version).toBe(newest);
    const keyboard = latest!.features.filter((entry) => /clavier/i.test(entry.message));
    expect(keyboard.length).toBeGreaterThan(0);
    // Shown with the scope word and its colon at the start of the message, and no scope badge.
    expect(keyboard.some((entry) => entry.scope === null && /^[^\s:]+ ?:\s/.test(entry.message))).toBe(true);
  });
});
