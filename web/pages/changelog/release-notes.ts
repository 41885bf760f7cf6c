// Release notes: the carried changelog text split into releases, a release body read into four
// lists of entries, and the rules that choose which release the changelog page shows. Pure: the
// build reads the newest version with the same code that the page uses.

export interface ReleaseEntry {
  scope: string | null;
  message: string;
}

export interface ReleaseNotes {
  features: ReleaseEntry[];
  fixes: ReleaseEntry[];
  breaking: ReleaseEntry[];
  perf: ReleaseEntry[];
}

export interface Release extends ReleaseNotes {
  version: string;
  date: string;
  /** The release's page on the code host, or null when the heading has no link. */
  compareUrl: string | null;
}

/** A release as the service lists it: the raw Markdown of its notes. */
export interface RawRelease {
  version: string;
  date: string;
  htmlUrl: string;
  body: string;
}

type ListName = keyof ReleaseNotes;

// "## [1.2.0](https://…) (2026-05-04)": version in brackets, its link right after, the date last.
const RELEASE_HEADING = /^## \[([^\]\n]+)\]\(([^()\s]*)\)[ \t]+\((\d{4}-\d{2}-\d{2})\)[ \t]*$/;

function splitLines(text: string): string[] {
  return text.split(/\r\n|\r|\n/);
}

/** The carried text cut at each release heading, newest first as written; bodies stay Markdown. */
export function splitReleases(text: string): RawRelease[] {
  const releases: RawRelease[] = [];
  let current: { version: string; date: string; htmlUrl: string; lines: string[] } | null = null;
  const close = () => {
    if (!current) return;
    // The body without the blank lines around it.
    const lines = current.lines;
    let start = 0;
    let end = lines.length;
    while (start < end && lines[start]!.trim() === "") start += 1;
    while (end > start && lines[end - 1]!.trim() === "") end -= 1;
    releases.push({ version: current.version, date: current.date, htmlUrl: current.htmlUrl, body: lines.slice(start, end).join("\n") });
  };
  for (const line of splitLines(text)) {
    const heading = RELEASE_HEADING.exec(line);
    if (heading) {
      close();
      current = { version: heading[1]!.trim(), date: heading[3]!, htmlUrl: heading[2]!, lines: [] };
    } else if (current) {
      current.lines.push(line);
    }
  }
  close();
  return releases;
}

/** The version of the first release heading of the text, or null when it has none. */
export function newestReleaseVersion(text: string): string | null {
  for (const line of splitLines(text)) {
    const heading = RELEASE_HEADING.exec(line);
    if (heading) return heading[1]!.trim();
  }
  return null;
}

/**
 * Reduces an entry to its words: commit and issue references go, links and bold keep their
 * text, blanks around are trimmed.
 */
export function cleanMessage(text: string): string {
  return text
    .replace(/\s*\(\[[0-9a-f]{7,40}\]\([^)]*\)\)/gi, "")
    .replace(/\s*\(\[#\d+\]\([^)]*\)\)/g, "")
    .replace(/\s*\(#\d+\)/g, "")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\*\*(.+?)\*\*/g, "$1")
    .trim();
}

/** Which list a "### " heading opens; null closes the open one. Checked in this order. */
function sectionOf(heading: string): ListName | null {
  const lower = heading.toLowerCase();
  if (lower.startsWith("### features")) return "features";
  if (lower.startsWith("### bug fixes")) return "fixes";
  if (lower.includes("breaking changes")) return "breaking";
  if (lower.startsWith("### performance")) return "perf";
  return null;
}

const ENTRY = /^\* [ \t]*(\S.*)$/;
// A leading bold scope followed by a colon. A colon inside the bold is not a scope.
const SCOPE = /^\*\*([^*:]+)\*\*:[ \t]*(.*)$/;

/** One entry line's scope and cleaned message; null when the message is empty once cleaned. */
export function parseEntry(text: string): ReleaseEntry | null {
  let scope: string | null = null;
  let rest = text;
  const scoped = SCOPE.exec(text);
  if (scoped) {
    scope = scoped[1]!.trim() || null;
    rest = scoped[2]!;
  }
  const message = cleanMessage(rest);
  return message === "" ? null : { scope, message };
}

/** A release body's entries, by the section they stand in; entries outside the four sections are ignored. */
export function parseReleaseBody(body: string): ReleaseNotes {
  const notes: ReleaseNotes = { features: [], fixes: [], breaking: [], perf: [] };
  let open: ListName | null = null;
  for (const line of splitLines(body)) {
    if (line.startsWith("### ")) {
      open = sectionOf(line);
      continue;
    }
    if (!open) continue;
    const entry = ENTRY.exec(line);
    if (!entry) continue;
    const parsed = parseEntry(entry[1]!);
    if (parsed) notes[open].push(parsed);
  }
  return notes;
}

export function toRelease(raw: RawRelease): Release {
  return {
    version: raw.version,
    date: raw.date,
    compareUrl: raw.htmlUrl.trim() === "" ? null : raw.htmlUrl,
    ...parseReleaseBody(raw.body),
  };
}

/** Every release of the carried text, in file order. */
export function parseChangelog(text: string): Release[] {
  return splitReleases(text).map(toRelease);
}

export function hasContent(release: ReleaseNotes): boolean {
  return release.features.length > 0 || release.fixes.length > 0 || release.breaking.length > 0 || release.perf.length > 0;
}

/** The first release with content, else the first one, else null. */
export function chooseRelease(releases: readonly Release[]): Release | null {
  return releases.find(hasContent) ?? releases[0] ?? null;
}

/** Entries whose messages are equal ignoring letter case show once; the first is kept. */
export function withoutDuplicates(entries: readonly ReleaseEntry[]): ReleaseEntry[] {
  const seen = new Set<string>();
  return entries.filter((entry) => {
    const key = entry.message.toLowerCase();
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

export type ReleaseSource = "github" | "bundled";

export interface DisplayedRelease {
  release: Release;
  source: ReleaseSource;
}

/**
 * What the changelog page shows. Inside the desktop shell, or when the service gave nothing
 * usable, the carried text's release; otherwise the service's first release with content.
 */
export function chooseDisplayedRelease(options: {
  desktop: boolean;
  serviceReleases: readonly RawRelease[] | null;
  bundledText: string;
}): DisplayedRelease | null {
  if (!options.desktop && options.serviceReleases) {
    const fromService = options.serviceReleases.map(toRelease).find(hasContent);
    if (fromService) return { release: fromService, source: "github" };
  }
  const bundled = chooseRelease(parseChangelog(options.bundledText));
  return bundled ? { release: bundled, source: "bundled" } : null;
}

/** True only for a link that opens a secure page of the code host. */
export function isHttpsUrl(url: string | null): boolean {
  if (!url) return false;
  try {
    return new URL(url).protocol === "https:";
  } catch {
    return false;
  }
}

/** The releases of the service's answer that have the expected shape; null when the answer has none. */
export function releasesFromAnswer(answer: unknown): RawRelease[] | null {
  const items: unknown = (answer as { items?: unknown } | null | undefined)?.items;
  if (!Array.isArray(items)) return null;
  return items.flatMap((item: unknown) => {
    if (item === null || typeof item !== "object") return [];
    const { version, date, htmlUrl, body } = item as Record<string, unknown>;
    if (typeof version !== "string" || version.trim() === "") return [];
    return [
      {
        version: version.trim(),
        date: typeof date === "string" ? date : "",
        htmlUrl: typeof htmlUrl === "string" ? htmlUrl : "",
        body: typeof body === "string" ? body : "",
      },
    ];
  });
}
