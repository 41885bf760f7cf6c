import { describe, expect, it } from "vitest";
import {
  chooseDisplayedRelease,
  chooseRelease,
  cleanMessage,
  hasContent,
  isHttpsUrl,
  newestReleaseVersion,
  parseChangelog,
  parseEntry,
  parseReleaseBody,
  releasesFromAnswer,
  splitReleases,
  withoutDuplicates,
  type RawRelease,
  type ReleaseNotes,
} from "./release-notes";

const CHANGELOG = [
  "# Changelog",
  "",
  "Intro text that belongs to no release.",
  "* not an entry: before any release",
  "",
  "## [3.1.0](https://code.example/orvane/compare/v3.0.0...v3.1.0) (2026-05-04)",
  "",
  "### Documentation",
  "",
  "* **readme:** only documentation in this release",
  "",
  "## [3.0.0](https://code.example/orvane/compare/v2.9.0...v3.0.0)   (2026-04-20)",
  "",
  "### ⚠ BREAKING CHANGES",
  "",
  "* **api:** the project file needs version 2",
  "",
  "### Features",
  "",
  "* **search:** navigation au clavier dans les résultats",
  "* **search:** Navigation au clavier dans les résultats",
  "",
  "### Bug Fixes",
  "",
  "* corrige l'export ([abc1234](https://code.example/orvane/commit/abc1234))",
  "",
  "## [2.9.0]() (2026-03-01)",
  "",
  "### Performance Improvements",
  "",
  "* faster Gantt",
].join("\n");

describe("splitReleases", () => {
  it("cuts the text at each release heading and keeps headings, links and dates apart", () => {
    const releases = splitReleases(CHANGELOG);
    expect(releases.map((r) => [r.version, r.date, r.htmlUrl])).toEqual([
      ["3.1.0", "2026-05-04", "https://code.example/orvane/compare/v3.0.0...v3.1.0"],
      ["3.0.0", "2026-04-20", "https://code.example/orvane/compare/v2.9.0...v3.0.0"],
      ["2.9.0", "2026-03-01", ""],
    ]);
    // A body runs to the next heading and no further.
    expect(releases[0]!.body).toContain("only documentation");
    expect(releases[0]!.body).not.toContain("BREAKING");
    expect(releases[2]!.body).toContain("faster Gantt");
  });

  it.each([
    ["no link right after the brackets", "## [1.0.0] (https://x) (2026-01-01)"],
    ["a date that is not yyyy-mm-dd", "## [1.0.0](https://x) (1.1.2026)"],
    ["third-level heading", "### [1.0.0](https://x) (2026-01-01)"],
    ["no blank before the date", "## [1.0.0](https://x)(2026-01-01)"],
    ["plain version without brackets", "## 1.0.0 (2026-01-01)"],
  ])("does not take %s for a release heading", (_label, line) => {
    expect(splitReleases(`${line}\n### Features\n* x`)).toEqual([]);
  });

  it("reads text written with Windows line ends", () => {
    const releases = parseChangelog("## [1.0.0](https://x.example/r) (2026-01-01)\r\n### Features\r\n* une idée\r\n");
    expect(releases).toHaveLength(1);
    expect(releases[0]!.features).toEqual([{ scope: null, message: "une idée" }]);
  });

  it("answers the newest version, or null for a text without release", () => {
    expect(newestReleaseVersion(CHANGELOG)).toBe("3.1.0");
    expect(newestReleaseVersion("# Changelog\n\nRien encore.")).toBeNull();
    expect(newestReleaseVersion("")).toBeNull();
  });
});

describe("cleanMessage", () => {
  it.each([
    ["commit reference", "corrige l'export ([abc1234](https://h/commit/abc1234))", "corrige l'export"],
    ["full commit hash", "fix ([0123456789abcdef0123456789abcdef01234567](https://h/c/0))", "fix"],
    ["issue reference as a link", "corrige le tri ([#42](https://h/issues/42))", "corrige le tri"],
    ["plain issue number", "corrige le tri (#42)", "corrige le tri"],
    ["both references", "a ([#7](https://h/7)) ([abcdef1](https://h/c))", "a"],
    ["other link keeps its text", "voir [la doc](https://h/doc) pour plus", "voir la doc pour plus"],
    ["bold keeps its text", "le **Gantt** est plus rapide", "le Gantt est plus rapide"],
    ["a hash-like word that is not in a link stays", "(abc1234) reste", "(abc1234) reste"],
    ["blanks around", "   espace   ", "espace"],
    ["only references", "([#3](https://h/3))", ""],
  ])("%s", (_label, input, expected) => {
    expect(cleanMessage(input)).toBe(expected);
  });
});

describe("parseEntry", () => {
  it.each<[string, string, { scope: string | null; message: string } | null]>([
    ["scope in bold followed by a colon", "**gantt**: barres plus fines", { scope: "gantt", message: "barres plus fines" }],
    ["scope with blanks inside the bold", "** gantt **:   barres", { scope: "gantt", message: "barres" }],
    [
      "colon inside the bold: no scope, bold text kept without asterisks",
      "**search:** navigation au clavier",
      { scope: null, message: "search: navigation au clavier" },
    ],
    ["colon inside the bold and after it: still no scope", "**search:**: navigation", { scope: null, message: "search:: navigation" }],
    ["no scope", "corrige le tri", { scope: null, message: "corrige le tri" }],
    ["bold later in the message is no scope", "le **Gantt**: plus rapide", { scope: null, message: "le Gantt: plus rapide" }],
    ["scope with only references left is dropped", "**api**: ([#4](https://h/4))", null],
    ["empty once cleaned", "(#12)", null],
  ])("%s", (_label, input, expected) => {
    expect(parseEntry(input)).toEqual(expected);
  });
});

describe("parseReleaseBody", () => {
  const messages = (notes: ReleaseNotes) => ({
    features: notes.features.map((e) => e.message),
    fixes: notes.fixes.map((e) => e.message),
    breaking: notes.breaking.map((e) => e.message),
    perf: notes.perf.map((e) => e.message),
  });

  it("fills the four lists by section, in order, letter case ignored", () => {
    const body = [
      "### features",
      "* f1",
      "*   f2",
      "### BUG FIXES",
      "* b1",
      "### ⚠ Breaking Changes",
      "* x1",
      "### Performance Improvements",
      "* p1",
    ].join("\n");
    expect(messages(parseReleaseBody(body))).toEqual({ features: ["f1", "f2"], fixes: ["b1"], breaking: ["x1"], perf: ["p1"] });
  });

  it("closes the open section at any other heading and ignores what follows", () => {
    const body = ["### Features", "* kept", "### Documentation", "* docs only", "### Bug Fixes", "* fix"].join("\n");
    expect(messages(parseReleaseBody(body))).toEqual({ features: ["kept"], fixes: ["fix"], breaking: [], perf: [] });
  });

  it("reads only '* ' lines as entries and drops the empty ones", () => {
    const body = [
      "### Features",
      "- dash list",
      "  * indented",
      "*no blank",
      "**bold line**",
      "* ",
      "* (#5)",
      "* real",
      "#### Sub heading",
      "* still features",
    ].join("\n");
    expect(messages(parseReleaseBody(body)).features).toEqual(["real", "still features"]);
  });

  it("tests the headings in order: a features heading naming breaking changes opens the features", () => {
    expect(messages(parseReleaseBody("### Features and BREAKING CHANGES\n* a")).features).toEqual(["a"]);
    expect(messages(parseReleaseBody("### Notes: BREAKING CHANGES\n* b")).breaking).toEqual(["b"]);
  });

  it("keeps the scopes of entries", () => {
    expect(parseReleaseBody("### Bug Fixes\n* **journal**: corrige l'export").fixes).toEqual([
      { scope: "journal", message: "corrige l'export" },
    ]);
  });
});

describe("choosing the release", () => {
  const releases = parseChangelog(CHANGELOG);

  it("a release with only a documentation section has no content", () => {
    expect(releases.map(hasContent)).toEqual([false, true, true]);
  });

  it("takes the first release with content, else the first, else none", () => {
    expect(chooseRelease(releases)?.version).toBe("3.0.0");
    const empty = parseChangelog("## [1.1.0](https://h/1) (2026-02-01)\n### Docs\n* a\n## [1.0.0](https://h/0) (2026-01-01)\n");
    expect(chooseRelease(empty)?.version).toBe("1.1.0");
    expect(chooseRelease([])).toBeNull();
  });

  it("an empty link gives no compare address", () => {
    expect(releases[2]!.compareUrl).toBeNull();
    expect(releases[1]!.compareUrl).toBe("https://code.example/orvane/compare/v2.9.0...v3.0.0");
  });

  const service = (version: string, body: string, htmlUrl = "https://code.example/r/" + version): RawRelease => ({
    version,
    date: "2026-06-01",
    htmlUrl,
    body,
  });

  it.each<[string, { desktop: boolean; serviceReleases: RawRelease[] | null; bundledText: string }, [string, string] | null]>([
    [
      "browser: the service's first release with content",
      { desktop: false, serviceReleases: [service("4.0.0", "### Docs\n* d"), service("3.9.0", "### Features\n* f")], bundledText: CHANGELOG },
      ["3.9.0", "github"],
    ],
    [
      "browser: service releases without content fall back to the carried text",
      { desktop: false, serviceReleases: [service("4.0.0", "### Docs\n* d")], bundledText: CHANGELOG },
      ["3.0.0", "bundled"],
    ],
    ["browser: failed or empty service list", { desktop: false, serviceReleases: null, bundledText: CHANGELOG }, ["3.0.0", "bundled"]],
    ["browser: service list empty", { desktop: false, serviceReleases: [], bundledText: CHANGELOG }, ["3.0.0", "bundled"]],
    [
      "desktop: the carried text even when releases are given",
      { desktop: true, serviceReleases: [service("3.9.0", "### Features\n* f")], bundledText: CHANGELOG },
      ["3.0.0", "bundled"],
    ],
    ["nothing anywhere", { desktop: false, serviceReleases: [], bundledText: "" }, null],
  ])("%s", (_label, options, expected) => {
    const chosen = chooseDisplayedRelease(options);
    expect(chosen ? [chosen.release.version, chosen.source] : null).toEqual(expected);
  });

  it("a service release keeps its link as compare address, an empty one gives none", () => {
    const withLink = chooseDisplayedRelease({ desktop: false, serviceReleases: [service("5.0.0", "### Features\n* f")], bundledText: "" });
    expect(withLink?.release.compareUrl).toBe("https://code.example/r/5.0.0");
    const without = chooseDisplayedRelease({ desktop: false, serviceReleases: [service("5.0.0", "### Features\n* f", "")], bundledText: "" });
    expect(without?.release.compareUrl).toBeNull();
  });
});

describe("withoutDuplicates", () => {
  it("shows messages differing only in letter case once, keeping the first", () => {
    const entries = [
      { scope: "search", message: "Navigation au clavier" },
      { scope: null, message: "navigation AU clavier" },
      { scope: null, message: "Autre chose" },
      { scope: "x", message: "Navigation au clavier" },
    ];
    expect(withoutDuplicates(entries)).toEqual([entries[0], entries[2]]);
  });

  it("the carried sample: the two case variants of one feature show once", () => {
    const features = parseChangelog(CHANGELOG)[1]!.features;
    expect(features).toHaveLength(2);
    expect(withoutDuplicates(features)).toEqual([{ scope: null, message: "search: navigation au clavier dans les résultats" }]);
  });
});

describe("isHttpsUrl", () => {
  it.each<[string | null, boolean]>([
    ["https://code.example/r/1", true],
    ["HTTPS://code.example/r/1", true],
    ["http://code.example/r/1", false],
    ["javascript:alert(1)", false],
    ["/relative/page", false],
    ["", false],
    [null, false],
  ])("%s → %s", (url, expected) => {
    expect(isHttpsUrl(url)).toBe(expected);
  });
});

describe("releasesFromAnswer", () => {
  it.each<[string, unknown, unknown]>([
    ["no answer", null, null],
    ["no items", {}, null],
    ["items not a list", { items: "x" }, null],
    ["empty list", { items: [] }, []],
    [
      "keeps well-formed releases and fills missing texts",
      { items: [{ version: " 2.0.0 ", date: "2026-01-02", htmlUrl: "https://h/2", body: "b" }, { version: "1.0.0" }] },
      [
        { version: "2.0.0", date: "2026-01-02", htmlUrl: "https://h/2", body: "b" },
        { version: "1.0.0", date: "", htmlUrl: "", body: "" },
      ],
    ],
    ["drops entries without a version", { items: [null, 3, { version: "" }, { version: 4 }, { version: "1.0.0", body: 5 }] }, [
      { version: "1.0.0", date: "", htmlUrl: "", body: "" },
    ]],
  ])("%s", (_label, answer, expected) => {
    expect(releasesFromAnswer(answer)).toEqual(expected);
  });
});
