// The release-notes cases shared with the service's parser: both read the same Markdown and
// must agree with the same expected reading, so the page and the service cannot drift apart.

import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { chooseDisplayedRelease, chooseRelease, hasContent, isHttpsUrl, parseChangelog, splitReleases, type ReleaseEntry } from "./release-notes";

interface ExpectedRelease {
  version: string;
  date: string;
  link: string | null;
  htmlUrl: string;
  body: string;
  breaking: ReleaseEntry[];
  features: ReleaseEntry[];
  fixes: ReleaseEntry[];
  perf: ReleaseEntry[];
  hasContent: boolean;
}

const dataDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "..", "test-data");
const text = readFileSync(path.join(dataDir, "changelog-cases.md"), "utf8");
const expected = JSON.parse(readFileSync(path.join(dataDir, "changelog-cases.json"), "utf8")) as {
  releases: ExpectedRelease[];
  firstWithContent: string;
};

describe("shared release-notes cases", () => {
  const raw = splitReleases(text);
  const releases = parseChangelog(text);

  it("finds the same releases, in file order", () => {
    expect(releases.map((r) => r.version)).toEqual(expected.releases.map((r) => r.version));
  });

  describe.each(expected.releases.map((release, index) => [release.version, index] as const))("release %s", (_version, index) => {
    const want = expected.releases[index]!;

    it("heading: date, link and body", () => {
      expect(raw[index]).toMatchObject({ date: want.date, htmlUrl: want.link ?? "", body: want.body });
      expect(releases[index]!.compareUrl).toBe(want.link);
    });

    it("the four lists and whether it has content", () => {
      const got = releases[index]!;
      expect({ breaking: got.breaking, features: got.features, fixes: got.fixes, perf: got.perf }).toEqual({
        breaking: want.breaking,
        features: want.features,
        fixes: want.fixes,
        perf: want.perf,
      });
      expect(hasContent(got)).toBe(want.hasContent);
    });

    it("the page offers the link only where the service would answer it", () => {
      expect(isHttpsUrl(releases[index]!.compareUrl)).toBe(want.htmlUrl !== "");
    });
  });

  it("shows the first release with content", () => {
    expect(chooseRelease(releases)?.version).toBe(expected.firstWithContent);
  });

  it("reads the service's answer for the same file to the same release", () => {
    const serviceReleases = expected.releases.map(({ version, date, htmlUrl, body }) => ({ version, date, htmlUrl, body }));
    const shown = chooseDisplayedRelease({ desktop: false, serviceReleases, bundledText: "" });
    expect(shown?.source).toBe("github");
    expect(shown?.release.version).toBe(expected.firstWithContent);
    const want = expected.releases.find((r) => r.version === expected.firstWithContent)!;
    expect(shown?.release.features).toEqual(want.features);
  });
});
